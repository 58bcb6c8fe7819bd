/*
 * Draws the badge as a fill inset by one pixel with the count centred in a 12-point font. Nothing
 * is drawn when the count is zero or negative. setAmount resets the size to 11 by 16 on every
 * call.
 */
#include "gui/windows/VornelTopNotificationAmount.h"

namespace vornel
{
VornelTopNotificationAmount::VornelTopNotificationAmount()
{
    setInterceptsMouseClicks (false, false);
}

void VornelTopNotificationAmount::setAmount (int newAmount)
{
    setBounds (getX(), getY(), 11, 16);
    amount = newAmount;
    repaint();
}

void VornelTopNotificationAmount::paint (juce::Graphics& g)
{
    if (amount <= 0)
        return;

    g.setColour (fillColour);
    g.fillRoundedRectangle (getLocalBounds().reduced (1).toFloat(), (float) cornerSize);

    g.setFont (juce::Font (12.0f));
    g.setColour (textColour);
    g.drawText (juce::String (amount), getLocalBounds().reduced (2), juce::Justification::centred, true);
}
} // namespace vornel
