/*
 * Helpers for writing parameters as user edits. Locks are looked up by a parameter's name cut at
 * 50 characters. Counts are converted between whole numbers and normalised values through the
 * parameter's own range.
 */
#include "editor/controls/ParameterEdits.h"

#include "processor/QuilletProcessor.h"

juce::String ParameterEdits::lockName (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName (50);
}

bool ParameterEdits::isLocked (const QuilletProcessor& processor, const juce::AudioProcessorParameter& parameter)
{
    return processor.isParameterLocked (lockName (parameter));
}

void ParameterEdits::setLockedIn (juce::StringArray& names, const juce::AudioProcessorParameter& parameter, bool lock)
{
    const auto name = lockName (parameter);
    // Removing first means the name ends up exactly once, at the end, when locking, and nowhere
    // when unlocking.
    names.removeString (name);

    if (lock)
        names.add (name);
}

void ParameterEdits::writeWithGesture (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

float ParameterEdits::normalisedCount (const juce::RangedAudioParameter& parameter, int count)
{
    const auto& range = parameter.getNormalisableRange();
    return range.convertTo0to1 (range.snapToLegalValue ((float) count));
}

int ParameterEdits::plainCount (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    // Clamps the normalised value to 0..1 before converting, then snaps and rounds.
    return juce::roundToInt (range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue()))));
}

int ParameterEdits::patternLength (const QuilletProcessor& processor)
{
    const auto n = processor.getTapCount();
    // Without an "Echo Steps" parameter, the length is just the tap count.
    return processor.echoSteps != nullptr ? juce::jmin (plainCount (*processor.echoSteps), n) : n;
}
