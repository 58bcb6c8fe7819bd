#include "lfo/LfoRuntime.h"

#include "lfo/LfoStepTables.h"

#include <cstring>

namespace
{
    constexpr std::uint64_t mantissaBits = (std::uint64_t { 1 } << 52) - 1;

    /** How many samples of phase += increment leave the phase inside its binade, and by how
        much each one raises its bit pattern; 0 samples when the next one must be taken as written.

        Within a binade [2^e, 2^(e+1)) every double is a whole number k of the binade's ulp, and
        phase + increment is k + d ulps rounded to a whole number: k + floor (d), or one more
        when the fraction of d is above one half. Each sample so adds the same whole number to
        k, whose low 52 bits are the phase's mantissa, until k would leave the binade. A fraction
        of exactly one half rounds to the even neighbour: from an even k that is the same step
        every time too, from an odd k it is not, and that sample is taken as written.
    */
    int samplesWithinBinade (double phase, double increment, int wanted, std::uint64_t& bits, std::uint64_t& step) noexcept
    {
        // Only phases inside 0..1 (the wrap lies at the top of the last binade) and positive increments.
        if (! (phase > 0.0 && phase < 1.0 && increment > 0.0))
            return 0;

        std::memcpy (&bits, &phase, sizeof (bits));
        const auto biasedExponent = (int) (bits >> 52);

        if (biasedExponent < 53)
            return 0;

        // The increment in ulps of the binade: a power-of-two scaling, so exact.
        const auto ulpsScale = (std::uint64_t) (2098 - biasedExponent) << 52;
        double scale;
        std::memcpy (&scale, &ulpsScale, sizeof (scale));
        const auto ulps = increment * scale;

        if (! (ulps < 4503599627370496.0))   // 2^52: one sample leaves the binade anyway
            return 0;

        const auto whole = (std::uint64_t) ulps;
        const auto fraction = ulps - (double) whole;
        const auto mantissa = bits & mantissaBits;

        if (fraction == 0.5)
        {
            if ((mantissa & 1) != 0)
                return 0;

            step = whole + (whole & 1);
        }
        else
        {
            step = whole + (fraction > 0.5 ? 1 : 0);
        }

        // Too small an increment to move the phase at all: it stays put for good.
        if (step == 0)
            return wanted;

        // Most runs stay in their binade, which a product shows without a division (exactly,
        // for up to 2^11 samples of at most 2^52 ulps).
        const auto space = mantissaBits - mantissa;

        if (wanted <= 2048 && step * (std::uint64_t) wanted <= space)
            return wanted;

        return (int) juce::jmin ((std::uint64_t) wanted, space / step);
    }
}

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
    samplesLeft = segmentLength;

    // The rate seldom changes: the division is made again only when it or the sample rate does.
    if (rateHz != incrementRate || sampleRate != incrementSampleRate)
    {
        incrementRate = rateHz;
        incrementSampleRate = sampleRate;
        rateIncrement = juce::jlimit (0.001, 100.0, rateHz) / sampleRate;
    }

    increment = rateIncrement;
}

void LfoRuntime::startSegment (const float* points, int newLoopStart, int newLoopEnd, bool inStepsMode,
                               double rateHz, float amount) noexcept
{
    startSilentSegment (newLoopStart, newLoopEnd, inStepsMode, rateHz);

    const auto* table = stepsMode ? steps : points;

    const auto ahead = phase + segmentLength * increment;
    const auto now = LfoWaveform::lookup (table, loopStart, loopEnd, phase);
    const auto later = LfoWaveform::lookup (table, loopStart, loopEnd, ahead - LfoWaveform::floorOf (ahead));

    value = now;
    valueStep = (later - now) * 0.125f;

    const auto a = juce::jlimit (-1.0f, 1.0f, amount);
    output = juce::jlimit (-1.0f, 1.0f, a * now);
    outputStep = (juce::jlimit (-1.0f, 1.0f, a * later) - output) * 0.125f;
    samplesLeft = segmentLength;
}

void LfoRuntime::advance (int numSamples) noexcept
{
    // A segment's few samples, value, output and phase side by side, in locals: the re-roll
    // call at a wrap would otherwise keep them in memory.
    auto v = value, o = output;
    auto p = phase;

    for (int i = 0; i < numSamples; ++i)
    {
        v += valueStep;
        o += outputStep;
        stepPhase (p);
    }

    value = v;
    output = o;
    phase = p;
    samplesLeft -= numSamples;
}

void LfoRuntime::advancePhase (int numSamples) noexcept
{
    samplesLeft -= numSamples;
    auto p = phase;

    while (numSamples > 0)
    {
        // A segment's few samples are quickest taken as written; longer runs go a binade at a time.
        if (numSamples > segmentLength)
        {
            std::uint64_t bits = 0, step = 0;

            if (const auto run = samplesWithinBinade (p, increment, numSamples, bits, step); run > 0)
            {
                bits += step * (std::uint64_t) run;
                std::memcpy (&p, &bits, sizeof (p));
                numSamples -= run;
                continue;
            }
        }

        // Into the next binade, a tie from an odd pattern, a wrap, or a short run: one sample as written.
        stepPhase (p);
        --numSamples;
    }

    phase = p;
}
