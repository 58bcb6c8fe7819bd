// The staged road's four-frames-per-register tap kernels (AVX2 and FMA, chosen at run time).

#include "engine/EchoWideSpans.h"

#include "engine/EchoTapSides.h"

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
 #include <immintrin.h>
 // Set on x86-64 builds with GCC or Clang; the attribute below compiles just the marked functions
 // for AVX2 and FMA, so the rest of the program needs neither, and callers must only reach them on
 // a processor that has both.
 #define QUILLET_HAS_WIDE_SPANS 1
 #define QUILLET_WIDE_SPAN __attribute__ ((target ("avx2,fma")))
#else
 // Elsewhere the kernels are stubs that add nothing.
 #define QUILLET_HAS_WIDE_SPANS 0
#endif

namespace quillet::echo::wide
{
#if QUILLET_HAS_WIDE_SPANS
namespace
{
    /** The four weights of a Catmull-Rom read at a fraction, for the newer frame, the frame
        read, and the two older ones: the interpolation written as a filter. */
    struct Weights
    {
        // Weights for the frames one after, at, one before and two before the read frame, in that
        // order.
        float newer, read, older, oldest;
    };

    // The weights always sum to scale, so a steady signal comes through at scale: at fraction 0
    // they are 0, scale, 0, 0, and at 0.5 with scale 1 they are -0.0625, 0.5625, 0.5625, -0.0625.
    // They are worked in double and rounded once each.
    Weights weightsFor (float fraction, float scale) noexcept
    {
        const auto f = (double) fraction, f2 = f * f, f3 = f2 * f, s = 0.5 * (double) scale;
        return { (float) (s * (2.0 * f2 - f - f3)), (float) (s * (2.0 - 5.0 * f2 + 3.0 * f3)),
                 (float) (s * (f + 4.0 * f2 - 3.0 * f3)), (float) (s * (f3 - f2)) };
    }

    /** One read stream of a kernel: its frames from p1 on and its filter. */
    struct Stream
    {
        const float* p1;
        // Each weight is broadcast to all eight lanes, so left and right share one filter.
        __m256 newer, read, older, oldest;

        QUILLET_WIDE_SPAN Stream (const float* start, float fraction, float scale) noexcept
            : p1 (start)
        {
            const auto w = weightsFor (fraction, scale);
            newer = _mm256_set1_ps (w.newer);
            read = _mm256_set1_ps (w.read);
            older = _mm256_set1_ps (w.older);
            oldest = _mm256_set1_ps (w.oldest);
        }

        /** Frames t .. t + 3, left and right of each, added to sum. */
        template <bool fractional>
        QUILLET_WIDE_SPAN __m256 addTo (__m256 sum, int t) const noexcept
        {
            // Frames are interleaved stereo, so frame t starts at float 2 * t and one load covers
            // four frames.
            const auto* p = p1 + 2 * t;

            // A whole-frame read's other weights are exactly zero, so skipping their loads gives
            // the same sum.
            if constexpr (! fractional)
                return _mm256_fmadd_ps (read, _mm256_loadu_ps (p), sum);

            sum = _mm256_fmadd_ps (read, _mm256_loadu_ps (p), sum);
            // p + 2 is the next frame, p - 2 and p - 4 the two before, so frames t - 2 to t + 4
            // must all be readable.
            sum = _mm256_fmadd_ps (newer, _mm256_loadu_ps (p + 2), sum);
            sum = _mm256_fmadd_ps (older, _mm256_loadu_ps (p - 2), sum);
            return _mm256_fmadd_ps (oldest, _mm256_loadu_ps (p - 4), sum);
        }
    };

    /** A tap's level and ping-pong side as two weights: left gets a * left + b.left * (left
        + right), right likewise, which is level * (left + g * ((1 - side) * mid - left)). */
    struct TapWeights
    {
        // Only one of the two is used, chosen by the kernel's Sides: with ping-pong 0, crossed is
        // zero; with ping-pong 1, direct is.
        __m256 direct, crossed;

        QUILLET_WIDE_SPAN explicit TapWeights (const SpanTap& tap) noexcept
        {
            const auto pulled = tap.level * tap.pingPong * 0.5f;
            direct = _mm256_set1_ps (tap.level * (1.0f - tap.pingPong));
            const auto left = pulled * (1.0f - tap.side), right = pulled * tap.side;
            // E.g. level 0.8, ping-pong 1, side 0.25: pulled 0.4, so left gains 0.3 * (L + R) and
            // right 0.1 * (L + R).
            crossed = _mm256_setr_ps (left, right, left, right, left, right, left, right);
        }
    };

    /** Whether any of four frames is loud enough for the tap meter. */
    QUILLET_WIDE_SPAN inline bool isLoud (__m256 read, bool meterMid) noexcept
    {
        // Clearing the sign bit gives each lane's magnitude.
        const auto magnitudeBits = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));

        if (meterMid)
        {
            // The permute swaps each frame's two lanes, so both lanes hold L + R.
            const auto both = _mm256_add_ps (read, _mm256_permute_ps (read, _MM_SHUFFLE (2, 3, 0, 1)));
            const auto mid = _mm256_and_ps (_mm256_mul_ps (both, _mm256_set1_ps (0.5f)), magnitudeBits);
            // An ordered greater-than, so a NaN lane never counts as loud.
            return _mm256_movemask_ps (_mm256_cmp_ps (mid, _mm256_set1_ps (meterFloor), _CMP_GT_OQ)) != 0;
        }

        const auto magnitude = _mm256_and_ps (read, magnitudeBits);
        return _mm256_movemask_ps (_mm256_cmp_ps (magnitude, _mm256_set1_ps (meterFloor), _CMP_GT_OQ)) != 0;
    }

    template <bool crossfading, bool withMirror, bool tapFractional, bool mirrorFractional, Sides sides>
    QUILLET_WIDE_SPAN bool runKernel (const SpanTap& tap, const float* amountsTwice, float* wet, int span, bool findLoud) noexcept
    {
        // The mirror's reads carry its tail and pendulum factor in their weights.
        const auto reflected = tap.tail * tap.pendulum;
        const Stream tapRead (tap.reads[0], tap.fractions[0], 1.0f), newTapRead (tap.reads[1], tap.fractions[1], 1.0f);
        const Stream mirrorRead (tap.reads[2], tap.fractions[2], reflected), newMirrorRead (tap.reads[3], tap.fractions[3], reflected);
        const TapWeights weights (tap);
        bool loud = false;
        int t = 0;

        for (; t + 4 <= span; t += 4)
        {
            auto read = tapRead.addTo<tapFractional> (_mm256_setzero_ps(), t);

            if constexpr (withMirror)
                read = mirrorRead.addTo<mirrorFractional> (read, t);

            if constexpr (crossfading)
            {
                auto next = newTapRead.addTo<tapFractional> (_mm256_setzero_ps(), t);

                if constexpr (withMirror)
                    next = newMirrorRead.addTo<mirrorFractional> (next, t);

                // read + amount * (next - read), per lane: amount 0.25 with read 1 and next 0.2
                // gives 0.8.
                read = _mm256_fmadd_ps (_mm256_loadu_ps (amountsTwice + 2 * t), _mm256_sub_ps (next, read), read);
            }

            auto* out = wet + 2 * t;
            // The tap is added to what earlier taps left in the wet sums, not written over them.
            auto sum = _mm256_loadu_ps (out);

            if constexpr (sides == Sides::direct)
                sum = _mm256_fmadd_ps (weights.direct, read, sum);

            if constexpr (sides == Sides::crossed)
                sum = _mm256_fmadd_ps (weights.crossed, _mm256_add_ps (read, _mm256_permute_ps (read, _MM_SHUFFLE (2, 3, 0, 1))), sum);

            _mm256_storeu_ps (out, sum);

            // The read is metered before level and side are applied; once a loud one is found,
            // findLoud turns off and the remaining registers skip the test.
            if (findLoud && isLoud (read, tap.meterMid))
            {
                loud = true;
                findLoud = false;
            }
        }

        // The last few frames as the sample-by-sample road reads them.
        for (; t < span; ++t)
            loud = spanSample<crossfading, withMirror, true> (tap, t, crossfading ? amountsTwice[2 * t] : 0.0f, wet) || loud;

        return loud;
    }

    template <bool crossfading, bool withMirror, bool tapFractional, bool mirrorFractional>
    QUILLET_WIDE_SPAN bool runWithSides (const SpanTap& tap, const float* amountsTwice, float* wet, int span, bool findLoud) noexcept
    {
        // Staged runs take only stretches where ping-pong stands still, so at 0 or 1.
        jassert (tap.pingPong == 0.0f || tap.pingPong == 1.0f);

        // Exactly 0 picks direct; any other value is taken as 1.
        if (tap.pingPong == 0.0f)
            return runKernel<crossfading, withMirror, tapFractional, mirrorFractional, Sides::direct> (tap, amountsTwice, wet, span, findLoud);

        return runKernel<crossfading, withMirror, tapFractional, mirrorFractional, Sides::crossed> (tap, amountsTwice, wet, span, findLoud);
    }
}

QUILLET_WIDE_SPAN void addStream (const float* p1, float fraction, const float* newP1, float newFraction,
                                   const float* amountsTwice, float scale, float* out, int frames) noexcept
{
    // With no new stream, newRead is built over p1 so the pointer is never null; it is not read
    // then.
    const Stream read (p1, fraction, scale), newRead (newP1 != nullptr ? newP1 : p1, newFraction, scale);
    int t = 0;

    for (; t + 4 <= frames; t += 4)
    {
        // Always the full four-point filter, even at fraction 0, where it reduces to the single
        // read frame.
        auto v = read.addTo<true> (_mm256_setzero_ps(), t);

        if (newP1 != nullptr)
            v = _mm256_fmadd_ps (_mm256_loadu_ps (amountsTwice + 2 * t), _mm256_sub_ps (newRead.addTo<true> (_mm256_setzero_ps(), t), v), v);

        _mm256_storeu_ps (out + 2 * t, _mm256_add_ps (_mm256_loadu_ps (out + 2 * t), v));
    }

    // The last frames apply scale after the blend, while the registers carry it in the weights:
    // the same sums to within rounding.
    for (; t < frames; ++t)
    {
        float left, right;
        catmullRomStereo (p1 + 2 * t, fraction, left, right);

        if (newP1 != nullptr)
        {
            float newLeft, newRight;
            catmullRomStereo (newP1 + 2 * t, newFraction, newLeft, newRight);
            left = blend (left, newLeft, amountsTwice[2 * t]);
            right = blend (right, newRight, amountsTwice[2 * t]);
        }

        out[2 * t] += left * scale;
        out[2 * t + 1] += right * scale;
    }
}

bool runSpan (const SpanTap& tap, const float* amountsTwice, float* wet, int span, bool crossfading, bool withMirror,
              bool findLoud) noexcept
{
    // Only an exact zero counts as a whole-frame read.
    const auto tapFractional = tap.fractions[0] != 0.0f, mirrorFractional = tap.fractions[2] != 0.0f;

    if (crossfading)
    {
        // A blend of reads: one filter shape serves them all, a whole-frame read being a filter too.
        const auto anyFractional = tapFractional || tap.fractions[1] != 0.0f
                                   || (withMirror && (mirrorFractional || tap.fractions[3] != 0.0f));

        if (withMirror)
            return anyFractional ? runWithSides<true, true, true, true> (tap, amountsTwice, wet, span, findLoud)
                                 : runWithSides<true, true, false, false> (tap, amountsTwice, wet, span, findLoud);

        return anyFractional ? runWithSides<true, false, true, false> (tap, amountsTwice, wet, span, findLoud)
                             : runWithSides<true, false, false, false> (tap, amountsTwice, wet, span, findLoud);
    }

    // Without crossfading, each stream's own fraction picks its shape; with no mirror its flag is
    // passed as false.
    if (! withMirror)
        return tapFractional ? runWithSides<false, false, true, false> (tap, amountsTwice, wet, span, findLoud)
                             : runWithSides<false, false, false, false> (tap, amountsTwice, wet, span, findLoud);

    if (tapFractional)
        return mirrorFractional ? runWithSides<false, true, true, true> (tap, amountsTwice, wet, span, findLoud)
                                : runWithSides<false, true, true, false> (tap, amountsTwice, wet, span, findLoud);

    return mirrorFractional ? runWithSides<false, true, false, true> (tap, amountsTwice, wet, span, findLoud)
                            : runWithSides<false, true, false, false> (tap, amountsTwice, wet, span, findLoud);
}

#else
// With no wide kernels no loud read is reported.
bool runSpan (const SpanTap&, const float*, float*, int, bool, bool, bool) noexcept { return false; }

void addStream (const float*, float, const float*, float, const float*, float, float*, int) noexcept {}

#endif
}
