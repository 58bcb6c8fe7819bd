#pragma once

// The controls of every sample of a block run, worked out before any audio is touched, and the
// run's inputs and wet sums: plain arrays, apart from the engine so that the kernels, which
// include nothing of JUCE, read them. The engine's EchoEngine::BlockRun is this.

#include "engine/NumTaps.h"

#include <climits>
#include <cstdint>

namespace quillet::echo
{
/** Taps whose level is not 0 somewhere in the run and whose level or side moves keep them per
    sample; the others among them keep the values they started the run with. */
struct BlockRunData
{
    static constexpr int capacity = 128;

    /** A silence bound that does not apply at a sample (a crossfade or a moving tap count). */
    static constexpr int noSilenceLimit = INT_MAX;

    alignas (16) float crossfade[capacity], tapCount[capacity], timeFrames[capacity], newFrames[capacity];
    alignas (16) float mix[capacity], tail[capacity], swing[capacity], ducking[capacity], pingPong[capacity], pendulum[capacity];
    alignas (16) float onOff[capacity], hold[capacity], toneCoefficient[capacity], levelNorm[capacity];
    alignas (16) int written[capacity];
    // The silence bound, worked out only when the input falls silent: the tap count each
    // sample's bound is for, or 0 where none applies.
    int boundCount[capacity];
    alignas (16) float inL[capacity], inR[capacity], peaks[capacity], wet[2 * capacity];

    alignas (16) float levels[quillet::numTaps][capacity], sides[quillet::numTaps][capacity];
    float firstLevels[quillet::numTaps], firstSides[quillet::numTaps];
    // Every tap's level and side on a window of eight samples, a sample to a row: turned into
    // the rows of the varying taps eight samples at a time.
    alignas (32) float windowLevels[8][quillet::numTaps], windowSides[8][quillet::numTaps];

    /** What every tap of the run shares on the fused road (AVX2 and FMA, AVX-512). */
    struct WidePlan
    {
        bool fast = false;          // no crossfade; swing, ping-pong, tail and pendulum stand still
        bool countStill = false;    // the tap count stands still too
        float swing = 0.0f, pingPong = 0.0f, reflected = 0.0f, tapCount = 1.0f;   // reflected: tail * pendulum
        float minFrames = 1.0f, maxFrames = 1.0f;
        int writtenMin = 0, writtenMax = 0;
    };

    WidePlan plan;

    // Controls whose ramps stood still for the whole run (the control kernels tell as they step them).
    bool stillSwing = true, stillPingPong = true, stillTail = true, stillPendulum = true, stillCount = true;

    uint64_t varying = 0;    // taps with per-sample levels and sides
    uint64_t sounding = 0;   // taps that sound on some sample of the run
    uint64_t levelled = 0;   // taps whose level is not 0 on some sample: every other tap's is 0 throughout
    float loudestNorm = 1.0f;   // the largest levelNorm of the run
    int length = 0, firstPosition = 0;
    int endWritten = 0, endSilent = 0;
    bool crossfading = false, mirrored = false;
};
}
