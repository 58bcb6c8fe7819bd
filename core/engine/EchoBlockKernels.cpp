// The block road's tap kernel: one tap over a stereo block run whose positions move from
// sample to sample. Four samples' positions at a time, then two samples per register
// (left and right of each), with the same operations in the same order per sample as
// tapOffset, tapDelay, clampPosition, the Catmull-Rom read, the crossfade blend and the
// weighted sum. Where a read of the four would leave its page or reach frames not yet
// readable, those samples take the sample-by-sample reads.

#include "engine/EchoBlockRun.h"
#include "engine/EchoDelayReads.h"

#if defined (__SSE2__)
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

template <bool crossfading, bool mirrored>
void EchoEngine::runBlockTapStereo (int tap, float& meter) noexcept
{
    auto& run = *blockRun;
    const auto length = run.length;
    const auto varying = ((run.varying >> tap) & 1) != 0;
    const auto* levels = run.levels[tap];
    const auto* sides = run.sides[tap];

    const auto zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f), half = _mm_set1_ps (0.5f), quarter = _mm_set1_ps (0.25f);
    const auto two = _mm_set1_ps (2.0f);
    const auto index = _mm_set1_ps ((float) tap);
    const auto odd = (tap & 1) != 0;
    const auto limit = _mm_set1_ps ((float) (ringLength - 3));
    const auto ring = _mm_set1_epi32 (ringLength);
    const auto silent = _mm_set1_ps (echo::silentLevel), floor = _mm_set1_ps (echo::meterFloor);
    const auto signBits = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const auto rightLanes = _mm_castsi128_ps (_mm_setr_epi32 (0, -1, 0, -1));
    auto loudest = zero;
    int j = 0;

    for (; j + 4 <= length; j += 4)
    {
        const auto level4 = varying ? _mm_load_ps (levels + j) : _mm_set1_ps (run.firstLevels[tap]);
        const auto soundMask = _mm_cmpgt_ps (level4, silent);
        const auto sounding = _mm_movemask_ps (soundMask);

        if (sounding == 0)
            continue;

        const auto frames = _mm_load_ps (run.timeFrames + j);
        const auto swing = _mm_load_ps (run.swing + j);
        const auto offset = _mm_add_ps (_mm_mul_ps (_mm_add_ps (index, odd ? _mm_mul_ps (swing, half) : zero), quarter), one);
        const auto positions = _mm_add_epi32 (_mm_set1_epi32 (run.firstPosition + j), _mm_setr_epi32 (0, 1, 2, 3));
        const auto written = _mm_load_si128 (reinterpret_cast<const __m128i*> (run.written + j));

        FourReads tapReads, newReads, mirrorReads, newMirrorReads;
        locateFour (tapReads, clampFour (_mm_mul_ps (offset, frames), limit), positions, written, ring);
        auto plain = tapReads.plain | ~sounding;

        __m128 x4 = zero, crossMask = zero, mirrorMask = zero, tail4 = zero, pendulum4 = zero;

        if constexpr (crossfading)
        {
            x4 = _mm_load_ps (run.crossfade + j);
            crossMask = _mm_and_ps (_mm_cmpgt_ps (x4, zero), soundMask);
            const auto newFrames = _mm_load_ps (run.newFrames + j);
            locateFour (newReads, clampFour (_mm_mul_ps (offset, newFrames), limit), positions, written, ring);
            plain &= newReads.plain | ~_mm_movemask_ps (crossMask);
        }

        if constexpr (mirrored)
        {
            tail4 = _mm_load_ps (run.tail + j);
            pendulum4 = _mm_load_ps (run.pendulum + j);
            mirrorMask = _mm_and_ps (_mm_and_ps (_mm_cmpgt_ps (pendulum4, zero), _mm_cmpgt_ps (tail4, zero)), soundMask);

            // tapDelay, lane by lane.
            const auto count = _mm_load_ps (run.tapCount + j);
            const auto m = _mm_max_ps (_mm_sub_ps (_mm_sub_ps (count, one), index), zero);
            const auto halves = _mm_cvtepi32_ps (_mm_cvttps_epi32 (_mm_mul_ps (m, half)));
            const auto k = _mm_sub_ps (m, _mm_mul_ps (two, halves));
            const auto swingPart = _mm_and_ps (_mm_cmpneq_ps (swing, zero),
                                               _mm_mul_ps (_mm_mul_ps (_mm_min_ps (k, _mm_sub_ps (two, k)), half), swing));
            const auto factor = _mm_add_ps (_mm_mul_ps (_mm_add_ps (m, swingPart), quarter), one);
            const auto pattern = _mm_mul_ps (_mm_mul_ps (frames, count), quarter);
            locateFour (mirrorReads, clampFour (_mm_add_ps (_mm_mul_ps (factor, frames), pattern), limit), positions, written, ring);
            plain &= mirrorReads.plain | ~_mm_movemask_ps (mirrorMask);

            if constexpr (crossfading)
            {
                const auto newFrames = _mm_load_ps (run.newFrames + j);
                const auto newPattern = _mm_mul_ps (_mm_mul_ps (newFrames, count), quarter);
                locateFour (newMirrorReads, clampFour (_mm_add_ps (_mm_mul_ps (factor, newFrames), newPattern), limit), positions, written, ring);
                plain &= newMirrorReads.plain | ~_mm_movemask_ps (_mm_and_ps (mirrorMask, crossMask));
            }
        }

        // Every read silent: each sounding tap adds +0, which changes no sum.
        auto silent = tapReads.silent | ~sounding;

        if constexpr (crossfading)
            silent &= newReads.silent | ~_mm_movemask_ps (crossMask);

        if constexpr (mirrored)
        {
            silent &= mirrorReads.silent | ~_mm_movemask_ps (mirrorMask);

            if constexpr (crossfading)
                silent &= newMirrorReads.silent | ~_mm_movemask_ps (_mm_and_ps (mirrorMask, crossMask));
        }

        if ((silent & 15) == 15)
            continue;

        if ((plain & 15) != 15)
        {
            // A read at a page's edge or at the edge of the written frames: these four samples
            // read as the sample-by-sample road does.
            for (int lane = 0; lane < 4; ++lane)
                if (((sounding >> lane) & 1) != 0)
                    blockRunTapSample (tap, j + lane, varying ? levels[j + lane] : run.firstLevels[tap],
                                       varying ? sides[j + lane] : run.firstSides[tap], true, meter);

            continue;
        }

        const auto side4 = varying ? _mm_load_ps (sides + j) : _mm_set1_ps (run.firstSides[tap]);
        const auto pingPong4 = _mm_load_ps (run.pingPong + j);
        const auto norm4 = _mm_load_ps (run.levelNorm + j);

        for (int h = 0; h < 2; ++h)
        {
            auto read = pairRead (delay, tapReads, h);

            if constexpr (crossfading)
            {
                const auto x = pairOf (x4, h), blending = pairOf (crossMask, h);
                auto newRead = pairRead (delay, newReads, h);
                read = select (blending, _mm_add_ps (read, _mm_mul_ps (_mm_sub_ps (newRead, read), x)), read);
            }

            if constexpr (mirrored)
            {
                auto mirror = pairRead (delay, mirrorReads, h);

                if constexpr (crossfading)
                {
                    const auto x = pairOf (x4, h), blending = pairOf (crossMask, h);
                    auto newMirror = pairRead (delay, newMirrorReads, h);
                    mirror = select (blending, _mm_add_ps (mirror, _mm_mul_ps (_mm_sub_ps (newMirror, mirror), x)), mirror);
                }

                const auto withMirror = _mm_add_ps (read, _mm_mul_ps (_mm_mul_ps (mirror, pairOf (tail4, h)), pairOf (pendulum4, h)));
                read = select (pairOf (mirrorMask, h), withMirror, read);
            }

            // Left and right of each sample swapped: their sum is the same either way round.
            const auto swapped = _mm_shuffle_ps (read, read, _MM_SHUFFLE (2, 3, 0, 1));
            const auto mid = _mm_mul_ps (_mm_add_ps (read, swapped), half);
            const auto g = pairOf (pingPong4, h);
            const auto magnitude = select (_mm_cmpge_ps (g, half), _mm_and_ps (mid, signBits),
                                           _mm_max_ps (_mm_and_ps (read, signBits), _mm_and_ps (swapped, signBits)));
            const auto side = pairOf (side4, h);
            const auto sideWeights = select (rightLanes, side, _mm_sub_ps (one, side));
            const auto level = pairOf (level4, h);
            const auto sounds = pairOf (soundMask, h);

            const auto pulled = _mm_mul_ps (g, _mm_sub_ps (_mm_mul_ps (sideWeights, mid), read));
            const auto weighted = _mm_and_ps (sounds, _mm_mul_ps (level, _mm_add_ps (read, pulled)));
            auto* wet = run.wet + 2 * (j + 2 * h);
            _mm_storeu_ps (wet, _mm_add_ps (_mm_loadu_ps (wet), weighted));

            const auto loud = _mm_and_ps (_mm_cmpgt_ps (magnitude, floor), sounds);
            loudest = _mm_max_ps (loudest, _mm_and_ps (loud, _mm_mul_ps (level, pairOf (norm4, h))));
        }
    }

    for (; j < length; ++j)
    {
        const auto level = varying ? levels[j] : run.firstLevels[tap];

        if (level > echo::silentLevel)
            blockRunTapSample (tap, j, level, varying ? sides[j] : run.firstSides[tap], true, meter);
    }

    alignas (16) float lanes[4];
    _mm_store_ps (lanes, loudest);
    meter = juce::jmax (meter, juce::jmax (lanes[0], lanes[1], lanes[2], lanes[3]));
}

template void EchoEngine::runBlockTapStereo<false, false> (int, float&) noexcept;
template void EchoEngine::runBlockTapStereo<false, true> (int, float&) noexcept;
template void EchoEngine::runBlockTapStereo<true, false> (int, float&) noexcept;
template void EchoEngine::runBlockTapStereo<true, true> (int, float&) noexcept;
#endif
