/*
 * Stores a choice parameter's selected item as a plain float index. The host's normalised 0..1
 * maps onto 0..last index, and every value is snapped to a whole index. setValue stores the
 * snapped index and raises the change counter. Text goes to and from the items of the choices
 * array.
 */
#include "params/VornelParameterChoice.h"

namespace vornel
{
namespace
{
    // With 72 choices, last is 71; a normalised 0.5 gives 35.5, and the snap rounds it to 36. With
    // one or no choices, every value maps to index 0.
    juce::NormalisableRange<float> makeChoiceRange (int numChoices)
    {
        const auto last = (float) juce::jmax (0, numChoices - 1);

        auto from0To1 = [last] (float, float, float p) { return juce::jlimit (0.0f, last, last * p); };
        auto to0To1   = [last] (float, float, float v) { return last > 0.0f ? juce::jlimit (0.0f, 1.0f, v / last) : 0.0f; };
        auto snap     = [last] (float, float, float v) { return (float) juce::roundToInt (juce::jlimit (0.0f, last, v)); };

        juce::NormalisableRange<float> r { 0.0f, last, from0To1, to0To1, snap };
        // Marks whole-number steps.
        r.interval = 1.0f;
        return r;
    }
}

VornelParameterChoice::VornelParameterChoice (const juce::ParameterID& nameAndVersion, float normalisedDefault,
                                              const juce::StringArray& c)
    : juce::RangedAudioParameter (juce::ParameterID { nameAndVersion.getParamID().removeCharacters (" "), nameAndVersion.getVersionHint() },
                                  nameAndVersion.getParamID()),
      choices (c),
      range (makeChoiceRange (c.size()))
{
    // An index outside the items gives empty text.
    valueToTextFunction = [this] (int index, int) { return juce::isPositiveAndBelow (index, choices.size()) ? choices[index] : juce::String(); };
    // An exact, case-sensitive match; text that matches no item gives -1.
    textToValueFunction = [this] (const juce::String& text) { return choices.indexOf (text); };

    // The default arrives normalised and is stored as a snapped index.
    defaultValue = plainFromNormalised (normalisedDefault);
    value.store (defaultValue);
}

float VornelParameterChoice::plainFromNormalised (float normalised) const
{
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

float VornelParameterChoice::getValue() const
{
    // For example, a stored index of 36 out of 71 reads back as about 0.507.
    return range.convertTo0to1 (range.snapToLegalValue (value.load (std::memory_order_relaxed)));
}

void VornelParameterChoice::setValue (float newValue)
{
    if (! std::isfinite (newValue))
        return;

    // Only whole indices are ever stored.
    value.exchange (plainFromNormalised (newValue));

    if (changes != nullptr)
        changes->raise();
}

float VornelParameterChoice::getDefaultValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (defaultValue));
}

juce::String VornelParameterChoice::getText (float normalisedValue, int maximumLength) const
{
    // A non-finite value shows the current item.
    const auto n = std::isfinite (normalisedValue) ? normalisedValue : getValue();
    return valueToTextFunction ((int) plainFromNormalised (n), maximumLength);
}

float VornelParameterChoice::getValueForText (const juce::String& text) const
{
    const auto index = textToValueFunction (text);

    // Text that is no item keeps the current one rather than jumping to the first.
    if (! juce::isPositiveAndBelow (index, choices.size()))
        return getValue();

    return range.convertTo0to1 (range.snapToLegalValue ((float) index));
}
} // namespace vornel
