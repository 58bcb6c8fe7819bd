// The block road: a host block handed over whole, with the controls of each of its
// sub-blocks. The controls of every sample are worked out first (the same ramps, glide,
// level and pan caches as the sample-by-sample road, to the bit: EchoBlockControls.cpp),
// then the feedback and writes go a sample at a time, each tap that can sound runs over the
// whole stretch with its per-sample positions, and tone, ducking and mix finish it. Each tap
// is added to each sample in tap order, so every sample gets the same arithmetic as on the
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

        while (end < count && subBlocks[end].snapshot.effectOn && reachIsHeld (subBlocks[end].snapshot))
            ++end;

        processBlockRun (buffer, pos, subBlocks + k, end - k);

        for (; k < end; ++k)
            pos += subBlocks[k].length;
    }
}

bool EchoEngine::canJoinBlockRun (const quillet::EngineParameters& snapshot) const noexcept
{
    return blockRun != nullptr && stagedRuns && rampsReady && snapshot.effectOn && reachIsHeld (snapshot)
           && delay.getUsableFrames() > 0 && ! onOffRamp.isSmoothing() && onOffRamp.getCurrentValue() == 1.0f;
}

bool EchoEngine::reachIsHeld (const quillet::EngineParameters& snapshot) const noexcept
{
    return ! nonRealtime || delay.holds (getReach (snapshot, sampleRate));
}

void EchoEngine::processBlockRun (juce::AudioBuffer<float>& buffer, int startSample, const SubBlock* subBlocks, int count) noexcept
{
    auto& run = *blockRun;
    lastCall.settled = false;

    CallState call {};
    call.stereo = buffer.getNumChannels() > 1;
    call.left = buffer.getWritePointer (0);
    call.right = call.stereo ? buffer.getWritePointer (1) : nullptr;
    call.usable = delay.getUsableFrames();
    ringLength = delay.getRingLength();

    auto end = startSample;

    for (int k = 0; k < count; ++k)
        end += subBlocks[k].length;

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
        controlBlockRun (subBlocks, sub, done, call);
        workOutToneCoefficients (startTone);

        // A mono run's frames hold its left on both sides (its right input is its left) and only
        // the wet sums' left is heard: the stereo kernels take it with the ping-pong at 0, as the
        // sample-by-sample road weighs a mono tap.
        if (! call.stereo)
            std::fill (run.pingPong, run.pingPong + length, 0.0f);

        normDeferred = false;
        normaliseBlockRun();
        readBlockRunInputs (call, pos);

        planWideBlockRun();

        writeBlockRun (call);
        sumBlockRunTaps();

        finishBlockRun (call, pos);

        pos += length;
    }
}

void EchoEngine::readBlockRunInputs (const CallState& call, int start) noexcept
{
    auto& run = *blockRun;
    const auto someSilent = kernels->readInputs (call.left + start, call.stereo ? call.right + start : nullptr, run.inL, run.inR,
                                                 run.peaks, run.length);
    run.endWritten = writtenFrames;
    run.endSilent = silentFrames;

    // The silence bound is worked out here, for the silent samples alone.
    echo::growLineOver (run.endWritten, run.endSilent, run.peaks, someSilent, call.usable, run.length, run.written,
                        [&run] (int j)
                        {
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

    // SSE2 keeps the sample-by-sample road's coefficients: the kernel's exponentials round a few otherwise.
    if (kernels->toneCoefficients == nullptr)
    {
        for (int j = 0; j < length; ++j)
        {
            followTone (run.toneCoefficient[j]);
            run.toneCoefficient[j] = toneCoefficient;
        }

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
