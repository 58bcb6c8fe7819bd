#include "params/VornelParameterBool.h"

#include "params/NumberText.h"

namespace vornel
{
VornelParameterBool::VornelParameterBool (const juce::ParameterID& nameAndVersion, bool defaultOn,
                                          const juce::String& off, const juce::String& on)
    : VornelParameterBool (nameAndVersion, nameAndVersion.getParamID(), defaultOn, off, on)
{
}

VornelParameterBool::VornelParameterBool (const juce::ParameterID& idAndVersion, const juce::String& parameterName, bool defaultOn,
                                          const juce::String& off, const juce::String& on)
    : juce::RangedAudioParameter (juce::ParameterID { idAndVersion.getParamID().removeCharacters (" "), idAndVersion.getVersionHint() }, parameterName),
      defaultValue (defaultOn ? 1.0f : 0.0f),
      offLabel (off),
      onLabel (on)
{
    value.store (defaultValue);
}

void VornelParameterBool::setValue (float newValue)
{
    if (! std::isfinite (newValue))
        return;

    value.exchange (newValue);

    if (changes != nullptr)
        changes->raise();
}

juce::String VornelParameterBool::getText (float normalisedValue, int) const
{
    return normalisedValue >= 0.5f ? onLabel : offLabel;
}

std::optional<bool> VornelParameterBool::textIsOn (const juce::String& text) const
{
    const auto lowered = text.toLowerCase();

    // The labels are compared in lower case too, so a typed "SYNC" or "PING PONG"
    // switches the parameter on whatever the letter case of the label.
    for (auto* word : { "on", "yes", "true", "enable", "enabled" })
        if (lowered == juce::translate (word))
            return true;

    if (lowered == onLabel.toLowerCase())
        return true;

    for (auto* word : { "off", "no", "false", "disable", "disabled" })
        if (lowered == juce::translate (word))
            return false;

    if (lowered == offLabel.toLowerCase())
        return false;

    if (! holdsNumber (lowered))
        return std::nullopt;

    return lowered.getIntValue() != 0;
}

float VornelParameterBool::getValueForText (const juce::String& text) const
{
    // Text that is neither a known word, a label nor a number keeps the current value.
    const auto on = textIsOn (text);
    return on.has_value() ? (*on ? 1.0f : 0.0f) : getValue();
}
} // namespace vornel
