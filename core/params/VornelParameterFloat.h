#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "params/VornelParameterChanges.h"

namespace vornel
{
/** A continuous parameter that keeps its plain value and formats its own text.

    The value is one atomic pair of floats, plain and normalised, so the audio thread, the
    window and the state block read it without a lock. A value that is not a finite number
    never reaches the parameter: setValue and text parsing keep the current value instead.
*/
class VornelParameterFloat : public juce::RangedAudioParameter
{
public:
    using ValueToText = std::function<juce::String (float plainValue, float normalisedValue, int maximumLength)>;
    using TextToValue = std::function<float (const juce::String&)>;

    /** Unit form: 0..1, shown as a truncated percentage. */
    VornelParameterFloat (const juce::ParameterID& nameAndVersion, float normalisedDefault);

    /** General form: a range of its own and text functions given by the owner. */
    VornelParameterFloat (const juce::ParameterID& nameAndVersion, float normalisedDefault,
                          juce::NormalisableRange<float> range,
                          ValueToText valueToText, TextToValue textToValue);

    /** The normalised value of the current plain value. Any thread; lock-free. */
    float getValue() const override { return value.load (std::memory_order_relaxed).normalised; }
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override { return true; }
    bool isMetaParameter() const override { return meta; }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    /** The current plain value (in the range's units). Any thread; lock-free. */
    float getPlainValue() const noexcept { return value.load (std::memory_order_relaxed).plain; }

    /** The plain value a normalised value (clamped to 0..1) stands for, snapped to the range. Any thread. */
    float plainFromNormalised (float normalised) const;

    /** Makes the current value the default; used once at the end of construction. */
    void makeCurrentValueDefault() noexcept { defaultValue = getPlainValue(); }

    /** Every later value change raises `counter` (which must outlive the parameter). Set once, before any thread reads. */
    void setChangeCounter (VornelParameterChanges* counter) noexcept { changes = counter; }

private:
    /** The plain value and its normalised form, stored together when the value is set, so
        reading the normalised value costs no range conversion and never pairs two values. */
    struct Value
    {
        float plain = 0.0f, normalised = 0.0f;
    };

    Value makeValue (float plain) const;

    juce::NormalisableRange<float> range;
    std::atomic<Value> value {};
    static_assert (std::atomic<Value>::is_always_lock_free);
    VornelParameterChanges* changes = nullptr;
    float defaultValue = 0.0f;
    ValueToText valueToTextFunction;
    TextToValue textToValueFunction;
    bool meta = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornelParameterFloat)
};
} // namespace vornel
