#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vornel
{
/** A label that can run a function when clicked; with none set it behaves as a plain label.
    Message thread only. */
class VornelLabel : public juce::Label
{
public:
    using juce::Label::Label;

    /** Called on a press; shows the pointing hand while set. */
    std::function<void()> onClick;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornelLabel)
};
} // namespace vornel
