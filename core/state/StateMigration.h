#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Conversions of state elements written by older layouts, in one place.

    Older layouts differ in three ways: the echo time ran from 40 ms instead of
    1 ms (marked by the absence of "EchoTimeMinimumMs"), the LFO destination list
    was shorter (its length is in "LfoDestinationCount", 71 when absent), and some
    parameters did not exist yet (they take fallbacks chosen by the processor).
*/
namespace quillet::statemigration
{
constexpr int currentDestinationCount = 72;

/** The echo-time range of the older layout: 0.04 .. 4 s, 1 ms steps, centre 0.65 s. */
juce::NormalisableRange<float> legacyEchoTimeRange();

/** True when the element predates the 1 ms minimum and its echo time runs free
    (a synced time is a note index, the same in both layouts). */
bool usesLegacyEchoTime (const juce::XmlElement& element, double echoSyncValue);

/** A normalised echo time of the older range, as a normalised value of the current range. */
float convertLegacyEchoTime (double storedValue, const juce::NormalisableRange<float>& currentRange);

/** An integer attribute read the way JUCE reads one (leading white space, an
    optional sign, then digits up to the first other character), but saturating
    instead of overflowing on absurd lengths; fallback when the attribute is absent. */
int readInt (const juce::XmlElement& element, const juce::String& name, int fallback);

/** "LfoDestinationCount", 71 when absent, clamped to 2..72. */
int storedDestinationCount (const juce::XmlElement& element);

/** A normalised destination of a list of storedCount items, as a normalised value
    of the current 72-item list (the older lists were the current one cut short). */
float convertDestination (double storedValue, int storedCount);
} // namespace quillet::statemigration
