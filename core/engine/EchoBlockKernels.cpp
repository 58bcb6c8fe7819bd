// The block road's tap kernel: one tap over a stereo block run whose positions move from
// sample to sample. Four samples' positions at a time, then two samples per register
// (left and right of each), with the same operations in the same order per sample as
// tapOffset, tapDelay, clampPosition, the Catmull-Rom read, the crossfade blend and the
// weighted sum. Where a read of the four would leave its page or reach frames not yet
// readable, those samples take the sample-by-sample reads.

#include "engine/EchoBlockRun.h"
#include "engine/EchoDelayReads.h"

#if defined (__SSE2__)
#if QUILLET_WIDE_KERNELS
 #include <immintrin.h>
#endif

namespace
{
    constexpr auto pageMask = tamsel::DelayHistory<1>::pageMask;

    /** Where a read left out of a pair points: zero frames either side. */
    alignas (16) constexpr float zeroFrames[8] {};

    /** Read positions of four samples: clampPosition, lane by lane. */
    struct FourPositions
    {
        __m128i whole;
        __m128 fraction;
    };

    inline FourPositions clampFour (__m128 distance, __m128 limit) noexcept
    {
        const auto inside = _mm_cmpge_ps (distance, _mm_set1_ps (1.0f));
        const auto d = _mm_min_ps (distance, limit);
        const auto whole = _mm_cvttps_epi32 (d);
        const auto fraction = _mm_sub_ps (d, _mm_cvtepi32_ps (whole));
        return { _mm_or_si128 (_mm_and_si128 (_mm_castps_si128 (inside), whole),
                               _mm_andnot_si128 (_mm_castps_si128 (inside), _mm_set1_epi32 (1))),
                 _mm_and_ps (inside, fraction) };
    }

    /** Four reads' ring positions and what each lane is: its four frames in one page and in
        readable memory (the plain interpolation of the frames), or wholly beyond the written
        frames (silence). Other lanes take the sample-by-sample read. */
    struct FourReads
    {
        alignas (16) int at[4];
        __m128 fraction;
        int memory, silent, plain;   // lane masks; plain = memory | silent
    };

    inline void locateFour (FourReads& reads, const FourPositions& p, __m128i positions, __m128i written, __m128i ring) noexcept
    {
        auto r = _mm_sub_epi32 (positions, p.whole);
        r = _mm_add_epi32 (r, _mm_and_si128 (_mm_cmplt_epi32 (r, _mm_setzero_si128()), ring));
        _mm_store_si128 (reinterpret_cast<__m128i*> (reads.at), r);
        reads.fraction = p.fraction;

        const auto one = _mm_set1_epi32 (1);
        const auto within = _mm_and_si128 (r, _mm_set1_epi32 (pageMask));
        auto ok = _mm_cmpgt_epi32 (p.whole, one);                                            // whole >= 2
        ok = _mm_and_si128 (ok, _mm_cmplt_epi32 (_mm_add_epi32 (p.whole, one), written));   // whole + 2 <= written
        ok = _mm_and_si128 (ok, _mm_cmpgt_epi32 (within, one));                             // 2 <= within
        ok = _mm_and_si128 (ok, _mm_cmplt_epi32 (within, _mm_set1_epi32 (pageMask)));      // within < last frame
        reads.memory = _mm_movemask_ps (_mm_castsi128_ps (ok));
        // whole - 1 > written: silent whether the read has a fraction or not.
        reads.silent = _mm_movemask_ps (_mm_castsi128_ps (_mm_cmpgt_epi32 (_mm_sub_epi32 (p.whole, one), written)));
        reads.plain = reads.memory | reads.silent;
    }

    /** Lanes 2h and 2h + 1 of v, each twice: one value per sample for both of its channels. */
    inline __m128 pairOf (__m128 v, int h) noexcept
    {
        return h == 0 ? _mm_unpacklo_ps (v, v) : _mm_unpackhi_ps (v, v);
    }

    inline __m128 select (__m128 mask, __m128 a, __m128 b) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
    }

    /** Samples 2h and 2h + 1 of four reads: left and right of each, with the operations of
        catmullRomStereo (a read without a fraction is its frame). */
    inline __m128 pairRead (const tamsel::DelayHistory<1>& delay, const FourReads& reads, int h) noexcept
    {
        const auto* pa = ((reads.memory >> (2 * h)) & 1) != 0 ? delay.getFrame (reads.at[2 * h]) : zeroFrames + 4;
        const auto* pb = ((reads.memory >> (2 * h + 1)) & 1) != 0 ? delay.getFrame (reads.at[2 * h + 1]) : zeroFrames + 4;
        const auto olderA = _mm_loadu_ps (pa - 4), newerA = _mm_loadu_ps (pa);
        const auto olderB = _mm_loadu_ps (pb - 4), newerB = _mm_loadu_ps (pb);
        const auto y3 = _mm_movelh_ps (olderA, olderB), y2 = _mm_movehl_ps (olderB, olderA);
        const auto y1 = _mm_movelh_ps (newerA, newerB), y0 = _mm_movehl_ps (newerB, newerA);

        const auto f = pairOf (reads.fraction, h);
        const auto f2 = _mm_mul_ps (f, f), f3 = _mm_mul_ps (f2, f);
        const auto two = _mm_set1_ps (2.0f), three = _mm_set1_ps (3.0f), four = _mm_set1_ps (4.0f), five = _mm_set1_ps (5.0f);

        auto sum = _mm_add_ps (_mm_mul_ps (two, y1), _mm_mul_ps (_mm_sub_ps (y2, y0), f));
        const auto c2 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (_mm_mul_ps (two, y0), _mm_mul_ps (five, y1)), _mm_mul_ps (four, y2)), y3);
        sum = _mm_add_ps (sum, _mm_mul_ps (c2, f2));
        const auto c3 = _mm_add_ps (_mm_sub_ps (_mm_sub_ps (_mm_mul_ps (three, y1), y0), _mm_mul_ps (three, y2)), y3);
        sum = _mm_mul_ps (_mm_set1_ps (0.5f), _mm_add_ps (sum, _mm_mul_ps (c3, f3)));
        return select (_mm_cmpeq_ps (f, _mm_setzero_ps()), y1, sum);
    }
}

namespace
{
    /** What four samples of one tap read: the positions of each stream and what the lanes need. */
    struct FourSamples
    {
        FourReads tap, newTap, mirror, newMirror;
        __m128 level, soundMask, crossfade, crossMask, mirrorMask, tail, pendulum;
        int sounding = 0;
        bool silent = false, plain = false;   // every needed read silent; every needed read plain
    };

    /** Positions of four samples' reads of one tap: tapOffset, tapDelay and clampPosition, lane by lane. */
    template <bool crossfading, bool mirrored>
    inline void locateSamples (FourSamples& s, const EchoEngine::BlockRun& run, int tap, int j, bool varying, int ringLength) noexcept
    {
        const auto zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f), half = _mm_set1_ps (0.5f), quarter = _mm_set1_ps (0.25f);
        const auto two = _mm_set1_ps (2.0f);
        const auto index = _mm_set1_ps ((float) tap);
        const auto limit = _mm_set1_ps ((float) (ringLength - 3));
        const auto ring = _mm_set1_epi32 (ringLength);

        s.level = varying ? _mm_load_ps (run.levels[tap] + j) : _mm_set1_ps (run.firstLevels[tap]);
        s.soundMask = _mm_cmpgt_ps (s.level, _mm_set1_ps (echo::silentLevel));
        s.sounding = _mm_movemask_ps (s.soundMask);

        if (s.sounding == 0)
        {
            s.silent = true;
            return;
        }

        const auto frames = _mm_load_ps (run.timeFrames + j);
        const auto swing = _mm_load_ps (run.swing + j);
        const auto offset = _mm_add_ps (_mm_mul_ps (_mm_add_ps (index, (tap & 1) != 0 ? _mm_mul_ps (swing, half) : zero), quarter), one);
        const auto positions = _mm_add_epi32 (_mm_set1_epi32 (run.firstPosition + j), _mm_setr_epi32 (0, 1, 2, 3));
        const auto written = _mm_load_si128 (reinterpret_cast<const __m128i*> (run.written + j));
        const auto others = ~s.sounding;

        locateFour (s.tap, clampFour (_mm_mul_ps (offset, frames), limit), positions, written, ring);
        auto plain = s.tap.plain | others, silent = s.tap.silent | others;

        if constexpr (crossfading)
        {
            s.crossfade = _mm_load_ps (run.crossfade + j);
            s.crossMask = _mm_and_ps (_mm_cmpgt_ps (s.crossfade, zero), s.soundMask);
            const auto unused = ~_mm_movemask_ps (s.crossMask);
            const auto newFrames = _mm_load_ps (run.newFrames + j);
            locateFour (s.newTap, clampFour (_mm_mul_ps (offset, newFrames), limit), positions, written, ring);
            plain &= s.newTap.plain | unused;
            silent &= s.newTap.silent | unused;
        }

        if constexpr (mirrored)
        {
            s.tail = _mm_load_ps (run.tail + j);
            s.pendulum = _mm_load_ps (run.pendulum + j);
            s.mirrorMask = _mm_and_ps (_mm_and_ps (_mm_cmpgt_ps (s.pendulum, zero), _mm_cmpgt_ps (s.tail, zero)), s.soundMask);

            const auto count = _mm_load_ps (run.tapCount + j);
            const auto m = _mm_max_ps (_mm_sub_ps (_mm_sub_ps (count, one), index), zero);
            const auto halves = _mm_cvtepi32_ps (_mm_cvttps_epi32 (_mm_mul_ps (m, half)));
            const auto k = _mm_sub_ps (m, _mm_mul_ps (two, halves));
            const auto swingPart = _mm_and_ps (_mm_cmpneq_ps (swing, zero),
                                               _mm_mul_ps (_mm_mul_ps (_mm_min_ps (k, _mm_sub_ps (two, k)), half), swing));
            const auto factor = _mm_add_ps (_mm_mul_ps (_mm_add_ps (m, swingPart), quarter), one);
            const auto pattern = _mm_mul_ps (_mm_mul_ps (frames, count), quarter);
            const auto unused = ~_mm_movemask_ps (s.mirrorMask);
            locateFour (s.mirror, clampFour (_mm_add_ps (_mm_mul_ps (factor, frames), pattern), limit), positions, written, ring);
            plain &= s.mirror.plain | unused;
            silent &= s.mirror.silent | unused;

            if constexpr (crossfading)
            {
                const auto newFrames = _mm_load_ps (run.newFrames + j);
                const auto newPattern = _mm_mul_ps (_mm_mul_ps (newFrames, count), quarter);
                const auto unusedNew = ~_mm_movemask_ps (_mm_and_ps (s.mirrorMask, s.crossMask));
                locateFour (s.newMirror, clampFour (_mm_add_ps (_mm_mul_ps (factor, newFrames), newPattern), limit), positions, written, ring);
                plain &= s.newMirror.plain | unusedNew;
                silent &= s.newMirror.silent | unusedNew;
            }
        }

        s.plain = (plain & 15) == 15;
        s.silent = (silent & 15) == 15;
    }
}

template <bool crossfading, bool mirrored>
void EchoEngine::runBlockTapStereo (int tap, float& meter) noexcept
{
   #if QUILLET_WIDE_KERNELS
    if (wideKernels)
    {
        runBlockTapWide<crossfading, mirrored> (tap, meter);
        return;
    }
   #endif

    auto& run = *blockRun;
    const auto varying = ((run.varying >> tap) & 1) != 0;
    const auto one = _mm_set1_ps (1.0f), half = _mm_set1_ps (0.5f), floor = _mm_set1_ps (echo::meterFloor);
    const auto signBits = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const auto rightLanes = _mm_castsi128_ps (_mm_setr_epi32 (0, -1, 0, -1));
    auto loudest = _mm_setzero_ps();
    int j = 0;

    for (; j + 4 <= run.length; j += 4)
    {
        FourSamples s;
        locateSamples<crossfading, mirrored> (s, run, tap, j, varying, ringLength);

        // Every read silent: each sounding tap adds +0, which changes no sum.
        if (s.silent)
            continue;

        if (! s.plain)
        {
            blockRunTapSamples (tap, j, 4, meter);
            continue;
        }

        const auto side4 = varying ? _mm_load_ps (run.sides[tap] + j) : _mm_set1_ps (run.firstSides[tap]);
        const auto pingPong4 = _mm_load_ps (run.pingPong + j);
        const auto norm4 = _mm_load_ps (run.levelNorm + j);

        for (int h = 0; h < 2; ++h)
        {
            auto read = pairRead (delay, s.tap, h);

            if constexpr (crossfading)
            {
                const auto x = pairOf (s.crossfade, h), blending = pairOf (s.crossMask, h);
                const auto newRead = pairRead (delay, s.newTap, h);
                read = select (blending, _mm_add_ps (read, _mm_mul_ps (_mm_sub_ps (newRead, read), x)), read);
            }

            if constexpr (mirrored)
            {
                auto mirror = pairRead (delay, s.mirror, h);

                if constexpr (crossfading)
                {
                    const auto x = pairOf (s.crossfade, h), blending = pairOf (s.crossMask, h);
                    const auto newMirror = pairRead (delay, s.newMirror, h);
                    mirror = select (blending, _mm_add_ps (mirror, _mm_mul_ps (_mm_sub_ps (newMirror, mirror), x)), mirror);
                }

                const auto withMirror = _mm_add_ps (read, _mm_mul_ps (_mm_mul_ps (mirror, pairOf (s.tail, h)), pairOf (s.pendulum, h)));
                read = select (pairOf (s.mirrorMask, h), withMirror, read);
            }

            // Left and right of each sample swapped: their sum is the same either way round.
            const auto swapped = _mm_shuffle_ps (read, read, _MM_SHUFFLE (2, 3, 0, 1));
            const auto mid = _mm_mul_ps (_mm_add_ps (read, swapped), half);
            const auto g = pairOf (pingPong4, h);
            const auto magnitude = select (_mm_cmpge_ps (g, half), _mm_and_ps (mid, signBits),
                                           _mm_max_ps (_mm_and_ps (read, signBits), _mm_and_ps (swapped, signBits)));
            const auto side = pairOf (side4, h);
            const auto sideWeights = select (rightLanes, side, _mm_sub_ps (one, side));
            const auto level = pairOf (s.level, h);
            const auto sounds = pairOf (s.soundMask, h);

            const auto pulled = _mm_mul_ps (g, _mm_sub_ps (_mm_mul_ps (sideWeights, mid), read));
            const auto weighted = _mm_and_ps (sounds, _mm_mul_ps (level, _mm_add_ps (read, pulled)));
            auto* wet = run.wet + 2 * (j + 2 * h);
            _mm_storeu_ps (wet, _mm_add_ps (_mm_loadu_ps (wet), weighted));

            const auto loud = _mm_and_ps (_mm_cmpgt_ps (magnitude, floor), sounds);
            loudest = _mm_max_ps (loudest, _mm_and_ps (loud, _mm_mul_ps (level, pairOf (norm4, h))));
        }
    }

    blockRunTapSamples (tap, j, run.length - j, meter);

    alignas (16) float lanes[4];
    _mm_store_ps (lanes, loudest);
    meter = juce::jmax (meter, juce::jmax (lanes[0], lanes[1], lanes[2], lanes[3]));
}

void EchoEngine::blockRunTapSamples (int tap, int from, int count, float& meter) noexcept
{
    // Reads at a page's edge or at the edge of the written frames, and a run's last few
    // samples: read as the sample-by-sample road does.
    const auto& run = *blockRun;
    const auto varying = ((run.varying >> tap) & 1) != 0;

    for (int j = from; j < from + count; ++j)
    {
        const auto level = varying ? run.levels[tap][j] : run.firstLevels[tap];

        if (level > echo::silentLevel)
            blockRunTapSample (tap, j, level, varying ? run.sides[tap][j] : run.firstSides[tap], true, meter);
    }
}

#if QUILLET_WIDE_KERNELS
namespace
{
    #define QUILLET_WIDE __attribute__ ((target ("avx")))

    /** Four samples' values, each twice: one per channel of each sample. */
    QUILLET_WIDE inline __m256 eachTwice (__m128 v) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_unpacklo_ps (v, v)), _mm_unpackhi_ps (v, v), 1);
    }

    QUILLET_WIDE inline __m256 selectWide (__m256 mask, __m256 a, __m256 b) noexcept
    {
        // Written as masks: GCC 12 turns a blend into a branch per lane.
        return _mm256_or_ps (_mm256_and_ps (mask, a), _mm256_andnot_ps (mask, b));
    }

    /** Four samples of four reads: left and right of each, with the operations of
        catmullRomStereo (a read without a fraction is its frame). */
    QUILLET_WIDE inline __m256 quadRead (const tamsel::DelayHistory<1>& delay, const FourReads& reads) noexcept
    {
        const float* p[4];

        for (int lane = 0; lane < 4; ++lane)
            p[lane] = ((reads.memory >> lane) & 1) != 0 ? delay.getFrame (reads.at[lane]) : zeroFrames + 4;

        const auto a = _mm256_loadu_ps (p[0] - 4), b = _mm256_loadu_ps (p[1] - 4);
        const auto c = _mm256_loadu_ps (p[2] - 4), d = _mm256_loadu_ps (p[3] - 4);
        const auto olderAC = _mm256_permute2f128_ps (a, c, 0x20), newerAC = _mm256_permute2f128_ps (a, c, 0x31);
        const auto olderBD = _mm256_permute2f128_ps (b, d, 0x20), newerBD = _mm256_permute2f128_ps (b, d, 0x31);
        const auto y3 = _mm256_shuffle_ps (olderAC, olderBD, _MM_SHUFFLE (1, 0, 1, 0));
        const auto y2 = _mm256_shuffle_ps (olderAC, olderBD, _MM_SHUFFLE (3, 2, 3, 2));
        const auto y1 = _mm256_shuffle_ps (newerAC, newerBD, _MM_SHUFFLE (1, 0, 1, 0));
        const auto y0 = _mm256_shuffle_ps (newerAC, newerBD, _MM_SHUFFLE (3, 2, 3, 2));

        const auto f = eachTwice (reads.fraction);
        const auto f2 = _mm256_mul_ps (f, f), f3 = _mm256_mul_ps (f2, f);
        const auto two = _mm256_set1_ps (2.0f), three = _mm256_set1_ps (3.0f), four = _mm256_set1_ps (4.0f), five = _mm256_set1_ps (5.0f);

        auto sum = _mm256_add_ps (_mm256_mul_ps (two, y1), _mm256_mul_ps (_mm256_sub_ps (y2, y0), f));
        const auto c2 = _mm256_sub_ps (_mm256_add_ps (_mm256_sub_ps (_mm256_mul_ps (two, y0), _mm256_mul_ps (five, y1)),
                                                      _mm256_mul_ps (four, y2)), y3);
        sum = _mm256_add_ps (sum, _mm256_mul_ps (c2, f2));
        const auto c3 = _mm256_add_ps (_mm256_sub_ps (_mm256_sub_ps (_mm256_mul_ps (three, y1), y0), _mm256_mul_ps (three, y2)), y3);
        sum = _mm256_mul_ps (_mm256_set1_ps (0.5f), _mm256_add_ps (sum, _mm256_mul_ps (c3, f3)));
        return selectWide (_mm256_cmp_ps (f, _mm256_setzero_ps(), _CMP_EQ_OQ), y1, sum);
    }
}

template <bool crossfading, bool mirrored>
QUILLET_WIDE void EchoEngine::runBlockTapWide (int tap, float& meter) noexcept
{
    // As runBlockTapStereo, four samples per register: the same operations lane by lane.
    auto& run = *blockRun;
    const auto varying = ((run.varying >> tap) & 1) != 0;
    // A meter already at the most this tap can show in the run cannot rise: its test is left out.
    const auto meterFull = ! varying && meter >= run.firstLevels[tap] * run.loudestNorm;
    const auto one = _mm256_set1_ps (1.0f), half = _mm256_set1_ps (0.5f), floor = _mm256_set1_ps (echo::meterFloor);
    const auto signBits = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
    const auto rightLanes = _mm256_castsi256_ps (_mm256_setr_epi32 (0, -1, 0, -1, 0, -1, 0, -1));
    auto loudest = _mm256_setzero_ps();
    int j = 0;

    for (; j + 4 <= run.length; j += 4)
    {
        FourSamples s;
        locateSamples<crossfading, mirrored> (s, run, tap, j, varying, ringLength);

        if (s.silent)
            continue;

        if (! s.plain)
        {
            blockRunTapSamples (tap, j, 4, meter);
            continue;
        }

        auto read = quadRead (delay, s.tap);

        if constexpr (crossfading)
        {
            const auto x = eachTwice (s.crossfade), blending = eachTwice (s.crossMask);
            const auto newRead = quadRead (delay, s.newTap);
            read = selectWide (blending, _mm256_add_ps (read, _mm256_mul_ps (_mm256_sub_ps (newRead, read), x)), read);
        }

        if constexpr (mirrored)
        {
            auto mirror = quadRead (delay, s.mirror);

            if constexpr (crossfading)
            {
                const auto x = eachTwice (s.crossfade), blending = eachTwice (s.crossMask);
                const auto newMirror = quadRead (delay, s.newMirror);
                mirror = selectWide (blending, _mm256_add_ps (mirror, _mm256_mul_ps (_mm256_sub_ps (newMirror, mirror), x)), mirror);
            }

            const auto withMirror = _mm256_add_ps (read, _mm256_mul_ps (_mm256_mul_ps (mirror, eachTwice (s.tail)), eachTwice (s.pendulum)));
            read = selectWide (eachTwice (s.mirrorMask), withMirror, read);
        }

        const auto swapped = _mm256_permute_ps (read, _MM_SHUFFLE (2, 3, 0, 1));
        const auto mid = _mm256_mul_ps (_mm256_add_ps (read, swapped), half);
        const auto g = eachTwice (_mm_load_ps (run.pingPong + j));
        const auto side = eachTwice (varying ? _mm_load_ps (run.sides[tap] + j) : _mm_set1_ps (run.firstSides[tap]));
        const auto sideWeights = selectWide (rightLanes, side, _mm256_sub_ps (one, side));
        const auto level = eachTwice (s.level);
        const auto sounds = eachTwice (s.soundMask);

        const auto pulled = _mm256_mul_ps (g, _mm256_sub_ps (_mm256_mul_ps (sideWeights, mid), read));
        const auto weighted = _mm256_and_ps (sounds, _mm256_mul_ps (level, _mm256_add_ps (read, pulled)));
        auto* wet = run.wet + 2 * j;
        _mm256_storeu_ps (wet, _mm256_add_ps (_mm256_loadu_ps (wet), weighted));

        if (meterFull)
            continue;

        // The meter reads the mid signal with ping-pong at 0.5 or more, else the louder side.
        const auto meterMid = _mm256_movemask_ps (_mm256_cmp_ps (g, half, _CMP_GE_OQ));
        const auto midMagnitude = _mm256_and_ps (mid, signBits);
        const auto sideMagnitude = _mm256_max_ps (_mm256_and_ps (read, signBits), _mm256_and_ps (swapped, signBits));
        const auto magnitude = meterMid == 0xff ? midMagnitude
                             : meterMid == 0 ? sideMagnitude
                                             : selectWide (_mm256_cmp_ps (g, half, _CMP_GE_OQ), midMagnitude, sideMagnitude);
        const auto loud = _mm256_and_ps (_mm256_cmp_ps (magnitude, floor, _CMP_GT_OQ), sounds);
        loudest = _mm256_max_ps (loudest, _mm256_and_ps (loud, _mm256_mul_ps (level, eachTwice (_mm_load_ps (run.levelNorm + j)))));
    }

    blockRunTapSamples (tap, j, run.length - j, meter);

    alignas (32) float lanes[8];
    _mm256_store_ps (lanes, loudest);

    for (const auto lane : lanes)
        meter = juce::jmax (meter, lane);
}

#undef QUILLET_WIDE

template void EchoEngine::runBlockTapWide<false, false> (int, float&) noexcept;
template void EchoEngine::runBlockTapWide<false, true> (int, float&) noexcept;
template void EchoEngine::runBlockTapWide<true, false> (int, float&) noexcept;
template void EchoEngine::runBlockTapWide<true, true> (int, float&) noexcept;
#endif

template void EchoEngine::runBlockTapStereo<false, false> (int, float&) noexcept;
template void EchoEngine::runBlockTapStereo<false, true> (int, float&) noexcept;
template void EchoEngine::runBlockTapStereo<true, false> (int, float&) noexcept;
template void EchoEngine::runBlockTapStereo<true, true> (int, float&) noexcept;
#endif
