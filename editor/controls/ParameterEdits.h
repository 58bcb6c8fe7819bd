#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuilletProcessor;

/** The editor's ways of writing a parameter as a user edit: lock test, one-write gestures and
    whole-number counts. Message thread only; none of them allocate beyond the name lookup.
*/
struct ParameterEdits
{
    /** The name under which the processor's locked parameter names hold the parameter: its name
        cut at 50 characters. Allocates. */
    static juce::String lockName (const juce::AudioProcessorParameter& parameter);

    /** Whether the parameter's lock name stands in the processor's locked parameter names;
        exact, case-sensitive. Message thread; allocates a string. */
    static bool isLocked (const QuilletProcessor& processor, const juce::AudioProcessorParameter& parameter);

    /** Takes the parameter's lock name out of a list of locked names and, when locking, adds it
        at the end; other names keep their places. Allocates. */
    static void setLockedIn (juce::StringArray& names, const juce::AudioProcessorParameter& parameter, bool lock);

    /** One complete host gesture around a single write of a normalised value. Message thread. */
    static void writeWithGesture (juce::AudioProcessorParameter& parameter, float normalisedValue);

    /** A whole-number count as the parameter's normalised value: snapped to the range first. */
    static float normalisedCount (const juce::RangedAudioParameter& parameter, int count);

    /** The parameter's plain value, snapped to its range and rounded to the nearest whole number. */
    static int plainCount (const juce::RangedAudioParameter& parameter);

    /** The pattern length: min(rounded "Echo Steps", tap count). Any thread; no allocation. */
    static int patternLength (const QuilletProcessor& processor);
};
