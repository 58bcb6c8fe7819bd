#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "params/VornelParameterChanges.h"

namespace vornel
{
/** A parameter that selects one item of a fixed list; the value is the item index. */
class VornelParameterChoice : public juce::RangedAudioParameter
{
public:
    VornelParameterChoice (const juce::ParameterID& nameAndVersion, float normalisedDefault,
                           const juce::StringArray& choices);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override { return choices.size(); }
    bool isDiscrete() const override { return true; }
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override { return automatable; }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    /** The current item index. Any thread; lock-free. */
    int getIndex() const noexcept { return (int) value.load (std::memory_order_relaxed); }
    const juce::StringArray& getChoices() const noexcept { return choices; }

    void makeCurrentValueDefault() noexcept { defaultValue = value.load(); }

    /** Every later value change raises `counter` (which must outlive the parameter). Set once, before any thread reads. */
    void setChangeCounter (VornelParameterChanges* counter) noexcept { changes = counter; }

private:
    float plainFromNormalised (float normalised) const;

    juce::StringArray choices;
    juce::NormalisableRange<float> range;
    std::atomic<float> value { 0.0f };
    VornelParameterChanges* changes = nullptr;
    float defaultValue = 0.0f;
    std::function<juce::String (int, int)> valueToTextFunction;
    std::function<int (const juce::String&)> textToValueFunction;
    bool automatable = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornelParameterChoice)
};
} // namespace vornel
