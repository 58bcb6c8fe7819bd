#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/shell/QuilletColours.h"

/** One of the echo panel's page buttons (CTRL and the three LFO pages): a flat tab whose
    corners follow its place in the column, a coloured strip while its page is shown, and a
    dot while its LFO is on. The echo panel creates and places them. Message thread only.
*/
class EnvelopePanelButton : public juce::Button
{
public:
    /** Which corners are rounded: the top ones (first in the column), none, or the bottom ones. */
    enum Shape { roundTop = 0, square = 1, roundBottom = 2 };

    explicit EnvelopePanelButton (const juce::String& name = {});
    ~EnvelopePanelButton() override = default;

    void setShape (int newShape);
    int getShape() const noexcept { return shape; }

    /** The LFO-on dot; true when it changed (the caller repaints). */
    bool setLfoOnDot (bool shouldShow) noexcept;
    bool hasLfoOnDot() const noexcept { return lfoOnDot; }

    void setButtonColour (juce::Colour newColour);
    juce::Colour getButtonColour() const noexcept { return colour; }

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    int shape = square;
    bool lfoOnDot = false;
    juce::Colour colour { quillet::colours::accent };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopePanelButton)
};
