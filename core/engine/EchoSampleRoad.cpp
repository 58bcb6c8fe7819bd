// The sample-by-sample road: every ramp stepped once per sample, the feedback written,
// every sounding tap read and the output mixed. Every other road gives the same samples.

#include "engine/EchoDelayReads.h"

#include <climits>

float EchoEngine::stepTime (const CallState& call) noexcept
{
    // Echo time: a jump crossfades between the old and new reads; while an LFO moves it, it glides.
    if (! timeCrossfade.isSmoothing())
    {
        if (timeChangePending)
        {
            timeChangePending = false;

            if (currentTime != targetTime)
            {
                crossfadeTime = targetTime;
                timeCrossfade.setCurrentAndTargetValue (0.0f);
                timeCrossfade.setTargetValue (1.0f);
            }
        }
        else if (call.modulated)
        {
            if (std::abs (targetTime - currentTime) * sampleRate <= 0.0001)
                currentTime = targetTime;
            else
                currentTime += juce::jlimit (-glideLimit, glideLimit, (targetTime - currentTime) * glideCoefficient);
        }
    }

    if (timeCrossfade.isSmoothing())
    {
        const auto v = timeCrossfade.getNextValue();

        if (v == 1.0f)
            currentTime = crossfadeTime;
        else
            return v;
    }

    return 0.0f;
}

float EchoEngine::stepTimeAndRamps (SampleControls& c, const CallState& call) noexcept
{
    c.crossfade = stepTime (call);
    c.tapCount = tapCountRamp.getNextValue();
    c.timeFrames = juce::jmax (1.0f, (float) (sampleRate * currentTime));
    c.newFrames = c.crossfade > 0.0f ? juce::jmax (1.0f, (float) (sampleRate * crossfadeTime)) : 0.0f;
    const auto tone = toneRamp.getNextValue();
    c.mix = mixRamp.getNextValue();
    c.tail = tailRamp.getNextValue();
    c.swing = swingRamp.getNextValue();
    c.ducking = duckingRamp.getNextValue();
    c.pingPong = pingPongRamp.getNextValue();
    c.pendulum = pendulumRamp.getNextValue();
    return tone;
}

void EchoEngine::followTone (float tone) noexcept
{
    if (tone != lastTone)
    {
        const auto fc = juce::jmin (0.45f * (float) sampleRate, 700.0f * std::pow (34.285713f, tone));
        toneCoefficient = 1.0f - std::exp (-6.2831855f * fc / (float) sampleRate);
        lastTone = tone;
    }
}

bool EchoEngine::advanceControls (SampleControls& c, CallState& call, const quillet::EngineParameters& snapshot, bool firstSample) noexcept
{
    followTone (stepTimeAndRamps (c, call));

    if (firstSample || call.levelRampsMoving)
    {
        const auto processedTaps = echo::tapsBelow (call.processed);
        auto sounding = soundingTaps, nonZero = nonZeroLevels;

        // On the first sample every processed tap's cache is refreshed; after that only the
        // ramps that count down can change one. The moving ones step together; one that
        // stands still gives its target, which is where it stands.
        const auto stepped = movingLevels & processedTaps;
        const auto still = tapLevelRamps.advance (stepped);
        movingLevels = (movingLevels & ~stepped) | still;

        if (firstSample)
            sounding = nonZero = 0;

        const auto refreshed = firstSample ? processedTaps : stepped;
        const auto changed = refreshLevels (refreshed, sounding, nonZero);

        soundingTaps = sounding &= processedTaps;
        nonZeroLevels = nonZero &= processedTaps;
        const auto bits = sounding & echo::tapsBelow (call.n);

        if (changed || call.n != normTapCount)
        {
            // Taps whose level is 0 add nothing to the sum: adding their +0 changes no bit.
            // A block run works the sums out afterwards, several samples at a time.
            if (! normDeferred)
            {
                float sum = 0.0f;

                for (auto levels = nonZero; levels != 0; levels &= levels - 1)
                {
                    const auto i = __builtin_ctzll (levels);
                    sum += levelCache[i] * levelCache[i];
                }

                levelNorm = 1.0f / juce::jmax (1.0f, std::sqrt (sum));
            }

            normTapCount = call.n;
        }

        if (call.panChanged || bits != activeTaps)
        {
            updatePanTargets (snapshot, bits, call.processed);

            activeTaps = bits;
            call.panChanged = false;
        }
    }
    else if (call.panChanged)
    {
        updatePanTargets (snapshot, activeTaps, call.processed);

        call.panChanged = false;
    }

    c.onOff = onOffRamp.getNextValue();
    c.hold = holdFade.getNextValue();

    if (panRampsMoving)
    {
        const auto stepped = movingPans & echo::tapsBelow (call.processed);
        const auto still = panSideRamps.advance (stepped);
        movingPans = (movingPans & ~stepped) | still;
        panRampsMoving = still != 0;
    }

    return controlsSettled (call);
}

bool EchoEngine::refreshLevels (uint64_t taps, uint64_t& sounding, uint64_t& nonZero) noexcept
{
    // The caches of the taps among `taps` take their ramps' values, four taps at a time.
    const auto* values = tapLevelRamps.getCurrentValues();
    bool changed = false;

    for (int g = 0; g < quillet::numTaps / 4; ++g)
    {
        const auto bits = (int) ((taps >> (4 * g)) & 15);

        if (bits == 0)
            continue;

        const auto lanes = (uint64_t) bits << (4 * g);
       #if defined (__SSE2__)
        const auto chosen = _mm_castsi128_ps (EchoRampBank::laneMask (bits));
        const auto v = _mm_load_ps (values + 4 * g), old = _mm_load_ps (levelCache + 4 * g);
        changed = changed || (_mm_movemask_ps (_mm_and_ps (chosen, _mm_cmpneq_ps (v, old))) != 0);
        _mm_store_ps (levelCache + 4 * g, _mm_or_ps (_mm_and_ps (chosen, v), _mm_andnot_ps (chosen, old)));
        const auto loud = (uint64_t) (unsigned) _mm_movemask_ps (_mm_cmpgt_ps (v, _mm_set1_ps (echo::silentLevel)));
        const auto someLevel = (uint64_t) (unsigned) _mm_movemask_ps (_mm_cmpneq_ps (v, _mm_setzero_ps()));
        sounding = (sounding & ~lanes) | ((loud << (4 * g)) & lanes);
        nonZero = (nonZero & ~lanes) | ((someLevel << (4 * g)) & lanes);
       #else
        for (auto left = lanes; left != 0; left &= left - 1)
        {
            const auto i = __builtin_ctzll (left);
            const auto bit = uint64_t { 1 } << i;
            const auto v = values[i];
            changed = changed || v != levelCache[i];
            levelCache[i] = v;
            sounding = v > echo::silentLevel ? (sounding | bit) : (sounding & ~bit);
            nonZero = v != 0.0f ? (nonZero | bit) : (nonZero & ~bit);
        }
       #endif
    }

    return changed;
}

bool EchoEngine::controlsSettled (const CallState& call) const noexcept
{
    return ! timeChangePending && ! timeCrossfade.isSmoothing() && (! call.modulated || currentTime == targetTime)
           && onlyCrossfadeMoves (call);
}

bool EchoEngine::onlyCrossfadeMoves (const CallState& call) const noexcept
{
    return ! call.levelRampsMoving && ! panRampsMoving && ! call.panChanged
           && ! tapCountRamp.isSmoothing() && ! toneRamp.isSmoothing() && ! mixRamp.isSmoothing()
           && ! tailRamp.isSmoothing() && ! swingRamp.isSmoothing() && ! duckingRamp.isSmoothing()
           && ! pingPongRamp.isSmoothing() && ! pendulumRamp.isSmoothing()
           && ! onOffRamp.isSmoothing() && ! holdFade.isSmoothing();
}

void EchoEngine::updatePanTargets (const quillet::EngineParameters& snapshot, uint64_t bits, int& processed) noexcept
{
    // Without flips the sounding taps alternate left, right, left...; silent taps do not count.
    for (int i = 0; i < quillet::numTaps; ++i)
    {
        const auto odd = (echo::countBitsBelow (bits, i) & 1) != 0;
        panSideRamps.setTargetValue (i, snapshot.panFlips[i] != odd ? 1.0f : 0.0f);

        if (panSideRamps.isSmoothing (i))
        {
            movingPans |= uint64_t { 1 } << i;
            panRampsMoving = true;
            processed = juce::jmax (processed, i + 1);
        }
    }
}

bool EchoEngine::processSample (int pos, const SampleControls& c, const CallState& call) noexcept
{
    const auto stereo = call.stereo;
    const auto x = c.crossfade, T = c.tail, p = c.pendulum;
    const auto inL = echo::sanitise (call.left[pos]);
    const auto inR = stereo ? echo::sanitise (call.right[pos]) : inL;

    // Ducking keyed by the dry input.
    const auto peak = juce::jmax (std::abs (inL), std::abs (inR));
    echo::followDucking (duckEnvelope, peak, duckAttack, duckRelease);
    const auto duckGain = c.ducking != 0.0f ? echo::duckingGain (duckEnvelope, c.ducking) : 1.0f;

    const auto pattern = c.timeFrames * c.tapCount * 0.25f;
    const auto newPattern = c.newFrames * c.tapCount * 0.25f;

    // Feedback: one pattern back, or two with the pendulum.
    const ReadContext here { writePosition, writtenFrames };
    Frame once, twice;

    if (T > 0.0f)
        readFeedback (here, pattern, newPattern, x, p, stereo, once, twice);

    {
        auto* frame = delay.getWritableFrame (writePosition);
        frame[0] = echo::feedbackSample (inL, once.left, twice.left, T, p);
        frame[1] = echo::feedbackSample (inR, once.right, twice.right, T, p);
    }

    // Tap positions come from the caches, which recompute only when time, swing or tap count move.
    const auto mirrored = p > 0.0f && T > 0.0f;
    layoutTaps (layout, c.timeFrames, c.swing, c.tapCount, soundingTaps, mirrored);

    if (x > 0.0f)
        layoutTaps (crossfadeLayout, c.newFrames, c.swing, c.tapCount, soundingTaps, mirrored);

    const TapContext context { x, T, p, stereo ? c.pingPong : 0.0f, levelNorm, stereo, c.pingPong >= 0.5f && stereo };
    float wetL = 0.0f, wetR = 0.0f;

    if (mirrored)
    {
        if (x > 0.0f) sumTaps<true, true> (context, wetL, wetR);
        else          sumTaps<false, true> (context, wetL, wetR);
    }
    else
    {
        if (x > 0.0f) sumTaps<true, false> (context, wetL, wetR);
        else          sumTaps<false, false> (context, wetL, wetR);
    }

    echo::toneStep (toneState[0], wetL, levelNorm, toneCoefficient);
    echo::toneStep (toneState[1], wetR, levelNorm, toneCoefficient);

    // Mix: the dry signal passes at full level while the wet path is off.
    const auto gains = echo::mixGains (c.mix);
    const auto wetGain = gains.wet * duckGain;
    call.left[pos] = echo::outputSample (inL, c.onOff, gains.dry, wetGain, toneState[0], c.hold, heldWet[0], lastWet[0]);

    if (stereo)
        call.right[pos] = echo::outputSample (inR, c.onOff, gains.dry, wetGain, toneState[1], c.hold, heldWet[1], lastWet[1]);

    if (++writePosition == ringLength)
        writePosition = 0;

    // The silence bound holds only while the tap distances stand still.
    const auto limit = x == 0.0f && ! tapCountRamp.isSmoothing() && peak == 0.0f
                           ? echo::silenceLimit (call.n, c.timeFrames, T, p, pattern)
                           : INT_MAX;
    echo::growLine (writtenFrames, silentFrames, peak, call.usable, limit);

    if (! onOffRamp.isSmoothing() && onOffRamp.getCurrentValue() <= 0.0f)
    {
        reset();
        return false;
    }

    return true;
}
