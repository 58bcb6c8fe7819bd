#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornel
{
/** The framework's look-and-feel. (Placeholder until the look lands.) */
class VornelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VornelLookAndFeel() = default;
};
} // namespace vornel
