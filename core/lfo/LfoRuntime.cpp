#include "lfo/LfoRuntime.h"

#include "lfo/LfoStepTables.h"

void LfoRuntime::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
}

void LfoRuntime::reset (int lfoIndex) noexcept
{
    std::fill (std::begin (steps), std::end (steps), 0.0f);
    loopStart = 0;
    loopEnd = LfoWaveform::numPoints - 1;
    samplesLeft = 0;
    stepsMode = false;
    phase = increment = 0.0;
    value = valueStep = output = outputStep = 0.0f;
    randomState = quillet::LfoStepTable::forLfo (lfoIndex).seed;
    stepsVersion = 0;
}

void LfoRuntime::randomizeSteps() noexcept
{
    auto x = randomState;

    auto next = [&x]
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
    };

    int index[8];
    float values[8];

    for (int k = 0; k < 8; ++k)
    {
        index[k] = k;
        next();
        values[k] = quillet::LfoStepTable::stepValue (x);
    }

    for (int j = 7; j >= 1; --j)
    {
        next();
        std::swap (index[j], index[x % (juce::uint32) (j + 1)]);
    }

    randomState = x;
    values[index[0]] = values[index[1]] = 1.0f;
    values[index[2]] = values[index[3]] = -1.0f;

    for (int i = 0; i < LfoWaveform::numPoints; ++i)
        steps[i] = values[i / 16];

    ++stepsVersion;
}

void LfoRuntime::startSilentSegment (int newLoopStart, int newLoopEnd, bool inStepsMode, double rateHz) noexcept
{
    if (inStepsMode && ! stepsMode)
        randomizeSteps();

    stepsMode = inStepsMode;
    loopStart = juce::jlimit (0, LfoWaveform::numPoints - 2, newLoopStart);
    loopEnd = juce::jlimit (loopStart + 1, LfoWaveform::numPoints - 1, newLoopEnd);
    increment = juce::jlimit (0.001, 100.0, rateHz) / sampleRate;
    samplesLeft = segmentLength;
}

void LfoRuntime::startSegment (const float* points, int newLoopStart, int newLoopEnd, bool inStepsMode,
                               double rateHz, float amount) noexcept
{
    startSilentSegment (newLoopStart, newLoopEnd, inStepsMode, rateHz);

    const auto* table = stepsMode ? steps : points;

    const auto ahead = phase + segmentLength * increment;
    const auto now = LfoWaveform::lookup (table, loopStart, loopEnd, phase);
    const auto later = LfoWaveform::lookup (table, loopStart, loopEnd, ahead - std::floor (ahead));

    value = now;
    valueStep = (later - now) * 0.125f;

    const auto a = juce::jlimit (-1.0f, 1.0f, amount);
    output = juce::jlimit (-1.0f, 1.0f, a * now);
    outputStep = (juce::jlimit (-1.0f, 1.0f, a * later) - output) * 0.125f;
    samplesLeft = segmentLength;
}

void LfoRuntime::advance (int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        value += valueStep;
        output += outputStep;
        phase += increment;

        if (phase >= 1.0)
        {
            phase -= 1.0;

            if (stepsMode)
                randomizeSteps();
        }

        --samplesLeft;
    }
}

void LfoRuntime::advancePhase (int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        phase += increment;

        if (phase >= 1.0)
        {
            phase -= 1.0;

            if (stepsMode)
                randomizeSteps();
        }
    }

    samplesLeft -= numSamples;
}
