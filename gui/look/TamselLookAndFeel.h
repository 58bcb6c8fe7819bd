#pragma once

#include "gui/look/VornelLookAndFeel.h"

namespace tamsel
{
/** The LFO pages' look: dark combo boxes with white text in the bold control font; everything
    else is the framework's look. Each page owns one; message thread only. */
class TamselLookAndFeel : public vornel::VornelLookAndFeel
{
public:
    TamselLookAndFeel() = default;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TamselLookAndFeel)
};
} // namespace tamsel
