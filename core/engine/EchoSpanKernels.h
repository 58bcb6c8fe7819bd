#pragma once

// The staged road's tap kernels: one tap over a stretch of samples whose reads each lie
// inside one page. Stereo stretches go two samples at a time, both frames of a pair in one
// SSE register, with the same operations in the same order per sample as the scalar
// formulas, so every road still gives the same bits. The wet sums are interleaved frames.

#include "engine/EchoFormulas.h"

namespace quillet::echo
{
    /** Zero frames for a whole run, with room for a filter's older and newer frames either side. */
    alignas (32) inline constexpr float silentFrames[2 * maxStagedRun + 16] {};

    /** Where a read left out of a run points. */
    inline constexpr const float* silentRun = silentFrames + 8;

    /** One tap over a stretch. The reads: the tap, then (while crossfading) the tap at the
        new echo time, then the pendulum mirror and its read at the new time. */
    struct SpanTap
    {
        const float* reads[4];
        float fractions[4];
        float tail, pendulum, level, pingPong, side;
        bool meterMid;
    };

    template <bool fractional, bool stereo>
    inline void readFrame (const float* p1, float f, float& left, float& right) noexcept
    {
        if constexpr (fractional && stereo)
        {
            catmullRomStereo (p1, f, left, right);
        }
        else if constexpr (fractional)
        {
            left = right = catmullRom (p1[2], p1[0], p1[-2], p1[-4], f);
        }
        else
        {
            left = p1[0];
            right = p1[stereo ? 1 : 0];
        }
    }

    /** A read of a crossfade run: a plain copy where the read has no fraction. */
    template <bool stereo>
    inline void readAny (const float* p1, float f, float& left, float& right) noexcept
    {
        if (f != 0.0f)
            readFrame<true, stereo> (p1, f, left, right);
        else
            readFrame<false, stereo> (p1, f, left, right);
    }

    /** One stream's read of a sample (the tap at reads[first], the mirror at reads[first + 2]),
        blended towards its read at the new echo time while crossfading. */
    template <bool crossfading, bool stereo>
    inline void readBlended (const SpanTap& tap, int first, int t, float x, float& left, float& right) noexcept
    {
        readAny<stereo> (tap.reads[first] + 2 * t, tap.fractions[first], left, right);

        if constexpr (crossfading)
        {
            float newL, newR;
            readAny<stereo> (tap.reads[first + 1] + 2 * t, tap.fractions[first + 1], newL, newR);
            left = blend (left, newL, x);
            right = blend (right, newR, x);
        }
    }

    /** One sample of a tap, scalar: its reads blended by the crossfade amount x (when
        crossfading), its mirror added, the meter test and the weighted sum. */
    template <bool crossfading, bool withMirror, bool stereo>
    inline bool spanSample (const SpanTap& tap, int t, float x, float* __restrict wet) noexcept
    {
        float left, right;
        readBlended<crossfading, stereo> (tap, 0, t, x, left, right);

        if constexpr (withMirror)
        {
            float mirrorL, mirrorR;
            readBlended<crossfading, stereo> (tap, 2, t, x, mirrorL, mirrorR);
            left = addMirror (left, mirrorL, tap.tail, tap.pendulum);
            right = addMirror (right, mirrorR, tap.tail, tap.pendulum);
        }

        weighTap (left, right, tap.level, tap.pingPong, tap.side, wet[2 * t], wet[2 * t + 1]);
        return meterMagnitude (left, right, tap.meterMid) > meterFloor;
    }

   #if defined (__SSE2__)
    /** What a kernel knows of a read's fraction before the loop. */
    enum class ReadKind { whole, fractional, either };

    /** Two samples' reads of one stream: frames t and t + 1, the same arithmetic as catmullRom. */
    template <ReadKind kind>
    struct PairRead
    {
        const float* p1;
        float fraction;
        __m128 f, f2, f3;

        PairRead (const float* read, float fractionToUse) noexcept
            : p1 (read), fraction (fractionToUse)
        {
            const auto squared = fractionToUse * fractionToUse;
            f = _mm_set1_ps (fractionToUse);
            f2 = _mm_set1_ps (squared);
            f3 = _mm_set1_ps (squared * fractionToUse);
        }

        __m128 at (int t) const noexcept
        {
            const auto* p = p1 + 2 * t;

            if (kind == ReadKind::whole || (kind == ReadKind::either && fraction == 0.0f))
                return _mm_loadu_ps (p);

            const auto y0 = _mm_loadu_ps (p + 2), y1 = _mm_loadu_ps (p), y2 = _mm_loadu_ps (p - 2), y3 = _mm_loadu_ps (p - 4);
            const auto two = _mm_set1_ps (2.0f), three = _mm_set1_ps (3.0f), four = _mm_set1_ps (4.0f), five = _mm_set1_ps (5.0f);

            auto sum = _mm_add_ps (_mm_mul_ps (two, y1), _mm_mul_ps (_mm_sub_ps (y2, y0), f));
            const auto c2 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (_mm_mul_ps (two, y0), _mm_mul_ps (five, y1)), _mm_mul_ps (four, y2)), y3);
            sum = _mm_add_ps (sum, _mm_mul_ps (c2, f2));
            const auto c3 = _mm_add_ps (_mm_sub_ps (_mm_sub_ps (_mm_mul_ps (three, y1), y0), _mm_mul_ps (three, y2)), y3);
            return _mm_mul_ps (_mm_set1_ps (0.5f), _mm_add_ps (sum, _mm_mul_ps (c3, f3)));
        }
    };

    /** value + (target - value) * amount, per lane. */
    inline __m128 blendPair (__m128 value, __m128 target, __m128 amount) noexcept
    {
        return _mm_add_ps (value, _mm_mul_ps (_mm_sub_ps (target, value), amount));
    }

    /** The crossfade amounts of samples t and t + 1, each on both channels. */
    inline __m128 amountPair (const float* amounts, int t) noexcept
    {
        const auto two = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (amounts + t)));
        return _mm_unpacklo_ps (two, two);
    }

    /** A stereo stretch two samples at a time, the odd last sample scalar. */
    template <bool crossfading, bool withMirror, ReadKind tapKind, ReadKind mirrorKind>
    inline bool runStereoSpan (const SpanTap& tap, const float* __restrict amounts, float* __restrict wet, int span) noexcept
    {
        const PairRead<tapKind> tapRead (tap.reads[0], tap.fractions[0]), newTapRead (tap.reads[1], tap.fractions[1]);
        const PairRead<mirrorKind> mirrorRead (tap.reads[2], tap.fractions[2]), newMirrorRead (tap.reads[3], tap.fractions[3]);

        const auto tail = _mm_set1_ps (tap.tail), pendulum = _mm_set1_ps (tap.pendulum);
        const auto level = _mm_set1_ps (tap.level), pingPong = _mm_set1_ps (tap.pingPong);
        const auto sides = _mm_setr_ps (1.0f - tap.side, tap.side, 1.0f - tap.side, tap.side);
        const auto half = _mm_set1_ps (0.5f), floor = _mm_set1_ps (meterFloor);
        const auto signBits = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        int loud = 0, t = 0;

        for (; t + 1 < span; t += 2)
        {
            auto read = tapRead.at (t);
            const auto x = crossfading ? amountPair (amounts, t) : _mm_setzero_ps();

            if constexpr (crossfading)
                read = blendPair (read, newTapRead.at (t), x);

            if constexpr (withMirror)
            {
                auto mirror = mirrorRead.at (t);

                if constexpr (crossfading)
                    mirror = blendPair (mirror, newMirrorRead.at (t), x);

                read = _mm_add_ps (read, _mm_mul_ps (_mm_mul_ps (mirror, tail), pendulum));
            }

            // Left and right of each sample swapped: their sum is the same either way round.
            const auto swapped = _mm_shuffle_ps (read, read, _MM_SHUFFLE (2, 3, 0, 1));
            const auto mid = _mm_mul_ps (_mm_add_ps (read, swapped), half);
            const auto magnitude = tap.meterMid ? _mm_and_ps (mid, signBits)
                                                : _mm_max_ps (_mm_and_ps (read, signBits), _mm_and_ps (swapped, signBits));
            loud |= _mm_movemask_ps (_mm_cmpgt_ps (magnitude, floor));

            const auto pulled = _mm_mul_ps (pingPong, _mm_sub_ps (_mm_mul_ps (sides, mid), read));
            const auto weighted = _mm_mul_ps (level, _mm_add_ps (read, pulled));
            _mm_storeu_ps (wet + 2 * t, _mm_add_ps (_mm_loadu_ps (wet + 2 * t), weighted));
        }

        if (t < span)
            loud |= spanSample<crossfading, withMirror, true> (tap, t, crossfading ? amounts[t] : 0.0f, wet) ? 1 : 0;

        return loud != 0;
    }
   #endif

    /** One tap over a stretch of samples: the kernel for the run's kind. A settled stereo run
        picks its kernel by the fractions of its two reads, a crossfade by whether any of its
        reads has one. */
    template <bool crossfading, bool withMirror, bool stereo>
    inline bool runSpan (const SpanTap& tap, const float* __restrict amounts, float* __restrict wet, int span) noexcept
    {
       #if defined (__SSE2__)
        if constexpr (stereo)
        {
            constexpr auto whole = ReadKind::whole, fractional = ReadKind::fractional, either = ReadKind::either;

            if constexpr (crossfading)
            {
                const auto anyFractional = tap.fractions[0] != 0.0f || tap.fractions[1] != 0.0f
                                           || (withMirror && (tap.fractions[2] != 0.0f || tap.fractions[3] != 0.0f));

                return anyFractional ? runStereoSpan<true, withMirror, either, either> (tap, amounts, wet, span)
                                     : runStereoSpan<true, withMirror, whole, whole> (tap, amounts, wet, span);
            }
            else
            {
                const auto tapFractional = tap.fractions[0] != 0.0f, mirrorFractional = withMirror && tap.fractions[2] != 0.0f;

                if constexpr (! withMirror)
                    return tapFractional ? runStereoSpan<false, false, fractional, whole> (tap, amounts, wet, span)
                                         : runStereoSpan<false, false, whole, whole> (tap, amounts, wet, span);

                if (tapFractional)
                    return mirrorFractional ? runStereoSpan<false, true, fractional, fractional> (tap, amounts, wet, span)
                                            : runStereoSpan<false, true, fractional, whole> (tap, amounts, wet, span);

                return mirrorFractional ? runStereoSpan<false, true, whole, fractional> (tap, amounts, wet, span)
                                        : runStereoSpan<false, true, whole, whole> (tap, amounts, wet, span);
            }
        }
       #endif

        bool loud = false;

        for (int t = 0; t < span; ++t)
            loud = spanSample<crossfading, withMirror, stereo> (tap, t, crossfading ? amounts[t] : 0.0f, wet) || loud;

        return loud;
    }
}
