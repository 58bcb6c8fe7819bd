#include "lfo/ModulationPlan.h"

#include "lfo/ScanWindow.h"

#include "params/LfoDestinations.h"
#include "params/NoteValues.h"
#include "params/VornelParameterFloat.h"

namespace
{
    using Destinations = quillet::LfoDestinations;
    constexpr float modulationThreshold = 1.0e-5f;
    constexpr float scanHalfWidth = quillet::scan::halfWidth;

    bool isValidDestination (int d) noexcept { return d >= 0 && d < Destinations::count; }
    bool isTapDestination (int d) noexcept { return d >= Destinations::firstTap && d < Destinations::endPoint; }

    float clampOffset (float sum) noexcept { return juce::jlimit (-1.0f, 1.0f, sum); }

    /** Where a tap lies along the pattern, 0..1; a single tap sits at the middle. */
    float positionOf (int tap, int tapCount) noexcept
    {
        return tapCount == 1 ? 0.5f : (float) tap / (float) (tapCount - 1);
    }

}

int ModulationPlan::modulateTapCount (int count, int maximum, float modulation)
{
    const auto m = juce::jlimit (-1.0f, 1.0f, modulation);
    return juce::jlimit (1, juce::jmax (1, maximum), juce::roundToInt ((float) count + (float) (maximum - 1) * m));
}

void ModulationPlan::prepare (const quillet::EngineParameters& snapshot, int maximumTaps, const float* lfoAmounts,
                              const int* lfoDestinations, const Sources& parameterSources) noexcept
{
    base = snapshot;
    sources = parameterSources;
    maxTaps = maximumTaps;
    tapsScan = false;
    levelsMove = false;

    for (int k = 0; k < numLfos; ++k)
    {
        const auto d = lfoDestinations[k];
        amounts[k] = lfoAmounts[k];
        destinations[k] = d;
        group[k] = -1;

        if (! isValidDestination (d))
            continue;

        for (int j = 0; j <= k && group[k] < 0; ++j)
            if (destinations[j] == d)
                group[k] = j;

        tapsScan = tapsScan || (d == Destinations::taps && amounts[k] != 0.0f);
        levelsMove = levelsMove || tapsScan || isTapDestination (d) || d == Destinations::endPoint;

        // Tells the engine to glide the time rather than crossfade while only the LFO moves it.
        if (d == Destinations::echoTime && std::abs (amounts[k]) > modulationThreshold)
            base.timeModulationBase = base.time;
    }

    // The snapshot as offsets of 0 leave it, by the same arithmetic (a level of -0 comes out
    // +0, as it does there): what every control that no LFO is aimed at keeps for the whole
    // block. A zero offset keeps the echo time and the tail as they are.
    unmoved = base;
    unmoved.tone = juce::jlimit (0.0f, 1.0f, base.tone + 0.0f);
    unmoved.mix = juce::jlimit (0.0f, 1.0f, base.mix + 0.0f);
    unmoved.swing = juce::jlimit (0.0f, 1.0f, base.swing + 0.0f);
    unmoved.ducking = juce::jlimit (0.0f, 1.0f, base.ducking + 0.0f);
    unmoved.tapCount = modulateTapCount (base.tapCount, maxTaps, 0.0f);

    // Under a scan every tap goes through the scan's level rule, at a scan of 0 outside
    // the windows.
    if (tapsScan)
    {
        for (int i = 0; i < quillet::numTaps; ++i)
            unmoved.tapLevels[i] = quillet::scan::levelAt (base.tapLevels[i], 0.0f, 0.0f);

        scanPositionsCount = unmoved.tapCount;

        for (int i = 0; i < scanPositionsCount; ++i)
            scanPositions[i] = positionOf (i, scanPositionsCount);
    }
}

void ModulationPlan::apply (quillet::EngineParameters& result, const float* outputs, const float* values) const noexcept
{
    result = unmoved;

    // Each destination's outputs summed in LFO order, under its first LFO's index.
    float sums[numLfos] {};

    for (int k = 0; k < numLfos; ++k)
        if (group[k] >= 0)
            sums[group[k]] += outputs[k];

    for (int g = 0; g < numLfos; ++g)
    {
        if (group[g] != g)
            continue;

        const auto offset = clampOffset (sums[g]);

        switch (destinations[g])
        {
            case Destinations::echoTime:
                if (offset != 0.0f)
                {
                    const auto t = juce::jlimit (0.0f, 1.0f, sources.timeNormalised + offset);

                    if (sources.timeSynced)
                        result.time = (float) (quillet::NoteValues::beats (quillet::NoteValues::indexForNormalised (t)) * 60.0 / sources.tempo);
                    else
                        result.time = sources.time->plainFromNormalised (t);
                }
                break;

            case Destinations::echoTone:    result.tone = juce::jlimit (0.0f, 1.0f, base.tone + offset); break;
            case Destinations::echoMix:     result.mix = juce::jlimit (0.0f, 1.0f, base.mix + offset); break;
            case Destinations::echoSwing:   result.swing = juce::jlimit (0.0f, 1.0f, base.swing + offset); break;
            case Destinations::echoDucking: result.ducking = juce::jlimit (0.0f, 1.0f, base.ducking + offset); break;

            case Destinations::echoTail:
                if (offset != 0.0f)
                    result.tail = sources.tail->plainFromNormalised (sources.tailNormalised + offset);
                break;

            case Destinations::endPoint:
                result.tapCount = modulateTapCount (base.tapCount, maxTaps, sums[g]);
                break;

            default:
                // A single tap; under a scan the scan's level rule comes first.
                if (isTapDestination (destinations[g]) && ! tapsScan)
                {
                    const auto i = destinations[g] - Destinations::firstTap;
                    result.tapLevels[i] = juce::jlimit (0.0f, 1.0f, base.tapLevels[i] + offset);
                }
                break;
        }
    }

    if (tapsScan)
        applyTapsScan (result, sums, values);
}

void ModulationPlan::applyTapsScan (quillet::EngineParameters& result, const float* sums, const float* values) const noexcept
{
    const auto tapCount = result.tapCount;

    // The raised-cosine window each LFO on "Taps" sweeps across the pattern: 1 at the LFO's
    // position, falling to 0 at 0.14 pattern lengths either side. Outside it a tap's bump is
    // 0, whose product adds nothing to the scan, so only the taps within a tap of the
    // window's edges are worked out; the others keep their level at a scan of 0.
    struct Window
    {
        int firstNear, lastNear;
        float centre, amount;
    };

    Window windows[numLfos];
    int numWindows = 0, lowest = quillet::numTaps, highest = -1;
    const auto lastPosition = (float) (tapCount - 1);

    for (int k = 0; k < numLfos; ++k)
    {
        if (destinations[k] != Destinations::taps)
            continue;

        auto& w = windows[numWindows++];
        w.centre = juce::jlimit (-scanHalfWidth, 1.0f + scanHalfWidth, values[k] * 0.5f + 0.5f);
        w.amount = amounts[k];

        // A single tap sits at the middle, which every window position may reach.
        if (tapCount == 1)
        {
            w.firstNear = w.lastNear = 0;
        }
        else
        {
            w.firstNear = juce::jmax (0, (int) std::floor ((w.centre - scanHalfWidth) * lastPosition) - 1);
            w.lastNear = juce::jmin (quillet::numTaps - 1, (int) std::ceil ((w.centre + scanHalfWidth) * lastPosition) + 1);
        }

        lowest = juce::jmin (lowest, w.firstNear);
        highest = juce::jmax (highest, w.lastNear);
    }

    // The taps' places along the pattern: the unmodulated tap count's are worked out once a block.
    const auto* positions = scanPositions;
    float ownPositions[quillet::numTaps];

    if (tapCount != scanPositionsCount)
    {
        for (int i = lowest; i <= juce::jmin (highest, tapCount - 1); ++i)
            ownPositions[i] = positionOf (i, tapCount);

        positions = ownPositions;
    }

    // Each window's bumps in turn, so every tap's scan adds them in LFO order.
    float scans[quillet::numTaps];
    std::fill (scans + lowest, scans + highest + 1, 0.0f);

    for (int j = 0; j < numWindows; ++j)
        quillet::scan::addBumps (positions, windows[j].firstNear, juce::jmin (windows[j].lastNear, tapCount - 1),
                                 windows[j].centre, windows[j].amount, scans);

    // Taps beyond the count get no bump; a tap with an LFO of its own adds that offset too.
    quillet::scan::scannedLevels (base.tapLevels, scans, lowest, highest, result.tapLevels);

    // Single taps with an LFO of their own: the scan's level rule (at a scan of 0 outside every
    // window), plus their offset.
    for (int g = 0; g < numLfos; ++g)
    {
        if (group[g] != g || ! isTapDestination (destinations[g]))
            continue;

        const auto i = destinations[g] - Destinations::firstTap;
        const auto scan = i < lowest || i > highest ? 0.0f : scans[i];
        result.tapLevels[i] = quillet::scan::levelAt (base.tapLevels[i], scan, clampOffset (sums[g]));
    }
}
