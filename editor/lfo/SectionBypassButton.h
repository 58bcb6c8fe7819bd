#pragma once

#include "editor/controls/ParameterToggleButton.h"

/** An LFO page's on/off button: a power symbol in the section's colour, faint while off.
    Message thread only.
*/
class SectionBypassButton : public ParameterToggleButton
{
public:
    SectionBypassButton() = default;

    /** The symbol's colour; repaints. Message thread. */
    void setButtonColour (juce::Colour newColour);
    juce::Colour getButtonColour() const noexcept { return colour; }

    /** When set, the off state keeps the colour (faint) instead of turning white; repaints. Message thread. */
    void setColourWhenOff (bool shouldKeepColour);
    bool getColourWhenOff() const noexcept { return colourWhenOff; }

    /** The symbol's colour in a state. Any thread; does not allocate. */
    static juce::Colour getSymbolColour (juce::Colour colour, bool colourWhenOff, bool on,
                                         bool highlighted, bool down, bool enabled) noexcept;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Colour colour { 0xff73bce5 };
    bool colourWhenOff = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionBypassButton)
};
