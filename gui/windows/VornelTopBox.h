#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornel
{
/** A dark rounded box drawn behind a group of controls in the top bar, with a one-pixel line of
    `lowerOutlineColour` along its bottom edge under an `outlineColour` border. The owner sets
    the members. Message thread only. */
class VornelTopBox : public juce::Component
{
public:
    VornelTopBox() = default;

    void paint (juce::Graphics&) override;

    int cornerSize = 3;
    juce::Colour fillColour { 0xff1f2020 };
    juce::Colour outlineColour { 0xff000000 };
    juce::Colour lowerOutlineColour { 0xff1f2122 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornelTopBox)
};
} // namespace vornel
