/*
 * Paints a rounded panel with a thin outline and a bold title near its top-left. Each setter
 * stores its value and repaints, so the next paint uses it.
 */
#include "editor/lfo/EmptyEnvelopePanel.h"

void EmptyEnvelopePanel::setTitleText (const juce::String& newTitle)
{
    title = newTitle;
    repaint();
}

void EmptyEnvelopePanel::setTitleColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void EmptyEnvelopePanel::setHeaderButton (bool shouldLeaveRoom)
{
    headerButton = shouldLeaveRoom;
    repaint();
}

void EmptyEnvelopePanel::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.setColour (juce::Colour (0xff22242a));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 9.0f);

    g.setColour (juce::Colour (0x33ffffff));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 9.0f, 1.0f);

    // A header button moves the title from x = 12 to x = 31, and the text width keeps a 12-pixel
    // right margin. For example, a 200-pixel panel with a button gives the title 157 pixels.
    const int x = headerButton ? 31 : 12;
    g.setColour (colour);
    g.setFont (juce::Font (13.5f, juce::Font::bold));
    g.drawText (title, x, 7, getWidth() - x - 12, 18, juce::Justification::centredLeft, false);
}
