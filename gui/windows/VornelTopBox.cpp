#include "gui/windows/VornelTopBox.h"

namespace vornel
{
void VornelTopBox::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto corner = (float) cornerSize;

    g.setColour (fillColour);
    g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 3.0f, corner);

    // The lower outline reaches one pixel further down, so only its bottom edge shows.
    g.setColour (lowerOutlineColour);
    g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, corner, 1.0f);
    g.setColour (outlineColour);
    g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 3.0f, corner, 1.0f);
}
} // namespace vornel
