// How the LFOs' outputs move the echo controls: a snapshot of the parameters goes in,
// the same snapshot offset by every LFO aimed at each destination comes out.

#include "processor/QuilletProcessor.h"

#include "params/LfoDestinations.h"
#include "params/NoteValues.h"

namespace
{
    using Destinations = quillet::LfoDestinations;
    constexpr float modulationThreshold = 1.0e-5f;
    constexpr float scanHalfWidth = 0.14f;

    float plainOf (const vornel::VornelParameterFloat& parameter, float normalised)
    {
        const auto& range = parameter.getNormalisableRange();
        return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
    }

    bool isValidDestination (int d) noexcept { return d >= 0 && d < Destinations::count; }

    /** The raised-cosine window an LFO on "Taps" sweeps across the pattern: 1 at the
        LFO's position, falling to 0 at 0.14 pattern lengths either side. */
    float scanBump (int tap, int tapCount, float lfoValue)
    {
        if (tap >= tapCount)
            return 0.0f;

        const auto centre = juce::jlimit (-scanHalfWidth, 1.0f + scanHalfWidth, lfoValue * 0.5f + 0.5f);
        const auto position = tapCount == 1 ? 0.5f : (float) tap / (float) (tapCount - 1);
        const auto distance = std::abs (position - centre);

        if (distance >= scanHalfWidth)
            return 0.0f;

        return (std::cos (distance * juce::MathConstants<float>::pi / scanHalfWidth) + 1.0f) * 0.5f;
    }

    /** Positive scans raise a tap towards full level, negative ones lower it towards 0. */
    float scannedLevel (float level, float scan)
    {
        level = juce::jmax (level, 0.0f);

        if (scan < -1.0f)
            return 0.0f;

        if (scan >= 0.0f)
            return level + (juce::jmax (1.0f, level) - level) * juce::jmin (scan, 1.0f);

        return (scan + 1.0f) * level;
    }
}

quillet::EngineParameters QuilletProcessor::applyModulation (quillet::EngineParameters p, int maxTaps,
                                                             const float* outputs, const float* values,
                                                             const float* amounts, const int* destinations) const
{
    float sums[Destinations::count] {};
    bool tapsScan = false;

    for (int k = 0; k < numLfos; ++k)
    {
        const auto d = destinations[k];

        if (! isValidDestination (d))
            continue;

        sums[d] += outputs[k];
        tapsScan = tapsScan || (d == Destinations::taps && amounts[k] != 0.0f);

        // Tells the engine to glide the time rather than crossfade while only the LFO moves it.
        if (d == Destinations::echoTime && std::abs (amounts[k]) > modulationThreshold)
            p.timeModulationBase = p.time;
    }

    auto m = [&sums] (int d) { return juce::jlimit (-1.0f, 1.0f, sums[d]); };

    // A zero offset keeps the parameter's own value, so an idle LFO changes nothing at all.
    if (const auto offset = m (Destinations::echoTime); offset != 0.0f)
    {
        const auto t = juce::jlimit (0.0f, 1.0f, echoTime->getValue() + offset);

        if (echoSync->isOn())
            p.time = (float) (quillet::NoteValues::beats (quillet::NoteValues::indexForNormalised (t)) * 60.0 / publishedTempo.load());
        else
            p.time = plainOf (*echoTime, t);
    }

    p.tone = juce::jlimit (0.0f, 1.0f, p.tone + m (Destinations::echoTone));
    p.mix = juce::jlimit (0.0f, 1.0f, p.mix + m (Destinations::echoMix));
    p.swing = juce::jlimit (0.0f, 1.0f, p.swing + m (Destinations::echoSwing));
    p.ducking = juce::jlimit (0.0f, 1.0f, p.ducking + m (Destinations::echoDucking));

    if (const auto offset = m (Destinations::echoTail); offset != 0.0f)
        p.tail = plainOf (*echoTail, echoTail->getValue() + offset);

    p.tapCount = modulateTapCount (p.tapCount, maxTaps, sums[Destinations::endPoint]);

    if (tapsScan)
    {
        // Each window covers a few taps; outside it the bump is 0, whose product adds
        // nothing, so only the taps within a tap of the window's edges are worked out.
        int firstNear[numLfos], lastNear[numLfos];

        for (int k = 0; k < numLfos; ++k)
        {
            firstNear[k] = 0;
            lastNear[k] = -1;

            if (destinations[k] != Destinations::taps)
                continue;

            // A single tap sits at the middle, which every window position may reach.
            if (p.tapCount == 1)
            {
                firstNear[k] = lastNear[k] = 0;
                continue;
            }

            const auto span = (float) (p.tapCount - 1);
            const auto centre = juce::jlimit (-scanHalfWidth, 1.0f + scanHalfWidth, values[k] * 0.5f + 0.5f);
            firstNear[k] = juce::jmax (0, (int) std::floor ((centre - scanHalfWidth) * span) - 1);
            lastNear[k] = juce::jmin (numTaps - 1, (int) std::ceil ((centre + scanHalfWidth) * span) + 1);
        }

        for (int i = 0; i < numTaps; ++i)
        {
            float scan = 0.0f;

            for (int k = 0; k < numLfos; ++k)
                if (destinations[k] == Destinations::taps)
                    scan += (i >= firstNear[k] && i <= lastNear[k] ? scanBump (i, p.tapCount, values[k]) : 0.0f) * amounts[k];

            const auto level = scannedLevel (p.tapLevels[i], scan);
            p.tapLevels[i] = juce::jlimit (0.0f, 1.0f, level + m (Destinations::firstTap + i));
        }
    }
    else
    {
        for (int k = 0; k < numLfos; ++k)
        {
            const auto d = destinations[k];

            if (d < Destinations::firstTap || d >= Destinations::endPoint)
                continue;

            bool earlier = false;
            for (int j = 0; j < k; ++j)
                earlier = earlier || destinations[j] == d;

            if (! earlier)
                p.tapLevels[d - Destinations::firstTap] = juce::jlimit (0.0f, 1.0f, p.tapLevels[d - Destinations::firstTap] + m (d));
        }
    }

    return p;
}

//==============================================================================
namespace
{
    bool isActive (const LfoBlock& lfo)
    {
        return lfo.enabled->isOn() && std::abs (lfo.amount->getValue() - 0.5f) > modulationThreshold;
    }
}

quillet::EngineParameters QuilletProcessor::getModulatedEngineParameters() const
{
    float outputs[numLfos], values[numLfos], amounts[numLfos];
    int destinations[numLfos];

    for (int k = 0; k < numLfos; ++k)
    {
        const auto& lfo = lfos[k];
        const auto active = isActive (lfo);
        outputs[k] = active ? lfo.displayOutput.load (std::memory_order_relaxed) : 0.0f;
        values[k] = lfo.displayValue.load (std::memory_order_relaxed);
        amounts[k] = active ? 2.0f * lfo.amount->getValue() - 1.0f : 0.0f;
        destinations[k] = lfo.destination->getIndex();
    }

    const auto maxTaps = getTapCount();
    return applyModulation (getEngineParameters (maxTaps), maxTaps, outputs, values, amounts, destinations);
}

float QuilletProcessor::getModulatedValue (int destination, float base) const
{
    float sum = 0.0f;

    for (const auto& lfo : lfos)
        if (isActive (lfo) && lfo.destination->getIndex() == destination)
            sum += lfo.displayOutput.load (std::memory_order_relaxed);

    return juce::jlimit (0.0f, 1.0f, juce::jlimit (-1.0f, 1.0f, sum) + base);
}

bool QuilletProcessor::isDestinationModulated (int destination) const
{
    for (const auto& lfo : lfos)
        if (isActive (lfo) && lfo.destination->getIndex() == destination)
            return true;

    return false;
}
