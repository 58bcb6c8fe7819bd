// The block road's controls, eight samples at a time: every control takes the values that
// stepping each sample in turn gives it (advanceControls), but each ramp runs through a window
// of eight samples before the next: the scalar ramps one after another, the taps' levels and
// sides eight taps to a group (both the table's control kernels), straight into the window that
// the varying taps' rows come from. The pan targets are aimed again at the samples where the
// set of sounding taps changes, as a sample at a time does.

#include "engine/EchoBlockRun.h"
#include "engine/EchoDelayReads.h"
#include "engine/kernels/ControlRows.h"
#include "engine/kernels/EchoKernels.h"

#include <algorithm>

namespace
{
    /** The groups of eight taps that hold a tap of `taps`, a bit per group: its bytes that are not 0. */
    int groupsOf (uint64_t taps) noexcept
    {
        // Each byte's bits folded into its lowest, then the eight lowest bits gathered into the top byte.
        auto lows = taps | (taps >> 4);
        lows |= lows >> 2;
        lows |= lows >> 1;
        return (int) (((lows & 0x0101010101010101) * 0x0102040810204080) >> 56);
    }
}

void EchoEngine::aimLevelGroups (const quillet::EngineParameters& snapshot, int count) noexcept
{
    // A group whose inputs are the last call's, bit for bit, already points where they aim it.
    movingLevels |= kernels->aimLevels (tapLevelRamps.lanes(), snapshot.tapLevels, count == appliedTapCount ? appliedLevels : nullptr, count);
}

bool EchoEngine::stepBlockRunTime (const CallState& call, int from, int count) noexcept
{
    auto& run = *blockRun;
    auto crossfades = false;

    for (int k = from; k < from + count; ++k)
    {
        const auto x = stepTime (call);
        run.crossfade[k] = x;
        run.timeFrames[k] = juce::jmax (1.0f, (float) (sampleRate * currentTime));
        run.newFrames[k] = x > 0.0f ? juce::jmax (1.0f, (float) (sampleRate * crossfadeTime)) : 0.0f;
        crossfades = crossfades || x > 0.0f;
    }

    return crossfades;
}

void EchoEngine::stepLevelsAndSides (const quillet::EngineParameters& snapshot, CallState& call, int window, int from, int count,
                                     bool first, BlockWindow& w) noexcept
{
    auto& run = *blockRun;
    const auto refreshing = first || call.levelRampsMoving;

    // Nothing moves and the window holds no group yet: nothing to step or keep.
    if (! refreshing && ! call.panChanged && ! panRampsMoving && w.levelGroups == 0 && w.sideGroups == 0)
        return;

    const auto slot = from - window;
    auto* levelRows = run.windowLevels[slot];
    constexpr auto stride = quillet::numTaps;

    // The levels: only while some ramp moves (or on a call's first sample) are the caches
    // refreshed; the window's other groups hold their cached levels.
    const auto stepped = refreshing && movingLevels != 0 ? groupsOf (movingLevels) : 0;

    if (stepped != 0 || w.levelGroups != 0)
    {
        const auto still = kernels->stepRows (tapLevelRamps.lanes(), stepped, levelCache, run.windowLevels[0], slot, count, w.levelGroups,
                                              w.moved);

        if (refreshing)
            movingLevels = still;
    }

    // Sample by sample: the sounding taps, a new aim for the sides where they change, then the sides' steps.
    const auto processedTaps = echo::tapsBelow (call.processed);
    int stepFrom = 0;

    auto stepSides = [&] (int until)
    {
        if (until <= stepFrom)
            return;

        const auto groups = panRampsMoving && movingPans != 0 ? groupsOf (movingPans) : 0;

        uint64_t still = 0;

        if (groups != 0 || w.sideGroups != 0)
            still = kernels->stepRows (panSideRamps.lanes(), groups, panSideRamps.lanes().value, run.windowSides[0], slot + stepFrom,
                                       until - stepFrom, w.sideGroups, w.moved);

        if (panRampsMoving)
        {
            movingPans = still;
            panRampsMoving = still != 0;
        }

        stepFrom = until;
    };

    // The sounding taps and those with a level at sample k of the piece.
    auto setsAt = [&] (int k, uint64_t& sounding, uint64_t& nonZero)
    {
        sounding = soundingTaps;
        nonZero = nonZeroLevels;

        kernels->tapSets (levelRows + k * stride, stepped, sounding, nonZero);
        sounding &= processedTaps;
        nonZero &= processedTaps;
    };

    // A level moves one way through a piece, so where its first and last samples agree on the
    // sets, every sample between does too: one look serves the piece. Without a level that
    // moves the sets stand still.
    auto looks = 1;
    uint64_t lastSounding = 0, lastNonZero = 0;

    if (stepped != 0)
    {
        uint64_t firstSounding, firstNonZero;
        setsAt (0, firstSounding, firstNonZero);
        setsAt (count - 1, lastSounding, lastNonZero);

        if (firstSounding != lastSounding || firstNonZero != lastNonZero)
            looks = count;
    }

    for (int k = 0; k < looks; ++k)
    {
        if (stepped != 0)
        {
            uint64_t sounding = lastSounding, nonZero = lastNonZero;

            if (looks > 1)
                setsAt (k, sounding, nonZero);

            soundingTaps = sounding;
            nonZeroLevels = nonZero;
            run.levelled |= soundingTaps | nonZeroLevels;
            run.sounding |= soundingTaps;
        }

        const auto bits = soundingTaps & echo::tapsBelow (call.n);

        if (call.panChanged || (refreshing && bits != activeTaps))
        {
            stepSides (k);
            aimPanSides (snapshot, refreshing ? bits : activeTaps, call.processed);

            if (refreshing)
                activeTaps = bits;

            call.panChanged = false;
        }
    }

    stepSides (count);
}

void EchoEngine::keepBlockWindow (int window, int count, const BlockWindow& w) noexcept
{
    // Taps that moved become varying: their rows up to the window hold what they started the run with.
    auto& run = *blockRun;
    const auto newly = w.moved & run.levelled & ~run.varying;

    for (auto bits = newly; bits != 0; bits &= bits - 1)
    {
        const auto i = __builtin_ctzll (bits);
        std::fill (run.levels[i], run.levels[i] + window, run.firstLevels[i]);
        std::fill (run.sides[i], run.sides[i] + window, run.firstSides[i]);
    }

    run.varying |= newly;

    if (run.varying == 0)
        return;

    echo::ControlRows rows;
    rows.levels = run.levels[0];
    rows.sides = run.sides[0];
    rows.rowLength = BlockRun::capacity;
    rows.windowLevels = run.windowLevels[0];
    rows.windowSides = run.windowSides[0];
    rows.heldLevels = levelCache;
    rows.heldSides = panSideRamps.lanes().value;
    kernels->keepWindow (rows, run.varying, w.levelGroups, w.sideGroups, window, count);
}

void EchoEngine::controlBlockRun (const SubBlock* subBlocks, int& sub, int& done, CallState& call) noexcept
{
    auto& run = *blockRun;
    run.stillSwing = run.stillPingPong = run.stillTail = run.stillPendulum = run.stillCount = true;
    echo::ScalarControls scalars;
    scalars.tapCount = &tapCountRamp;
    scalars.tone = &toneRamp;
    scalars.mix = &mixRamp;
    scalars.tail = &tailRamp;
    scalars.swing = &swingRamp;
    scalars.ducking = &duckingRamp;
    scalars.pingPong = &pingPongRamp;
    scalars.pendulum = &pendulumRamp;
    scalars.onOff = &onOffRamp;
    scalars.hold = &holdFade;
    scalars.rate = sampleRate;
    scalars.limit = glideLimit;
    scalars.coefficient = glideCoefficient;
    // The first sub-block of the run asks for the capacity its settings need.
    float reachTime = -1.0f;
    int reachTapCount = -1;

    for (int window = 0; window < run.length; window += 8)
    {
        const auto windowEnd = juce::jmin (run.length, window + 8);
        BlockWindow w;

        // A window splits where a sub-block begins: each piece has one snapshot.
        for (auto j = window; j < windowEnd;)
        {
            while (subBlocks[sub].length == 0)
                ++sub;

            const auto& snapshot = subBlocks[sub].snapshot;
            const auto first = done == 0;
            const auto count = juce::jmin (windowEnd - j, subBlocks[sub].length - done);

            if (first)
            {
                // What process() does at the start of a call; the on/off fade stays at 1. The
                // request is the same while the echo time and the tap count stand still.
                if (snapshot.time != reachTime || snapshot.tapCount != reachTapCount)
                {
                    reachTime = snapshot.time;
                    reachTapCount = snapshot.tapCount;
                    delay.requestCapacity (getReach (snapshot, sampleRate), false);
                }

                beginCall (snapshot, call, true, subBlocks[sub].levelsAsBefore);

                // A call's first sample refreshes every processed tap: only they count as sounding.
                const auto processedTaps = echo::tapsBelow (call.processed);
                soundingTaps &= processedTaps;
                nonZeroLevels &= processedTaps;
                normTapCount = call.n;
            }

            // The echo time and the scalar ramps: a glide alone the kernel steps with the ramps.
            scalars.glides = call.modulated && ! timeChangePending && ! timeCrossfade.isSmoothing();
            scalars.crossfades = ! scalars.glides && stepBlockRunTime (call, j, count);
            scalars.time = currentTime;
            scalars.target = targetTime;
            scalars.taps = call.n;
            kernels->stepScalars (scalars, run, j, count);
            currentTime = scalars.time;
            stepLevelsAndSides (snapshot, call, window, j, count, first, w);

            if ((done += count) == subBlocks[sub].length)
            {
                ++sub;
                done = 0;
            }

            j += count;
        }

        keepBlockWindow (window, windowEnd - window, w);
    }
}
