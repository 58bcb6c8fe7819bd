/*
 * Converts values stored by older layouts into the current ranges. prepareState calls
 * usesLegacyEchoTime and storedDestinationCount once per element, then passes each affected
 * parameter value through the matching conversion.
 */
#include "state/StateMigration.h"

namespace quillet::statemigration
{
juce::NormalisableRange<float> legacyEchoTimeRange()
{
    juce::NormalisableRange<float> range { 0.04f, 4.0f, 0.001f };
    range.setSkewForCentre (0.65f);
    return range;
}

bool usesLegacyEchoTime (const juce::XmlElement& element, double echoSyncValue)
{
    return ! element.hasAttribute ("EchoTimeMinimumMs") && echoSyncValue < 0.5;
}

float convertLegacyEchoTime (double storedValue, const juce::NormalisableRange<float>& currentRange)
{
    static const auto legacy = legacyEchoTimeRange();

    // Stored 0 gives 0.04 s and stored 1 gives 4 s. Those seconds are snapped into the current
    // range, which clamps a time outside it to its nearest end, before being normalised again.
    const auto seconds = legacy.snapToLegalValue (legacy.convertFrom0to1 ((float) juce::jlimit (0.0, 1.0, storedValue)));
    return currentRange.convertTo0to1 (currentRange.snapToLegalValue (seconds));
}

int readInt (const juce::XmlElement& element, const juce::String& name, int fallback)
{
    if (! element.hasAttribute (name))
        return fallback;

    auto s = element.getStringAttribute (name).getCharPointer().findEndOfWhitespace();
    const auto negative = *s == '-';

    if (negative)
        ++s;

    juce::int64 value = 0;

    // Each digit step is capped at INT_MAX, so a long run of digits saturates instead of wrapping.
    for (auto c = *s; c >= '0' && c <= '9'; c = *++s)
        value = juce::jmin ((juce::int64) std::numeric_limits<int>::max(), value * 10 + (c - '0'));

    return (int) (negative ? -value : value);
}

int storedDestinationCount (const juce::XmlElement& element)
{
    return juce::jlimit (2, currentDestinationCount, readInt (element, "LfoDestinationCount", 71));
}

float convertDestination (double storedValue, int storedCount)
{
    // With 71 stored items, a value of 1.0 gives index 70, which becomes 70/71. That is the same
    // item, second to last in the 72-item list.
    const auto index = juce::roundToInt ((storedCount - 1) * juce::jlimit (0.0, 1.0, storedValue));
    return (float) index / (float) (currentDestinationCount - 1);
}
} // namespace quillet::statemigration
