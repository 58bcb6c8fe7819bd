#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "params/VornelParameterChanges.h"

#include <optional>

namespace vornel
{
/** An on/off parameter with two labels; "on" is any value of at least 0.5. */
class VornelParameterBool : public juce::RangedAudioParameter
{
public:
    VornelParameterBool (const juce::ParameterID& nameAndVersion, bool defaultOn,
                         const juce::String& offLabel, const juce::String& onLabel);

    /** Separate-ID form: the ID is the ID text with spaces removed, the name as given. */
    VornelParameterBool (const juce::ParameterID& idAndVersion, const juce::String& name, bool defaultOn,
                         const juce::String& offLabel, const juce::String& onLabel);

    float getValue() const override { return value.load (std::memory_order_relaxed); }
    void setValue (float newValue) override;
    float getDefaultValue() const override { return defaultValue; }
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    /** True while the stored value is at least 0.5. Any thread; lock-free, and no virtual
        call, as the block routine reads every switch each block. */
    bool isOn() const noexcept { return value.load (std::memory_order_relaxed) >= 0.5f; }

    const juce::String& getOffLabel() const noexcept { return offLabel; }
    const juce::String& getOnLabel() const noexcept { return onLabel; }

    void makeCurrentValueDefault() noexcept { defaultValue = getValue(); }

    /** Every later value change raises `counter` (which must outlive the parameter). Set once, before any thread reads. */
    void setChangeCounter (VornelParameterChanges* counter) noexcept { changes = counter; }

private:
    /** On or off for a known word, label or number; nothing for other text. */
    std::optional<bool> textIsOn (const juce::String& text) const;

    juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f, 1.0f };
    std::atomic<float> value { 0.0f };
    VornelParameterChanges* changes = nullptr;
    float defaultValue = 0.0f;
    juce::String offLabel, onLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornelParameterBool)
};
} // namespace vornel
