#pragma once

#include "editor/controls/BypassAwareVornelKnob.h"

/** An LFO page's amount: a knob drawn as a small dark box holding the parameter's value text.
    It drags, takes typed values and dims like any product knob. Message thread only.
*/
class ModEnvelopeValueBox : public BypassAwareVornelKnob
{
public:
    ModEnvelopeValueBox() = default;

    /** The box and its text over the whole bounds; always true. */
    bool drawKnob (juce::Graphics& g, juce::Rectangle<float> area, float proportion) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModEnvelopeValueBox)
};
