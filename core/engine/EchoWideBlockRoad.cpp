// The block road's stages on processors with AVX2 and FMA (EchoBlockRoad.cpp runs them): the
// taps' levels and sides recorded eight samples by eight taps at a time and turned into the
// varying taps' rows, the tone's coefficients worked out for the whole run at once, and the
// tone, ducking and mix of EchoWideFinish.h. The taps are EchoWideBlockKernels.cpp's.

#include "engine/EchoBlockRun.h"
#include "engine/EchoDelayReads.h"
#include "engine/EchoWideFinish.h"
#include "engine/EchoWideTone.h"

#include <cstring>

#if QUILLET_WIDE_KERNELS
#include <immintrin.h>

#define QUILLET_WIDE_ROAD __attribute__ ((target ("avx2")))

namespace
{
    constexpr auto pageMask = tamsel::DelayHistory<1>::pageMask;
    constexpr auto pageShift = tamsel::DelayHistory<1>::pageShift;
    constexpr auto pageFrames = tamsel::DelayHistory<1>::pageFrames;

    /** The groups of eight taps that hold a tap of `taps`, a bit per group. */
    int groupsOf (uint64_t taps) noexcept
    {
        int groups = 0;

        for (int g = 0; g < 8; ++g)
            groups |= ((taps >> (8 * g)) & 255) != 0 ? 1 << g : 0;

        return groups;
    }

    /** Eight samples of eight taps, a sample to a row, into eight rows of a tap each. */
    QUILLET_WIDE_ROAD void transposeEight (const float (*bySample)[EchoEngine::maxTaps], int firstTap, float (*byTap)[EchoEngine::BlockRun::capacity],
                                           int from) noexcept
    {
        __m256 r[8];

        for (int k = 0; k < 8; ++k)
            r[k] = _mm256_load_ps (bySample[k] + firstTap);

        const auto t0 = _mm256_unpacklo_ps (r[0], r[1]), t1 = _mm256_unpackhi_ps (r[0], r[1]);
        const auto t2 = _mm256_unpacklo_ps (r[2], r[3]), t3 = _mm256_unpackhi_ps (r[2], r[3]);
        const auto t4 = _mm256_unpacklo_ps (r[4], r[5]), t5 = _mm256_unpackhi_ps (r[4], r[5]);
        const auto t6 = _mm256_unpacklo_ps (r[6], r[7]), t7 = _mm256_unpackhi_ps (r[6], r[7]);
        const auto u0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0)), u1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        const auto u2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0)), u3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
        const auto u4 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (1, 0, 1, 0)), u5 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (3, 2, 3, 2));
        const auto u6 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (1, 0, 1, 0)), u7 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (3, 2, 3, 2));
        const __m256 columns[8] { _mm256_permute2f128_ps (u0, u4, 0x20), _mm256_permute2f128_ps (u1, u5, 0x20),
                                  _mm256_permute2f128_ps (u2, u6, 0x20), _mm256_permute2f128_ps (u3, u7, 0x20),
                                  _mm256_permute2f128_ps (u0, u4, 0x31), _mm256_permute2f128_ps (u1, u5, 0x31),
                                  _mm256_permute2f128_ps (u2, u6, 0x31), _mm256_permute2f128_ps (u3, u7, 0x31) };

        for (int k = 0; k < 8; ++k)
            _mm256_storeu_ps (byTap[firstTap + k] + from, columns[k]);
    }

    /** The taps among `taps` whose value in `values` differs from `first`. */
    QUILLET_WIDE_ROAD uint64_t differing (uint64_t taps, const float* values, const float* first) noexcept
    {
        uint64_t bits = 0;

        for (int g = 0; g < 8; ++g)
        {
            if (((taps >> (8 * g)) & 255) == 0)
                continue;

            const auto unequal = _mm256_cmp_ps (_mm256_loadu_ps (values + 8 * g), _mm256_loadu_ps (first + 8 * g), _CMP_NEQ_UQ);
            bits |= (uint64_t) (unsigned) _mm256_movemask_ps (unequal) << (8 * g);
        }

        return bits & taps;
    }
}

void EchoEngine::keepWindow (int from) noexcept
{
    auto& run = *blockRun;
    const auto groups = groupsOf (run.varying);

    for (int g = 0; g < 8; ++g)
    {
        if ((groups & (1 << g)) == 0)
            continue;

        transposeEight (run.windowLevels, 8 * g, run.levels, from);
        transposeEight (run.windowSides, 8 * g, run.sides, from);
    }
}

uint64_t EchoEngine::movedTapsWide (uint64_t candidates) const noexcept
{
    const auto& run = *blockRun;
    return differing (candidates, levelCache, run.firstLevels) | differing (candidates, panSideRamps.getCurrentValues(), run.firstSides);
}

void EchoEngine::recordWindow (int j, int& stored) noexcept
{
    // The window holds every group with a levelled tap from the sample it first has one;
    // its samples before that hold no level.
    auto& run = *blockRun;
    const auto slot = j & 7;
    const auto groups = groupsOf (run.levelled);

    for (int g = 0; g < 8; ++g)
    {
        if ((groups & (1 << g)) == 0)
            continue;

        if ((stored & (1 << g)) == 0)
        {
            for (int k = 0; k < slot; ++k)
            {
                std::fill (run.windowLevels[k] + 8 * g, run.windowLevels[k] + 8 * g + 8, 0.0f);
                std::fill (run.windowSides[k] + 8 * g, run.windowSides[k] + 8 * g + 8, 0.0f);
            }

            stored |= 1 << g;
        }

        std::memcpy (run.windowLevels[slot] + 8 * g, levelCache + 8 * g, 8 * sizeof (float));
        std::memcpy (run.windowSides[slot] + 8 * g, panSideRamps.getCurrentValues() + 8 * g, 8 * sizeof (float));
    }

    if (slot == 7)
    {
        keepWindow (j & ~7);
        stored = 0;
    }
}

void EchoEngine::workOutToneCoefficients (float startTone) noexcept
{
    // The coefficient in use while the tone stands where it was; else each sample's at once.
    auto& run = *blockRun;
    const auto length = run.length;

    if (std::all_of (run.toneCoefficient, run.toneCoefficient + length, [startTone] (float t) { return t == startTone; }))
    {
        std::fill (run.toneCoefficient, run.toneCoefficient + length, toneCoefficient);
        return;
    }

    lastTone = run.toneCoefficient[length - 1];
    echo::wide::toneCoefficients (run.toneCoefficient, run.toneCoefficient, length, (float) sampleRate);
    toneCoefficient = run.toneCoefficient[length - 1];
}

void EchoEngine::finishWideBlockRun (const CallState& call, int start) noexcept
{
    auto& run = *blockRun;
    echo::wide::FinishRun finish;
    finish.inL = run.inL;
    finish.inR = run.inR;
    finish.peaks = run.peaks;
    finish.wet = run.wet;
    finish.outL = call.left + start;
    finish.outR = call.stereo ? call.right + start : nullptr;
    finish.length = run.length;
    finish.levelNorms = run.levelNorm;
    finish.toneCoefficients = run.toneCoefficient;
    finish.mixes = run.mix;
    finish.duckings = run.ducking;
    finish.onOffs = run.onOff;
    finish.holds = run.hold;
    finishWide (finish);

    writePosition = run.firstPosition + run.length;

    if (writePosition == ringLength)
        writePosition = 0;

    writtenFrames = run.endWritten;
    silentFrames = run.endSilent;
}
void EchoEngine::finishWide (echo::wide::FinishRun& finish) noexcept
{
    finish.heldL = heldWet[0];
    finish.heldR = heldWet[1];
    finish.duckAttack = duckAttack;
    finish.duckRelease = duckRelease;
    finish.toneL = toneState[0];
    finish.toneR = toneState[1];
    finish.envelope = duckEnvelope;
    finish.lastL = lastWet[0];
    finish.lastR = lastWet[1];
    echo::wide::finishRun (finish);

    toneState[0] = finish.toneL;
    toneState[1] = finish.toneR;
    duckEnvelope = finish.envelope;
    lastWet[0] = finish.lastL;
    lastWet[1] = finish.lastR;
}
#else
// Without AVX2 these stages are never chosen.
void EchoEngine::keepWindow (int) noexcept {}
uint64_t EchoEngine::movedTapsWide (uint64_t) const noexcept { return 0; }
void EchoEngine::recordWindow (int, int&) noexcept {}
void EchoEngine::workOutToneCoefficients (float) noexcept {}
void EchoEngine::finishWideBlockRun (const CallState&, int) noexcept {}
void EchoEngine::finishWide (echo::wide::FinishRun&) noexcept {}
#endif
