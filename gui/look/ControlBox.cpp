/*
 * Paints the window's shared control box: a rounded fill in the box colour, then a one-pixel
 * outline that brightens while lit.
 */
#include "gui/look/ControlBox.h"

namespace tamsel
{
void paintControlBox (juce::Graphics& g, juce::Rectangle<float> fillArea, juce::Rectangle<float> outlineArea, bool lit)
{
    g.setColour (ControlBox::fill());
    g.fillRoundedRectangle (fillArea, ControlBox::cornerSize);
    g.setColour (ControlBox::outline (lit));
    g.drawRoundedRectangle (outlineArea, ControlBox::cornerSize, 1.0f);
}

void paintControlBox (juce::Graphics& g, juce::Rectangle<float> bounds, bool lit)
{
    // The half-pixel inset puts the one-pixel outline on pixel centres so it is not smeared across
    // two rows.
    paintControlBox (g, bounds, bounds.reduced (0.5f), lit);
}
} // namespace tamsel
