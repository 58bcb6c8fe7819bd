// The block road's tap kernel for processors with AVX2 and FMA: one tap over a stereo block
// run whose read positions move from sample to sample, four samples to a register. Where
// every read of the run lies in one page of readable memory (known once per tap from the
// range of the echo time), no sample is checked on its own; each read is a four-point
// filter weighted from its fraction, and the tap's level and side become two weights, so
// the sums are the sample-by-sample road's in another order.

#include "engine/EchoBlockRun.h"
#include "engine/EchoDelayReads.h"
#include "engine/EchoWideBlockTap.h"
#include "engine/EchoWideLanes.h"

#if QUILLET_WIDE_KERNELS
#include <immintrin.h>

#define QUILLET_WIDE_BLOCK __attribute__ ((target ("avx2,fma")))

namespace
{
    using namespace quillet::echo::wide;
    constexpr auto pageMask = tamsel::DelayHistory<1>::pageMask;
    constexpr auto pageShift = tamsel::DelayHistory<1>::pageShift;

    /** Catmull-Rom of four samples at their own fractions, as a four-point filter. */
    QUILLET_WIDE_BLOCK inline __m256 interpolate (const float* page, __m128i at, __m128 fraction) noexcept
    {
        // The four frames of each read, oldest first, then side by side per frame.
        const auto* p0 = page + 2 * _mm_cvtsi128_si32 (at) - 4;
        const auto* p1 = page + 2 * _mm_extract_epi32 (at, 1) - 4;
        const auto* p2 = page + 2 * _mm_extract_epi32 (at, 2) - 4;
        const auto* p3 = page + 2 * _mm_extract_epi32 (at, 3) - 4;
        const auto a = _mm256_loadu_ps (p0), b = _mm256_loadu_ps (p1), c = _mm256_loadu_ps (p2), d = _mm256_loadu_ps (p3);
        const auto olderAC = _mm256_permute2f128_ps (a, c, 0x20), newerAC = _mm256_permute2f128_ps (a, c, 0x31);
        const auto olderBD = _mm256_permute2f128_ps (b, d, 0x20), newerBD = _mm256_permute2f128_ps (b, d, 0x31);
        const auto y3 = _mm256_shuffle_ps (olderAC, olderBD, _MM_SHUFFLE (1, 0, 1, 0));
        const auto y2 = _mm256_shuffle_ps (olderAC, olderBD, _MM_SHUFFLE (3, 2, 3, 2));
        const auto y1 = _mm256_shuffle_ps (newerAC, newerBD, _MM_SHUFFLE (1, 0, 1, 0));
        const auto y0 = _mm256_shuffle_ps (newerAC, newerBD, _MM_SHUFFLE (3, 2, 3, 2));

        const auto f = eachTwice (fraction), f2 = _mm256_mul_ps (f, f);
        const auto half = _mm256_set1_ps (0.5f), one = _mm256_set1_ps (1.0f);
        const auto oldest = _mm256_mul_ps (_mm256_fmadd_ps (half, f, _mm256_set1_ps (-0.5f)), f2);
        const auto older = _mm256_mul_ps (_mm256_fmadd_ps (_mm256_fmadd_ps (_mm256_set1_ps (-1.5f), f, _mm256_set1_ps (2.0f)), f, half), f);
        const auto read = _mm256_fmadd_ps (_mm256_fmadd_ps (_mm256_set1_ps (1.5f), f, _mm256_set1_ps (-2.5f)), f2, one);
        const auto newer = _mm256_mul_ps (_mm256_fmadd_ps (_mm256_fmadd_ps (_mm256_set1_ps (-0.5f), f, one), f, _mm256_set1_ps (-0.5f)), f);

        auto sum = _mm256_mul_ps (read, y1);
        sum = _mm256_fmadd_ps (newer, y0, sum);
        sum = _mm256_fmadd_ps (older, y2, sum);
        return _mm256_fmadd_ps (oldest, y3, sum);
    }

    /** The page that all four reads at ring positions `at` lie inside (with their newer and
        two older frames), and the positions within it; null when they do not. */
    QUILLET_WIDE_BLOCK inline const float* pageOf (const tamsel::DelayHistory<1>& delay, __m128i& at) noexcept
    {
        const auto page = _mm_srli_epi32 (at, pageShift);
        const auto within = _mm_and_si128 (at, _mm_set1_epi32 (pageMask));
        const auto first = _mm_shuffle_epi32 (page, 0);
        auto inside = _mm_cmpeq_epi32 (page, first);
        inside = _mm_and_si128 (inside, _mm_cmpgt_epi32 (within, _mm_set1_epi32 (1)));
        inside = _mm_and_si128 (inside, _mm_cmplt_epi32 (within, _mm_set1_epi32 (pageMask)));

        if (_mm_movemask_ps (_mm_castsi128_ps (inside)) != 15)
            return nullptr;

        at = within;
        return delay.getSlot (_mm_cvtsi128_si32 (first));
    }

    /** The page a stream's last four reads lay in, which its next four most often lie in too. */
    struct PageOfFourReads
    {
        const float* base = nullptr;
        int start = 0;

        /** As pageOf, trying the page of the last reads first. */
        QUILLET_WIDE_BLOCK const float* find (const tamsel::DelayHistory<1>& delay, __m128i& at) noexcept
        {
            if (base != nullptr)
            {
                const auto within = _mm_sub_epi32 (at, _mm_set1_epi32 (start));
                const auto inside = _mm_and_si128 (_mm_cmpgt_epi32 (within, _mm_set1_epi32 (1)),
                                                   _mm_cmplt_epi32 (within, _mm_set1_epi32 (pageMask)));

                if (_mm_movemask_ps (_mm_castsi128_ps (inside)) == 15)
                {
                    at = within;
                    return base;
                }
            }

            const auto first = _mm_cvtsi128_si32 (at) & ~pageMask;

            if ((base = pageOf (delay, at)) != nullptr)
                start = first;

            return base;
        }
    };

    /** Positions of four samples' reads at distances d (all at least 2 frames): the frame read,
        counted from the stream's page, and the fraction. */
    QUILLET_WIDE_BLOCK inline void locate (__m128 d, __m128i positions, __m128i& at, __m128& fraction) noexcept
    {
        const auto whole = _mm_cvttps_epi32 (d);
        fraction = _mm_sub_ps (d, _mm_cvtepi32_ps (whole));
        at = _mm_sub_epi32 (positions, whole);
    }

    /** Whether a read stream whose whole distances lie in lo..hi frames stays in one page of
        readable memory for the run, and where; or is silence throughout (stream.readable false). */
    bool placeStream (const tamsel::DelayHistory<1>& delay, int firstPosition, int length, int lo, int hi,
                      int writtenMin, int writtenMax, MovingStream& stream) noexcept
    {
        if (lo - 1 > writtenMax)
        {
            stream.readable = false;
            return true;
        }

        if (lo < 2 || hi + 2 > writtenMin)
            return false;

        const auto oldest = firstPosition - hi - 2, newest = firstPosition + length - lo;

        if (oldest < 0)
            return false;

        // Reads that cross from one page into another find their page four samples at a time.
        stream.readable = true;

        if ((oldest >> pageShift) != (newest >> pageShift))
        {
            stream.page = nullptr;
            stream.position = firstPosition;
            return true;
        }

        const auto pageStart = oldest & ~pageMask;
        stream.page = delay.getFrame (pageStart);
        stream.position = firstPosition - pageStart;
        return true;
    }

    /** The whole frames of distances from lo to hi, widened by a frame either side for the
        rounding of the products. */
    void wholeRange (float lo, float hi, float limit, int& wholeLo, int& wholeHi) noexcept
    {
        wholeLo = (int) juce::jmin (lo, limit) - 1;
        wholeHi = (int) juce::jmin (hi, limit) + 1;
    }
}

namespace
{
    /** The least and the largest of `count` values (at least one). */
    template <typename Vector, typename Value>
    QUILLET_WIDE_BLOCK inline void bounds (const Value* values, int count, Value& lo, Value& hi) noexcept
    {
        lo = hi = values[0];
        int j = 0;

        if (count >= 8)
        {
            auto low = Vector::load (values), high = low;

            for (j = 8; j + 8 <= count; j += 8)
            {
                const auto v = Vector::load (values + j);
                low = Vector::least (low, v);
                high = Vector::most (high, v);
            }

            alignas (32) Value lanes[8], lanesHigh[8];
            Vector::store (lanes, low);
            Vector::store (lanesHigh, high);

            for (int q = 0; q < 8; ++q)
            {
                lo = juce::jmin (lo, lanes[q]);
                hi = juce::jmax (hi, lanesHigh[q]);
            }
        }

        for (; j < count; ++j)
        {
            lo = juce::jmin (lo, values[j]);
            hi = juce::jmax (hi, values[j]);
        }
    }

    struct Floats
    {
        QUILLET_WIDE_BLOCK static __m256 load (const float* p) noexcept { return _mm256_loadu_ps (p); }
        QUILLET_WIDE_BLOCK static void store (float* p, __m256 v) noexcept { _mm256_store_ps (p, v); }
        QUILLET_WIDE_BLOCK static __m256 least (__m256 a, __m256 b) noexcept { return _mm256_min_ps (a, b); }
        QUILLET_WIDE_BLOCK static __m256 most (__m256 a, __m256 b) noexcept { return _mm256_max_ps (a, b); }
    };

    struct Ints
    {
        QUILLET_WIDE_BLOCK static __m256i load (const int* p) noexcept { return _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (p)); }
        QUILLET_WIDE_BLOCK static void store (int* p, __m256i v) noexcept { _mm256_store_si256 (reinterpret_cast<__m256i*> (p), v); }
        QUILLET_WIDE_BLOCK static __m256i least (__m256i a, __m256i b) noexcept { return _mm256_min_epi32 (a, b); }
        QUILLET_WIDE_BLOCK static __m256i most (__m256i a, __m256i b) noexcept { return _mm256_max_epi32 (a, b); }
    };
}

QUILLET_WIDE_BLOCK void EchoEngine::planWideBlockRun() noexcept
{
    auto& run = *blockRun;
    auto& plan = run.plan;
    const auto length = run.length;
    plan.fast = ! run.crossfading && run.stillSwing && run.stillPingPong && run.stillTail && run.stillPendulum;

    // Only the fast kernels read the rest.
    if (! plan.fast)
        return;

    plan.countStill = run.stillCount;
    plan.swing = run.swing[0];
    plan.pingPong = run.pingPong[0];
    plan.reflected = run.tail[0] * run.pendulum[0];
    plan.tapCount = run.tapCount[0];

    bounds<Floats> (run.timeFrames, length, plan.minFrames, plan.maxFrames);
    bounds<Ints> (run.written, length, plan.writtenMin, plan.writtenMax);
}

namespace
{

    /** Four samples of a tap weighed: without ping-pong `direct` times the read, with it `crossed`
        times the sum of its left and right, as level * (read + g * (side weight * mid - read)) gives. */
    template <Sides sides>
    QUILLET_WIDE_BLOCK inline __m256 weigh (__m256 wet, __m256 read, __m256 both, __m256 direct, __m256 crossed) noexcept
    {
        if constexpr (sides == Sides::direct)
            wet = _mm256_fmadd_ps (direct, read, wet);

        if constexpr (sides == Sides::crossed)
            wet = _mm256_fmadd_ps (crossed, both, wet);

        return wet;
    }

    /** The largest of `count` values. */
    QUILLET_WIDE_BLOCK inline float largest (const float* values, int count) noexcept
    {
        // Four lanes of maxima side by side, so no step waits on the one before it.
        auto most = _mm256_set1_ps (values[0]), most1 = most, most2 = most, most3 = most;
        int j = 0;

        for (; j + 32 <= count; j += 32)
        {
            most = _mm256_max_ps (most, _mm256_loadu_ps (values + j));
            most1 = _mm256_max_ps (most1, _mm256_loadu_ps (values + j + 8));
            most2 = _mm256_max_ps (most2, _mm256_loadu_ps (values + j + 16));
            most3 = _mm256_max_ps (most3, _mm256_loadu_ps (values + j + 24));
        }

        most = _mm256_max_ps (_mm256_max_ps (most, most1), _mm256_max_ps (most2, most3));

        for (; j + 8 <= count; j += 8)
            most = _mm256_max_ps (most, _mm256_loadu_ps (values + j));

        alignas (32) float lanes[8];
        _mm256_store_ps (lanes, most);
        auto result = *std::max_element (lanes, lanes + 8);

        for (; j < count; ++j)
            result = juce::jmax (result, values[j]);

        return result;
    }

    template <Sides sides, bool mirrored, bool varying, bool paged>
    QUILLET_WIDE_BLOCK int runTapChunks (const TapRun& t, float& meter, uint64_t* leftOut) noexcept
    {
        auto& run = t.run;
        const auto& plan = run.plan;
        const auto g = plan.pingPong;
        const auto one = _mm256_set1_ps (1.0f);
        const auto pull = _mm256_set1_ps (g * 0.5f);
        const auto rightLanes = _mm256_castsi256_ps (_mm256_setr_epi32 (0, -1, 0, -1, 0, -1, 0, -1));
        const auto magnitudeBits = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
        const auto meterMid = g >= 0.5f;
        const auto offset = _mm_set1_ps (t.offset), mirrorFactor = _mm_set1_ps (t.mirrorFactor);
        const auto count = _mm_set1_ps (t.count);
        const auto reflected = _mm256_set1_ps (plan.reflected);
        const auto steps = _mm_setr_epi32 (0, 1, 2, 3);
        const auto mirrorReadable = mirrored && t.mirror.readable;

        // Everything the loop reads but its stores cannot change, in locals: the wet sums it
        // writes could otherwise alias these fields, and each would be read again every time.
        const auto length = run.length;
        const auto* const timeFrames = run.timeFrames;
        const auto* const levels = t.levels;
        const auto* const sideRows = t.sides;
        auto* const wetSums = run.wet;
        const auto* const tapPageStart = t.tap.page;
        const auto* const mirrorPageStart = t.mirror.page;
        const auto tapPosition = _mm_set1_epi32 (t.tap.position), mirrorPosition = _mm_set1_epi32 (t.mirror.position);

        auto direct = _mm256_set1_ps (t.firstLevel * (1.0f - g));
        auto crossed = _mm256_mul_ps (_mm256_set1_ps (t.firstLevel * g * 0.5f),
                                      _mm256_blendv_ps (_mm256_set1_ps (1.0f - t.firstSide), _mm256_set1_ps (t.firstSide), rightLanes));

        // The meter, only while it may still rise: which samples are loud, here; the largest
        // level * norm among them once the run is through.
        const auto bound = (varying ? largest (t.levels, run.length) : t.firstLevel) * run.loudestNorm;
        const auto open = meter < bound;
        alignas (32) float loudness[2 * EchoEngine::BlockRun::capacity];
        PageOfFourReads lastTapPage, lastMirrorPage;
        int j = 0;

        for (; j + 4 <= length; j += 4)
        {
            const auto frames = _mm_loadu_ps (timeFrames + j);
            const auto positions = _mm_add_epi32 (_mm_set1_epi32 (j), steps);
            __m128i at;
            __m128 fraction;
            locate (_mm_mul_ps (offset, frames), _mm_add_epi32 (tapPosition, positions), at, fraction);
            const auto* page = tapPageStart;

            if constexpr (paged)
            {
                // The page of the last four reads most often holds the next four too; four
                // reads that straddle a page edge take the sample-by-sample road.
                if (page == nullptr && (page = lastTapPage.find (t.delay, at)) == nullptr)
                {
                    leftOut[j >> 6] |= uint64_t { 15 } << (j & 63);
                    _mm256_store_ps (loudness + 2 * j, _mm256_setzero_ps());
                    continue;
                }
            }

            auto read = interpolate (page, at, fraction);

            if (mirrorReadable)
            {
                const auto distance = _mm_add_ps (_mm_mul_ps (mirrorFactor, frames), _mm_mul_ps (_mm_mul_ps (frames, count), _mm_set1_ps (0.25f)));
                locate (distance, _mm_add_epi32 (mirrorPosition, positions), at, fraction);
                const auto* mirrorPage = mirrorPageStart;

                if constexpr (paged)
                {
                    if (mirrorPage == nullptr && (mirrorPage = lastMirrorPage.find (t.delay, at)) == nullptr)
                    {
                        leftOut[j >> 6] |= uint64_t { 15 } << (j & 63);
                        _mm256_store_ps (loudness + 2 * j, _mm256_setzero_ps());
                        continue;
                    }
                }

                read = _mm256_fmadd_ps (reflected, interpolate (mirrorPage, at, fraction), read);
            }

            __m256 level8 = _mm256_setzero_ps(), sounds = _mm256_setzero_ps();

            if constexpr (varying)
            {
                level8 = eachTwice (_mm_loadu_ps (levels + j));
                sounds = _mm256_cmp_ps (level8, _mm256_set1_ps (quillet::echo::silentLevel), _CMP_GT_OQ);
                const auto level0 = _mm256_and_ps (level8, sounds);

                // Without ping-pong the level is the weight (times 1), and the side does not count.
                if constexpr (sides == Sides::direct)
                    direct = level0;

                if constexpr (sides == Sides::crossed)
                {
                    const auto side8 = eachTwice (_mm_loadu_ps (sideRows + j));
                    crossed = _mm256_mul_ps (_mm256_mul_ps (level0, pull), _mm256_blendv_ps (_mm256_sub_ps (one, side8), side8, rightLanes));
                }
            }

            // Left and right of each sample added, twice the mid signal.
            const auto both = _mm256_add_ps (read, _mm256_permute_ps (read, _MM_SHUFFLE (2, 3, 0, 1)));
            auto* out = wetSums + 2 * j;
            _mm256_storeu_ps (out, weigh<sides> (_mm256_loadu_ps (out), read, both, direct, crossed));

            if (! open)
                continue;

            // The mid signal above the floor is the sum above twice it (halving rounds nothing);
            // else the louder side above it.
            __m256 loud;

            if (meterMid)
            {
                loud = _mm256_cmp_ps (_mm256_and_ps (both, magnitudeBits), _mm256_set1_ps (2.0f * quillet::echo::meterFloor), _CMP_GT_OQ);
            }
            else
            {
                loud = _mm256_cmp_ps (_mm256_and_ps (read, magnitudeBits), _mm256_set1_ps (quillet::echo::meterFloor), _CMP_GT_OQ);
                loud = _mm256_or_ps (loud, _mm256_permute_ps (loud, _MM_SHUFFLE (2, 3, 0, 1)));
            }

            if constexpr (varying)
                loud = _mm256_and_ps (loud, sounds);

            _mm256_store_ps (loudness + 2 * j, loud);
        }

        if (open)
        {
            auto loudest = _mm256_setzero_ps();

            for (int k = 0; k < j; k += 4)
            {
                const auto loud = _mm256_load_ps (loudness + 2 * k);

                if (_mm256_testz_ps (loud, loud) != 0)
                    continue;

                const auto norms = _mm_loadu_ps (run.levelNorm + k);
                const auto candidates = eachTwice (_mm_mul_ps (varying ? _mm_loadu_ps (t.levels + k) : _mm_set1_ps (t.firstLevel), norms));
                loudest = _mm256_max_ps (loudest, _mm256_and_ps (loud, candidates));
            }

            alignas (32) float lanes[8];
            _mm256_store_ps (lanes, loudest);

            for (const auto lane : lanes)
                meter = juce::jmax (meter, lane);
        }

        return j;
    }

    template <Sides sides, bool mirrored, bool varying, bool paged>
    struct FourSamples
    {
        static int run (const TapRun& t, float& meter, uint64_t* leftOut) noexcept
        {
            return runTapChunks<sides, mirrored, varying, paged> (t, meter, leftOut);
        }
    };
}

bool EchoEngine::runBlockTapFast (int tap, float& meter) noexcept
{
    auto& run = *blockRun;
    const auto& plan = run.plan;
    const auto mirrored = run.mirrored;

    if (! plan.fast || (mirrored && ! plan.countStill))
        return false;

    const auto limit = (float) (ringLength - 3);
    TapRun t { delay, run, {}, {}, tapOffset (tap, plan.swing), 0.0f, plan.tapCount, nullptr, nullptr, 0.0f, 0.0f };

    if (! (t.offset * plan.minFrames >= 2.0f))
        return false;

    int lo, hi;
    wholeRange (t.offset * plan.minFrames, t.offset * plan.maxFrames, limit, lo, hi);

    if (! placeStream (delay, run.firstPosition, run.length, lo, hi, plan.writtenMin, plan.writtenMax, t.tap))
        return false;

    // Every read of the tap lies beyond the written frames: silence throughout, and the mirror lies farther still.
    if (! t.tap.readable)
        return true;

    if (mirrored)
    {
        const auto nc = plan.tapCount;
        t.mirrorFactor = mirrorFactor (tap, plan.swing, nc);

        const auto distance = [&] (float frames) { return t.mirrorFactor * frames + frames * nc * 0.25f; };
        wholeRange (distance (plan.minFrames), distance (plan.maxFrames), limit, lo, hi);

        if (! placeStream (delay, run.firstPosition, run.length, lo, hi, plan.writtenMin, plan.writtenMax, t.mirror))
            return false;
    }

    const auto varying = ((run.varying >> tap) & 1) != 0;
    t.levels = run.levels[tap];
    t.sides = run.sides[tap];
    t.firstLevel = run.firstLevels[tap];
    t.firstSide = run.firstSides[tap];

    uint64_t leftOut[BlockRun::capacity / 64] {};

    const auto done = widestKernels ? runTapWidest (t, meter, leftOut, mirrored, varying)
                                    : TapDispatch<FourSamples>::run (t, meter, leftOut, mirrored, varying);

    // The samples left out: where reads straddle a page edge, and the run's last few.
    for (int k = 0; k < BlockRun::capacity / 64; ++k)
    {
        for (auto bits = leftOut[k]; bits != 0;)
        {
            const auto at = __builtin_ctzll (bits);
            blockRunTapSamples (tap, 64 * k + at, 4, meter);
            bits &= ~(uint64_t { 15 } << at);
        }
    }

    blockRunTapSamples (tap, done, run.length - done, meter);
    return true;
}
QUILLET_WIDE_BLOCK void EchoEngine::normaliseBlockRunWide() noexcept
{
    // normaliseBlockRun eight samples at a time: each sample's sum in tap order.
    auto& run = *blockRun;
    const auto length = run.varying == 0 ? juce::jmin (run.length, 1) : run.length;

    for (int j = 0; j < length; j += 8)
    {
        auto sum = _mm256_setzero_ps();

        for (auto bits = run.levelled; bits != 0; bits &= bits - 1)
        {
            const auto i = __builtin_ctzll (bits);
            const auto level = ((run.varying >> i) & 1) != 0 ? _mm256_loadu_ps (run.levels[i] + j) : _mm256_set1_ps (run.firstLevels[i]);
            sum = _mm256_add_ps (sum, _mm256_mul_ps (level, level));
        }

        const auto norm = _mm256_div_ps (_mm256_set1_ps (1.0f), _mm256_max_ps (_mm256_sqrt_ps (sum), _mm256_set1_ps (1.0f)));
        _mm256_storeu_ps (run.levelNorm + j, norm);
    }

    if (length < run.length)
        std::fill (run.levelNorm + 1, run.levelNorm + run.length, run.levelNorm[0]);

    levelNorm = run.levelNorm[run.length - 1];
    run.loudestNorm = largest (run.levelNorm, run.length);
}

QUILLET_WIDE_BLOCK bool EchoEngine::feedBlockRunWide (float* fed) noexcept
{
    auto& run = *blockRun;
    const auto& plan = run.plan;
    const auto length = run.length;
    std::fill (fed, fed + 2 * length, 0.0f);

    if (! plan.fast)
        return false;

    const auto T = run.tail[0], p = run.pendulum[0];

    if (! (T > 0.0f))
        return true;

    // One pattern back (fading out with the pendulum) and two (fading in with it).
    struct Feed
    {
        float factor, scale;
        bool used;
        MovingStream stream;
    };

    Feed feeds[2] { { 1.0f, (1.0f - p) * T, p < 1.0f, {} }, { 2.0f, T * T * p, p > 0.0f, {} } };
    auto lo = run.timeFrames[0] * run.tapCount[0] * 0.25f, hi = lo;

    for (int j = 1; j < length; ++j)
    {
        const auto pattern = run.timeFrames[j] * run.tapCount[j] * 0.25f;
        lo = juce::jmin (lo, pattern);
        hi = juce::jmax (hi, pattern);
    }

    const auto limit = (float) (ringLength - 3);

    for (auto& feed : feeds)
    {
        if (! feed.used)
            continue;

        int wholeLo, wholeHi;
        wholeRange (feed.factor * lo, feed.factor * hi, limit, wholeLo, wholeHi);

        if (wholeLo < length + 1
            || ! placeStream (delay, run.firstPosition, length, wholeLo, wholeHi, plan.writtenMin, plan.writtenMax, feed.stream))
            return false;

        feed.used = feed.stream.readable;
    }

    const auto steps = _mm_setr_epi32 (0, 1, 2, 3);
    int j = 0;

    for (; j + 4 <= length; j += 4)
    {
        const auto pattern = _mm_mul_ps (_mm_mul_ps (_mm_loadu_ps (run.timeFrames + j), _mm_loadu_ps (run.tapCount + j)), _mm_set1_ps (0.25f));
        auto sum = _mm256_loadu_ps (fed + 2 * j);
        bool whole = true;

        for (const auto& feed : feeds)
        {
            if (! feed.used)
                continue;

            __m128i at;
            __m128 fraction;
            const auto distance = feed.factor == 1.0f ? pattern : _mm_mul_ps (_mm_set1_ps (2.0f), pattern);
            locate (distance, _mm_add_epi32 (_mm_set1_epi32 (feed.stream.position + j), steps), at, fraction);
            const auto* page = feed.stream.page;

            if (page == nullptr && (page = pageOf (delay, at)) == nullptr)
            {
                whole = false;
                break;
            }

            sum = _mm256_fmadd_ps (_mm256_set1_ps (feed.scale), interpolate (page, at, fraction), sum);
        }

        if (whole)
        {
            _mm256_storeu_ps (fed + 2 * j, sum);
            continue;
        }

        // Reads that straddle a page edge, a sample at a time.
        for (int k = j; k < j + 4; ++k)
            feedSample (k, fed);
    }

    for (; j < length; ++j)
        feedSample (j, fed);

    return true;
}

void EchoEngine::feedSample (int j, float* fed) noexcept
{
    auto& run = *blockRun;
    writePosition = run.firstPosition + j;
    writtenFrames = run.written[j];
    const auto T = run.tail[j], p = run.pendulum[j];
    Frame once, twice;
    readFeedback (run.timeFrames[j] * run.tapCount[j] * 0.25f, 0.0f, 0.0f, p, true, once, twice);
    fed[2 * j] = once.left * (1.0f - p) * T + twice.left * (T * T) * p;
    fed[2 * j + 1] = once.right * (1.0f - p) * T + twice.right * (T * T) * p;
}
#else
void EchoEngine::normaliseBlockRunWide() noexcept {}
bool EchoEngine::feedBlockRunWide (float*) noexcept { return false; }
void EchoEngine::feedSample (int, float*) noexcept {}
void EchoEngine::planWideBlockRun() noexcept { blockRun->plan.fast = false; }
bool EchoEngine::runBlockTapFast (int, float&) noexcept { return false; }
#endif
