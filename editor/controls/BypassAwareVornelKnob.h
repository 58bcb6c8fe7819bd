#pragma once

#include "editor/controls/OwnedParameterLockIndicator.h"
#include "gui/controls/VornelKnob.h"

/** A knob whose opacity its owner can cap (the LFO page dims its knobs while the LFO is off)
    and whose typed value is written to its parameter inside one gesture of its own. It keeps
    its padlock inside itself. Message thread only.
*/
class BypassAwareVornelKnob : public vornel::VornelKnob
{
public:
    /** Message thread; allocates. */
    BypassAwareVornelKnob();
    ~BypassAwareVornelKnob() override;

    /** The highest alpha the knob may take; a knob above it is lowered at once. Message thread. */
    void setDimmedAlpha (float alpha);
    float getDimmedAlpha() const noexcept { return dimmedAlpha; }

    /** Keeps the knob no more opaque than its dimmed alpha. */
    void alphaChanged() override;

    /** A typed value: read by the parameter, written inside one gesture, then shown as the
        parameter now holds it. Text that reads as no finite value, or as the value the
        parameter already holds, writes nothing. Message thread. */
    void labelTextChanged (juce::Label*) override;

private:
    float dimmedAlpha = 1.0f;
    OwnedParameterLockIndicator indicatorKeeper;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassAwareVornelKnob)
};
