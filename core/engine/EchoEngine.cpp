// The echo engine's life cycle, its shared distances and one call of process(): the
// snapshot is clamped into ramp targets once, then each sample goes either through the
// sample-by-sample road (EchoSampleRoad.cpp) or, while the controls stand still, through
// a staged run (EchoStagedRun.cpp).

#include "engine/EchoBlockRun.h"
#include "engine/EchoDelayReads.h"
#include "engine/kernels/EchoKernels.h"

EchoEngine::EchoEngine() = default;
EchoEngine::~EchoEngine() = default;

//==============================================================================
double EchoEngine::getReach (const quillet::EngineParameters& snapshot, double rate)
{
    if (! snapshot.effectOn)
        return 0.0;

    const auto n = (float) juce::jlimit (1, quillet::numTaps, snapshot.tapCount);
    const auto factor = (n * 2.0f - 0.5f) * 0.25f + 1.0f;
    const auto t = juce::jlimit (0.001f, 32.0f, echo::finiteOr (snapshot.time, 1.0f));
    return (double) factor * (double) t * rate;
}

double EchoEngine::getTailLengthSeconds (const quillet::EngineParameters& snapshot)
{
    if (! snapshot.effectOn)
        return 0.0;

    const auto t = (double) juce::jlimit (0.001f, 32.0f, echo::finiteOr (snapshot.time, 1.0f));
    const auto n = juce::jlimit (1, quillet::numTaps, snapshot.tapCount);
    const auto s = (double) juce::jlimit (0.0f, 1.0f, echo::finiteOr (snapshot.swing, 0.0f));
    const auto tail = echo::finiteOr (snapshot.tail, 0.0f);

    const auto last = ((double) (n - 1) + ((n - 1) % 2 != 0 ? s * 0.5 : 0.0)) * 0.25 + 1.0;
    const auto repeats = tail < 0.005f ? 0.0
                                       : juce::jlimit (0.0, 32.0, std::floor (std::log (0.005) / std::log ((double) juce::jmin (tail, 0.85f))));

    return (double) n * t * 0.25 * repeats + last * t;
}

//==============================================================================
void EchoEngine::prepare (double newSampleRate, const quillet::EngineParameters& snapshot)
{
    sampleRate = (std::isfinite (newSampleRate) && newSampleRate > 0.0) ? newSampleRate : 44100.0;

    // 1052 s is the farthest read: the mirrored last tap at 32 s with 64 taps (540 s) plus one pattern (512 s).
    delay.prepare (getReach (snapshot, sampleRate), sampleRate * 1052.0);

    glideCoefficient = 1.0 - std::exp (-1.0 / (sampleRate * (double) 0.12f));
    glideLimit = 4.0 / sampleRate;

    const auto controlLength = (int) std::floor (sampleRate * 0.02);
    timeCrossfade.reset (juce::jmax (1, (int) (sampleRate * 0.025)));
    holdFade.reset ((int) std::floor (sampleRate * 0.005));
    swingRamp.reset ((int) std::floor (sampleRate * (double) 0.12f));

    for (auto* ramp : { &onOffRamp, &toneRamp, &mixRamp, &tailRamp, &pingPongRamp, &pendulumRamp, &tapCountRamp, &duckingRamp })
        ramp->reset (controlLength);

    tapLevelRamps.reset (controlLength);
    panSideRamps.reset (controlLength);

    if (blockRun == nullptr)
        blockRun = std::make_unique<BlockRun>();

    // The width is chosen here, once: every road of every call takes its kernels.
    kernelWidth = std::min (widthLimit, echo::widestWidth());
    kernels = &echo::kernelsFor (kernelWidth);

    duckAttack = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.005)));
    duckRelease = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.2)));

    resetOnOffRamp();
    reset();
}

void EchoEngine::resetOnOffRamp()
{
    onOffRamp.setCurrentAndTargetValue (0.0f);
    onOffReady = false;
}

void EchoEngine::clear()
{
    toneState[0] = toneState[1] = 0.0f;
    duckEnvelope = 0.0f;
    clearTapMeters();
    delay.restartMapping();
    writePosition = 0;
    writtenFrames = 0;
    silentFrames = 0;
}

void EchoEngine::reset()
{
    clear();

    lastWet[0] = lastWet[1] = 0.0f;
    heldWet[0] = heldWet[1] = 0.0f;
    holdFade.setCurrentAndTargetValue (0.0f);
    currentTime = targetTime = 1.0;
    for (auto* cache : { &layout, &crossfadeLayout })
    {
        cache->key[0] = -1.0f;
        cache->tapsValid = cache->mirrorsValid = 0;
    }
    lastTone = -1.0f;
    rampsReady = false;
    lastCall.settled = false;
    lastTimeModulationBase = 0.0f;
    timeChangePending = false;
    timeCrossfade.setCurrentAndTargetValue (0.0f);
    std::fill (std::begin (levelCache), std::end (levelCache), 0.0f);
    normTapCount = -1;
    appliedTapCount = -1;
    activeTaps = 0;
    soundingTaps = 0;
    std::fill (std::begin (panFlipCopy), std::end (panFlipCopy), false);
}

void EchoEngine::holdLastWetAndClear()
{
    heldWet[0] = lastWet[0];
    heldWet[1] = lastWet[1];
    holdFade.setCurrentAndTargetValue (1.0f);
    holdFade.setTargetValue (0.0f);
    clear();
}

//==============================================================================
void EchoEngine::process (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, const quillet::EngineParameters& snapshot)
{
    // Feedback and filter states decay towards zero: keep them out of slow denormal arithmetic
    // whoever calls us.
    const juce::ScopedNoDenormals noDenormals;

    const auto channels = juce::jmin (buffer.getNumChannels(), 2);
    const auto length = buffer.getNumSamples();
    const auto start = juce::jlimit (0, length, startSample);
    const auto count = juce::jlimit (0, length - start, numSamples);

    if (channels < 1 || count < 1)
        return;

    CallState call {};
    call.stereo = channels > 1;
    call.left = buffer.getWritePointer (0);
    call.right = call.stereo ? buffer.getWritePointer (1) : nullptr;

    delay.requestCapacity (getReach (snapshot, sampleRate), nonRealtime);
    call.usable = delay.getUsableFrames();
    ringLength = delay.getRingLength();

    const auto onOffTarget = snapshot.effectOn && call.usable > 0 ? 1.0f : 0.0f;

    if (! onOffReady)
    {
        onOffRamp.setCurrentAndTargetValue (onOffTarget);
        onOffReady = true;
    }
    else
    {
        onOffRamp.setTargetValue (onOffTarget);
    }

    if (call.usable == 0 || (! onOffRamp.isSmoothing() && onOffRamp.getCurrentValue() <= 0.0f))
        return;

    beginCall (snapshot, call);

    // Once nothing moves any more (every ramp idle, no crossfade, no glide, no level or pan
    // change), the control values stay as they are for the rest of the call: the control
    // work is skipped, and runs of samples go a stage at a time. While only a crossfade
    // moves, runs go a stage at a time too, with the crossfade's values worked out first.
    SampleControls controls;
    bool settled = false, onlyCrossfade = false;

    // A call that finds every control where a settled call left it goes a stage at a time from
    // its first sample: that sample's control step (the first of a call refreshes every level)
    // would change nothing.
    if (lastCall.settled && controlsSettled (call) && call.processed == lastCall.processed && call.n == normTapCount)
    {
        controls = lastCall.controls;
        settled = true;
    }

    for (int k = 0; k < count; ++k)
    {
        const auto pos = start + k;

        if ((writePosition & tamsel::DelayHistory<1>::pageMask) == 0)
            delay.mapPage (writePosition >> tamsel::DelayHistory<1>::pageShift);

        if ((settled || onlyCrossfade) && stagedRuns && count - k >= echo::minStagedRun)
        {
            // Never across the next page boundary of the write position: it maps a page first.
            auto runLength = juce::jmin (count - k, echo::maxStagedRun,
                                         tamsel::DelayHistory<1>::pageFrames - (writePosition & tamsel::DelayHistory<1>::pageMask));

            // The crossfade's last step ends it: that sample takes the sample-by-sample road.
            if (onlyCrossfade)
                runLength = juce::jmin (runLength, timeCrossfade.getStepsLeft() - 1);

            if (runLength >= echo::minStagedRun && canRunStaged (controls, call, runLength, onlyCrossfade))
            {
                processStagedRun (controls, call, pos, runLength, onlyCrossfade);
                k += runLength - 1;
                continue;
            }
        }

        if (! settled)
        {
            settled = advanceControls (controls, call, snapshot, k == 0);
            onlyCrossfade = ! settled && onlyCrossfadeMoves (call);
        }

        if (! processSample (pos, controls, call))
            return;
    }

    lastCall = { settled && stagedRuns, call.processed, controls };
}

void EchoEngine::beginCall (const quillet::EngineParameters& snapshot, CallState& call, bool grouped, bool levelsAsBefore) noexcept
{
    const auto t = juce::jlimit (0.001f, 32.0f, echo::finiteOr (snapshot.time, 1.0f));
    const auto tone = juce::jlimit (0.0f, 1.0f, echo::finiteOr (snapshot.tone, 0.68f));
    const auto mix = juce::jlimit (0.0f, 1.0f, echo::finiteOr (snapshot.mix, 0.36f));
    const auto swing = juce::jlimit (0.0f, 1.0f, echo::finiteOr (snapshot.swing, 0.0f));
    const auto ducking = juce::jlimit (0.0f, 1.0f, echo::finiteOr (snapshot.ducking, 0.0f));
    const auto tail = juce::jlimit (0.0f, 0.85f, echo::finiteOr (snapshot.tail, 0.0f));
    const auto n = juce::jlimit (1, quillet::numTaps, snapshot.tapCount);
    const auto timeModulationBase = echo::finiteOr (snapshot.timeModulationBase, 0.0f);
    call.n = n;
    call.modulated = timeModulationBase > 0.0f;

    // The first call after a reset jumps every ramp to its value; later calls glide.
    const auto jump = ! rampsReady;
    grouped = grouped && ! jump;

    // Level inputs as the last call gave them aim every ramp where it already points: the
    // 64 clamps and targets are left out (a target set again to itself changes nothing). The
    // block routine says so of the sub-blocks whose levels no LFO moves; others are compared.
    const auto levelsChanged = jump || (! levelsAsBefore && (n != appliedTapCount
                               || std::memcmp (appliedLevels, snapshot.tapLevels, sizeof (appliedLevels)) != 0));
    jassert (! levelsAsBefore || jump || (n == appliedTapCount && std::memcmp (appliedLevels, snapshot.tapLevels, sizeof (appliedLevels)) == 0));
    float levelTargets[quillet::numTaps];

    if (levelsChanged)
    {
        // The grouped aims compare with the levels applied last, so they come before the copy.
        if (grouped)
            aimLevelGroups (snapshot, n);
        else
            for (int i = 0; i < quillet::numTaps; ++i)
                levelTargets[i] = i < n ? juce::jlimit (0.0f, 1.0f, echo::finiteOr (snapshot.tapLevels[i], 0.0f)) : 0.0f;

        std::memcpy (appliedLevels, snapshot.tapLevels, sizeof (appliedLevels));
        appliedTapCount = n;
    }
    const auto setRamp = [jump] (auto& ramp, float value)
    {
        if (jump)
            ramp.setCurrentAndTargetValue (value);
        else
            ramp.setTargetValue (value);
    };

    setRamp (toneRamp, tone);
    setRamp (mixRamp, mix);
    setRamp (tailRamp, tail);
    setRamp (pingPongRamp, snapshot.pingPong ? 1.0f : 0.0f);
    setRamp (pendulumRamp, snapshot.pendulum ? 1.0f : 0.0f);
    setRamp (swingRamp, swing);
    setRamp (duckingRamp, ducking);
    setRamp (tapCountRamp, (float) n);

    if (jump)
    {
        currentTime = targetTime = (double) t;

        int sounding = 0;

        for (int i = 0; i < quillet::numTaps; ++i)
        {
            tapLevelRamps.setCurrentAndTargetValue (i, levelTargets[i]);
            const auto odd = (sounding & 1) != 0;
            panSideRamps.setCurrentAndTargetValue (i, snapshot.panFlips[i] != odd ? 1.0f : 0.0f);

            if (i < n && levelTargets[i] > echo::silentLevel)
                ++sounding;
        }

        panRampsMoving = false;
        movingLevels = movingPans = 0;
        rampsReady = true;
    }
    else
    {
        timeChangePending = timeChangePending
                            || (call.modulated ? timeModulationBase != lastTimeModulationBase
                                               : ((double) t != targetTime || lastTimeModulationBase > 0.0f));
        targetTime = (double) t;

        if (levelsChanged && ! grouped)
        {
            for (int i = 0; i < quillet::numTaps; ++i)
            {
                tapLevelRamps.setTargetValue (i, levelTargets[i]);

                if (tapLevelRamps.isSmoothing (i))
                    movingLevels |= uint64_t { 1 } << i;
            }
        }
    }

    lastTimeModulationBase = timeModulationBase;

    call.panChanged = ! std::equal (std::begin (panFlipCopy), std::end (panFlipCopy), std::begin (snapshot.panFlips));
    std::copy (std::begin (snapshot.panFlips), std::end (snapshot.panFlips), std::begin (panFlipCopy));

    // Taps above the count keep being processed while they fade out.
    int processed = quillet::numTaps;

    if (grouped)
    {
        // The highest tap that is below the count, or has a level, or moves, is the last one processed.
        const auto kept = ~(~echo::tapsBelow (n) & kernels->zeroLanes (levelCache) & ~movingLevels & ~movingPans);
        processed = kept == 0 ? 0 : 64 - __builtin_clzll (kept);
    }

    while (processed > 0 && processed - 1 >= n && levelCache[processed - 1] == 0.0f
           && ! tapLevelRamps.isSmoothing (processed - 1) && ! panSideRamps.isSmoothing (processed - 1))
        --processed;

    call.processed = processed;
    call.levelRampsMoving = (movingLevels & echo::tapsBelow (processed)) != 0;
}
