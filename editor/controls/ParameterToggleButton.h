#pragma once

#include "editor/controls/OwnedParameterLockIndicator.h"
#include "editor/shell/QuilletColours.h"
#include "gui/controls/VornelButton.h"

#include <memory>

/** The product's flat, labelled toggle ("PING PONG", "PENDULUM"): a dark rounded box that takes
    on its accent colour while on, with the button's own text centred in it. Toggles at the
    press. Bound with attachParameter once it is in its parent, it keeps its padlock inside
    itself. Base of the sync orbs and of the LFO pages' enable button. Message thread only.
*/
class ParameterToggleButton : public vornel::VornelButton
{
public:
    /** The colours of one state of the flat style. */
    struct Colours
    {
        juce::Colour fill, outline, text;
    };

    /** Message thread; allocates. */
    ParameterToggleButton();

    /** Stops the padlock keeper before the button part goes. */
    ~ParameterToggleButton() override;

    /** Binds the toggle (null leaves it unbound) and takes in the padlock that the binding
        placed in the parent. Call after the button has been added to its parent; a second call
        adds no second keeper. Message thread; allocates. */
    void attachParameter (juce::RangedAudioParameter* parameter);

    /** Colour of the on state; repaints when it changes. Message thread. */
    void setAccentColour (juce::Colour colour);
    juce::Colour getAccentColour() const noexcept { return accentColour; }

    /** The keeper of the padlock, or null while unbound. */
    OwnedParameterLockIndicator* getOwnedIndicator() const noexcept { return ownedIndicator.get(); }

    /** The flat style's colours for a state. Any thread; does not allocate. */
    static Colours getFlatColours (bool on, bool highlighted, bool down, bool enabled, juce::Colour accent);

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Colour accentColour { quillet::colours::accent };
    std::unique_ptr<OwnedParameterLockIndicator> ownedIndicator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterToggleButton)
};
