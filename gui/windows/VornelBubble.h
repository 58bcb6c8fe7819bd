#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornel
{
/** A rounded bubble with one centred text that fades in and out; a click on it hides it.
    Starts invisible and fully transparent, always on top of its siblings. Message thread only. */
class VornelBubble : public juce::Component,
                     public juce::ChangeBroadcaster
{
public:
    VornelBubble();

    /** Stores the text and repaints. */
    void setText (const juce::String& newText);

    /** Sets the text font; repaints only when it differs. */
    void setFont (const juce::Font& newFont);

    /** Fades the bubble in over `milliseconds` (from alpha 0 unless it is already fully shown). */
    void fadeIn (int milliseconds);

    /** Fades the bubble out (on screen) and hides it, also while it is still fading in; does
        nothing to a bubble that is fully transparent and still. */
    void hide();

    const juce::String& getText() const noexcept { return text; }
    const juce::Font& getFont() const noexcept { return font; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::Font font;
    juce::String text;
    juce::ComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornelBubble)
};
} // namespace vornel
