#include "gui/windows/VornelBubble.h"

namespace vornel
{
namespace
{
    constexpr int fadeOutMilliseconds = 300;
}

VornelBubble::VornelBubble()
{
    setAlwaysOnTop (true);
    setAlpha (0.0f);
    setVisible (false);
}

void VornelBubble::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void VornelBubble::setFont (const juce::Font& newFont)
{
    if (newFont != font)
    {
        font = newFont;
        repaint();
    }
}

void VornelBubble::fadeIn (int milliseconds)
{
    animator.fadeIn (this, milliseconds);
}

void VornelBubble::hide()
{
    // A bubble still fading in is hidden too, or its fade would bring it back.
    const auto fadingIn = animator.isAnimating (this);

    if (getAlpha() <= 0.0f && ! fadingIn)
        return;

    animator.cancelAnimation (this, false);

    // The fade runs on a snapshot, which needs the bubble on screen; off screen it just hides.
    if (isShowing() && getAlpha() > 0.0f)
        animator.animateComponent (this, getBounds(), 0.0f, fadeOutMilliseconds, true, 1.0, 1.0);

    setVisible (false);
}

void VornelBubble::mouseDown (const juce::MouseEvent&)
{
    hide();
}

void VornelBubble::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> area (0.5f, 0.5f, (float) getWidth() - 1.0f, (float) getHeight() - 1.0f);

    g.setColour (findColour (juce::BubbleComponent::backgroundColourId));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (findColour (juce::BubbleComponent::outlineColourId));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);

    g.setFont (font);
    g.setColour (findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 1);
}
} // namespace vornel
