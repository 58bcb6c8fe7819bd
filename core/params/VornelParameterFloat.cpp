/*
 * Implements the continuous parameter around one atomic pair of plain and normalised values. Every
 * normalised input is clamped to 0..1, converted through the range, snapped to a legal value and
 * stored with its normalised form, so getValue and getPlainValue never read halves of two
 * different writes. The unit constructor delegates to the general one with an identity 0..1 range
 * and percent text. setValue, getText and getValueForText each guard against non-finite input, and
 * setValue raises the change counter once one is set.
 */
#include "params/VornelParameterFloat.h"

#include "params/NumberText.h"

namespace vornel
{
namespace
{
    // The ID loses its spaces while the name keeps them: "Echo Mix" gets the ID "EchoMix" and the
    // name "Echo Mix".
    juce::String removeSpaces (const juce::String& s) { return s.removeCharacters (" "); }

    juce::NormalisableRange<float> makeUnitRange()
    {
        // Identity conversions make the plain value equal the normalised one; no snap function is
        // given.
        auto identity = [] (float, float, float v) { return v; };
        return { 0.0f, 1.0f, identity, identity, nullptr };
    }

    // The cast truncates rather than rounds: 0.296f shows as "29%" and 0.5f as "50%".
    juce::String percentText (float plainValue, float, int)
    {
        // Single precision on purpose: 0.29f * 100 is 29.0f, so the text reads "29%".
        return juce::String ((int) (plainValue * 100.0f)) + "%";
    }

    float percentFromText (const juce::String& text)
    {
        // NaN tells getValueForText that no number was found, so the current value stays.
        if (! holdsNumber (text))
            return std::numeric_limits<float>::quiet_NaN();

        // "29" gives 0.29.
        return (float) (text.getDoubleValue() / 100.0);
    }
}

VornelParameterFloat::VornelParameterFloat (const juce::ParameterID& nameAndVersion, float normalisedDefault)
    : VornelParameterFloat (nameAndVersion, normalisedDefault, makeUnitRange(), percentText, percentFromText)
{
}

VornelParameterFloat::VornelParameterFloat (const juce::ParameterID& nameAndVersion, float normalisedDefault,
                                            juce::NormalisableRange<float> r,
                                            ValueToText valueToText, TextToValue textToValue)
    : juce::RangedAudioParameter (juce::ParameterID { removeSpaces (nameAndVersion.getParamID()), nameAndVersion.getVersionHint() },
                                  nameAndVersion.getParamID()),
      range (std::move (r)),
      valueToTextFunction (std::move (valueToText)),
      textToValueFunction (std::move (textToValue))
{
    defaultValue = plainFromNormalised (normalisedDefault);
    // The pair is stored directly first, so the parameter holds its default even if setValue
    // returns early.
    value.store (makeValue (defaultValue));
    // Runs the normal path once more; changes is still null here, so no counter is raised.
    setValue (normalisedDefault);
}

float VornelParameterFloat::plainFromNormalised (float normalised) const
{
    // Clamping first puts host values just outside 0..1 on the range ends; with a range of 0..2,
    // 0.5 gives 1.0.
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

VornelParameterFloat::Value VornelParameterFloat::makeValue (float plain) const
{
    // The normalised half comes from the snapped plain value, so it always names a legal step.
    return { plain, range.convertTo0to1 (range.snapToLegalValue (plain)) };
}

void VornelParameterFloat::setValue (float newValue)
{
    // NaN or infinity leaves the value and the counter untouched.
    if (! std::isfinite (newValue))
        return;

    value.exchange (makeValue (plainFromNormalised (newValue)));

    // Raised on every accepted call, even one that sets the same value again.
    if (changes != nullptr)
        changes->raise();
}

float VornelParameterFloat::getDefaultValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (defaultValue));
}

int VornelParameterFloat::getNumSteps() const
{
    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

juce::String VornelParameterFloat::getText (float normalisedValue, int maximumLength) const
{
    // A non-finite value shows the current value's text, but the formatter still receives the
    // original normalised argument.
    const auto n = std::isfinite (normalisedValue) ? normalisedValue : getValue();
    return valueToTextFunction (plainFromNormalised (n), normalisedValue, maximumLength);
}

float VornelParameterFloat::getValueForText (const juce::String& text) const
{
    // Text that names no value (no number, not infinite or not a number) keeps the current one.
    const auto plain = textToValueFunction (text);

    if (! std::isfinite (plain))
        return getValue();

    // Parsed plain values are snapped before normalising, so the host gets a legal step.
    return range.convertTo0to1 (range.snapToLegalValue (plain));
}
} // namespace vornel
