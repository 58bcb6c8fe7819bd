#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The tap pattern's random button: a white die showing five. Message thread only. */
class FxRandomIconButton : public juce::Button
{
public:
    FxRandomIconButton();

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxRandomIconButton)
};
