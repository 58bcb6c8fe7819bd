// The block road: a host block handed over whole, with the controls of each of its
// sub-blocks. The controls of every sample are worked out first (the same ramps, glide,
// level and pan caches as the sample-by-sample road, stepped in the same order), then the
// feedback and writes go a sample at a time, each tap that can sound runs over the whole
// stretch with its per-sample positions, and tone, ducking and mix finish it. Each tap is
// added to each sample in tap order, so every sample gets the same arithmetic as on the
// sample-by-sample road.

#include "engine/EchoBlockRun.h"
#include "engine/EchoDelayReads.h"
#include "engine/kernels/EchoKernels.h"
#include "engine/kernels/FinishRun.h"

#include <algorithm>
#include <cstring>

namespace
{
    constexpr auto pageMask = tamsel::DelayHistory<1>::pageMask;
    constexpr auto pageShift = tamsel::DelayHistory<1>::pageShift;
    constexpr auto pageFrames = tamsel::DelayHistory<1>::pageFrames;
}

void EchoEngine::processBlock (juce::AudioBuffer<float>& buffer, int startSample, const SubBlock* subBlocks, int count)
{
    if (count < 1)
        return;

    if (count == 1)
    {
        process (buffer, startSample, subBlocks[0].length, subBlocks[0].snapshot);
        return;
    }

    // Sub-blocks that do not follow each other inside the buffer go as process() takes them.
    bool inside = buffer.getNumChannels() > 0 && startSample >= 0;

    for (int k = 0, pos = startSample; k < count && inside; ++k)
    {
        inside = subBlocks[k].length >= 0 && subBlocks[k].length <= buffer.getNumSamples() - pos;
        pos += subBlocks[k].length;
    }

    const juce::ScopedNoDenormals noDenormals;
    auto pos = startSample;

    for (int k = 0; k < count;)
    {
        if (! inside || ! canJoinBlockRun (subBlocks[k].snapshot))
        {
            process (buffer, pos, subBlocks[k].length, subBlocks[k].snapshot);
            pos += subBlocks[k].length;
            ++k;
            continue;
        }

        // The wet path stays fully on while every snapshot keeps the effect on.
        auto end = k + 1;

        while (end < count && subBlocks[end].snapshot.effectOn)
            ++end;

        processBlockRun (buffer, pos, subBlocks + k, end - k);

        for (; k < end; ++k)
            pos += subBlocks[k].length;
    }
}

bool EchoEngine::canJoinBlockRun (const quillet::EngineParameters& snapshot) const noexcept
{
    return blockRun != nullptr && stagedRuns && ! nonRealtime && rampsReady && snapshot.effectOn
           && delay.getUsableFrames() > 0 && ! onOffRamp.isSmoothing() && onOffRamp.getCurrentValue() == 1.0f;
}

void EchoEngine::processBlockRun (juce::AudioBuffer<float>& buffer, int startSample, const SubBlock* subBlocks, int count) noexcept
{
    auto& run = *blockRun;
    lastCall.settled = false;
    // The fused widths step the controls eight samples at a time (EchoWideBlockControls.cpp).
    const auto wide = kernels->fused;

    CallState call {};
    call.stereo = buffer.getNumChannels() > 1;
    call.left = buffer.getWritePointer (0);
    call.right = call.stereo ? buffer.getWritePointer (1) : nullptr;
    call.usable = delay.getUsableFrames();
    ringLength = delay.getRingLength();

    auto end = startSample;

    for (int k = 0; k < count; ++k)
        end += subBlocks[k].length;

    SampleControls c;
    bool settled = false;
    int sub = 0, done = 0;

    for (auto pos = startSample; pos < end;)
    {
        if ((writePosition & pageMask) == 0)
            delay.mapPage (writePosition >> pageShift);

        // A run never crosses a page of the write position, so its writes follow each other in one page.
        const auto length = juce::jmin (BlockRun::capacity, end - pos, pageFrames - (writePosition & pageMask));

        run.length = length;
        run.firstPosition = writePosition;
        run.varying = 0;
        run.sounding = soundingTaps;
        run.levelled = soundingTaps | nonZeroLevels;
        normDeferred = true;
        run.crossfading = run.mirrored = false;
        std::memcpy (run.firstLevels, levelCache, sizeof (levelCache));
        std::memcpy (run.firstSides, panSideRamps.getCurrentValues(), sizeof (run.firstSides));

        const auto startTone = lastTone;

        if (wide)
        {
            controlBlockRun (subBlocks, sub, done, call);
            workOutToneCoefficients (startTone);
        }
        else
        {
            controlBlockRunSampleBySample (subBlocks, sub, done, call, c, settled);
        }

        normDeferred = false;
        normaliseBlockRun();
        readBlockRunInputs (call, pos);

        planWideBlockRun();

        writeBlockRun (call);
        sumBlockRunTaps (call.stereo);

        finishBlockRun (call, pos);

        pos += length;
    }
}

void EchoEngine::controlBlockRunSampleBySample (const SubBlock* subBlocks, int& sub, int& done, CallState& call, SampleControls& c,
                                                bool& settled) noexcept
{
    auto& run = *blockRun;
    const auto length = run.length;

    // Taps whose values are kept per sample from sample j on: before it they held their
    // values at the run's start, or a level of 0.
    auto startVarying = [&run] (uint64_t taps, int j, bool held)
    {
        for (auto bits = taps; bits != 0; bits &= bits - 1)
        {
            const auto i = __builtin_ctzll (bits);
            run.varying |= uint64_t { 1 } << i;
            std::fill (run.levels[i], run.levels[i] + j, held ? run.firstLevels[i] : 0.0f);
            std::fill (run.sides[i], run.sides[i] + j, held ? run.firstSides[i] : 0.0f);
        }
    };

    for (int j = 0; j < length; ++j)
    {
        while (subBlocks[sub].length == 0)
            ++sub;

        const auto& snapshot = subBlocks[sub].snapshot;
        const auto first = done == 0;

        if (first)
        {
            // What process() does at the start of a call; the on/off fade stays at 1.
            delay.requestCapacity (getReach (snapshot, sampleRate), false);
            beginCall (snapshot, call, false, subBlocks[sub].levelsAsBefore);
            settled = false;
        }

        auto touched = movingLevels | movingPans;

        if (! settled)
            settled = advanceControls (c, call, snapshot, first);

        touched |= movingLevels | movingPans;
        recordControls (c, call, j, toneCoefficient);

        // Only taps whose level is not 0 somewhere in the run need their values. One whose
        // level leaves 0 keeps them from here on; before, its level was 0.
        const auto levelled = soundingTaps | nonZeroLevels;

        startVarying (levelled & ~run.levelled, j, false);
        run.levelled |= levelled;
        run.sounding |= soundingTaps;

        // A call's first sample refreshes every processed level: look for any that moved.
        startVarying (movedTaps (run.levelled & ~run.varying, touched, first), j, true);

        std::memcpy (run.recentLevels[j & 3], levelCache, sizeof (levelCache));
        std::memcpy (run.recentSides[j & 3], panSideRamps.getCurrentValues(), sizeof (run.recentSides[0]));

        if ((j & 3) == 3)
            keepRecentControls (j - 3, 4);

        if (++done == subBlocks[sub].length)
        {
            ++sub;
            done = 0;
        }
    }

    if ((length & 3) != 0)
        keepRecentControls (length & ~3, length & 3);
}

void EchoEngine::recordControls (const SampleControls& c, const CallState& call, int j, float tone) noexcept
{
    auto& run = *blockRun;
    run.crossfade[j] = c.crossfade;
    run.tapCount[j] = c.tapCount;
    run.timeFrames[j] = c.timeFrames;
    run.newFrames[j] = c.newFrames;
    run.mix[j] = c.mix;
    run.tail[j] = c.tail;
    run.swing[j] = c.swing;
    run.ducking[j] = c.ducking;
    run.pingPong[j] = c.pingPong;
    run.pendulum[j] = c.pendulum;
    run.onOff[j] = c.onOff;
    run.hold[j] = c.hold;
    run.toneCoefficient[j] = tone;
    run.crossfading = run.crossfading || c.crossfade > 0.0f;
    run.mirrored = run.mirrored || (c.pendulum > 0.0f && c.tail > 0.0f);
    run.silenceLimit[j] = c.crossfade == 0.0f && ! tapCountRamp.isSmoothing()
                              ? echo::silenceLimit (call.n, c.timeFrames, c.tail, c.pendulum, c.timeFrames * c.tapCount * 0.25f)
                              : BlockRun::noSilenceLimit;
}

uint64_t EchoEngine::movedTaps (uint64_t steady, uint64_t touched, bool first) const noexcept
{
    const auto& run = *blockRun;
    auto candidates = touched & steady;

    if (first)
        for (auto bits = steady; bits != 0; bits &= bits - 1)
            if (const auto i = __builtin_ctzll (bits); levelCache[i] != run.firstLevels[i])
                candidates |= uint64_t { 1 } << i;

    uint64_t moved = 0;

    for (auto bits = candidates; bits != 0; bits &= bits - 1)
    {
        const auto i = __builtin_ctzll (bits);

        if (levelCache[i] != run.firstLevels[i] || panSideRamps.getCurrentValue (i) != run.firstSides[i])
            moved |= uint64_t { 1 } << i;
    }

    return moved;
}

void EchoEngine::keepRecentControls (int from, int count) noexcept
{
    // Only the varying taps' rows are read.
    auto& run = *blockRun;

    for (auto bits = run.varying; bits != 0; bits &= bits - 1)
    {
        const auto i = __builtin_ctzll (bits);

        for (int k = 0; k < count; ++k)
        {
            run.levels[i][from + k] = run.recentLevels[k][i];
            run.sides[i][from + k] = run.recentSides[k][i];
        }
    }
}

void EchoEngine::readBlockRunInputs (const CallState& call, int start) noexcept
{
    auto& run = *blockRun;
    const auto someSilent = kernels->readInputs (call.left + start, call.stereo ? call.right + start : nullptr, run.inL, run.inR,
                                                 run.peaks, run.length);
    run.endWritten = writtenFrames;
    run.endSilent = silentFrames;

    // The fused widths work the silence bound out here, for the silent samples alone.
    echo::growLineOver (run.endWritten, run.endSilent, run.peaks, someSilent, call.usable, run.length, run.written,
                        [&run, fused = kernels->fused] (int j)
                        {
                            if (! fused)
                                return run.silenceLimit[j];

                            return run.peaks[j] == 0.0f && run.boundCount[j] > 0
                                       ? echo::silenceLimit (run.boundCount[j], run.timeFrames[j], run.tail[j], run.pendulum[j],
                                                             run.timeFrames[j] * run.tapCount[j] * 0.25f)
                                       : BlockRun::noSilenceLimit;
                        });
}

void EchoEngine::writeBlockRun (const CallState& call) noexcept
{
    auto& run = *blockRun;
    const auto stereo = call.stereo;
    const auto first = run.firstPosition;
    auto* writeFrames = delay.getWritableFrame (first);
    alignas (32) float fed[2 * BlockRun::capacity];

    // The feedback of the whole run at once, where its reads take no frame of the run itself.
    if (feedBlockRunFused (fed))
    {
        for (int j = 0; j < run.length; ++j)
        {
            writeFrames[2 * j] = run.inL[j] + fed[2 * j];
            writeFrames[2 * j + 1] = run.inR[j] + fed[2 * j + 1];
        }

        return;
    }

    for (int j = 0; j < run.length; ++j)
    {
        const auto T = run.tail[j], p = run.pendulum[j], x = run.crossfade[j];
        Frame once, twice;

        if (T > 0.0f)
        {
            const auto pattern = run.timeFrames[j] * run.tapCount[j] * 0.25f;
            const auto newPattern = run.newFrames[j] * run.tapCount[j] * 0.25f;

            readFeedback ({ first + j, run.written[j] }, pattern, newPattern, x, p, stereo, once, twice);
        }

        writeFrames[2 * j] = echo::feedbackSample (run.inL[j], once.left, twice.left, T, p);
        writeFrames[2 * j + 1] = echo::feedbackSample (run.inR[j], once.right, twice.right, T, p);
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

    // The kernel takes whole registers: the run's last tone fills the rest of the last one.
    static_assert (BlockRun::capacity % 16 == 0);
    const auto registers = (length + 15) & ~15;
    lastTone = run.toneCoefficient[length - 1];
    std::fill (run.toneCoefficient + length, run.toneCoefficient + registers, lastTone);
    kernels->toneCoefficients (run.toneCoefficient, run.toneCoefficient, registers, (float) sampleRate);
    toneCoefficient = run.toneCoefficient[length - 1];
}

void EchoEngine::finishBlockRun (const CallState& call, int start) noexcept
{
    auto& run = *blockRun;
    echo::FinishRun finish;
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
    finishOutput (finish);
    finishStagedRun (run.firstPosition, run.length, run.endWritten, run.endSilent);
}
