/*
 * Runs a dimming overlay with a rounded box that hangs from an anchor point and scrolls the
 * notification list in a viewport. Entries pass straight to the list. showNotifications sizes the
 * box from the row count, lays it out again and fades it in. A press anywhere fades the overlay
 * out and hides it. resized works out the box from the anchor each time, so setAnchor and
 * showNotifications both end by calling it.
 */
#include "gui/windows/NotificationWindow.h"

namespace vornel
{
namespace
{
    constexpr int fadeMilliseconds = 35;
    constexpr int scrollBarThickness = 12;
}

NotificationWindow::NotificationWindow()
{
    setAlwaysOnTop (true);
}

void NotificationWindow::addEntry (const juce::String& title, const juce::String& text,
                                   const juce::String& link, const juce::String& kind)
{
    list.addEntry (title, text, link, kind);
}

void NotificationWindow::clearEntries()
{
    list.clearEntries();
}

void NotificationWindow::showNotifications()
{
    const auto n = list.getNumEntries();

    // Up to two rows fit without a scroll bar, so the box drops the bar's width.
    boxWidthAdjust = n <= 2 ? -10 : 0;
    // An empty list or a single row gets a 66-pixel box. Two or more rows get 130, and any rows
    // past that are reached by scrolling.
    boxHeight = n < 2 ? 66 : 130;
    viewport.setScrollBarsShown (n > 2, false);

    resized();
    repaint();
    animator.fadeIn (this, fadeMilliseconds);
}

void NotificationWindow::setAnchor (int x, int y)
{
    anchorX = x;
    anchorY = y;
    resized();
}

juce::Rectangle<int> NotificationWindow::getBoxBounds() const noexcept
{
    // This is the rectangle paint fills, without its half-pixel offset. For example, the 300 by 72
    // default with up to two rows gives 289 by 71.
    return { boxX, boxY, boxWidth + boxWidthAdjust - 1, boxHeight - 1 };
}

void NotificationWindow::mouseDown (const juce::MouseEvent&)
{
    // An overlay that has already faded out ignores presses.
    if (getAlpha() <= 0.0f)
        return;

    // The fade runs on a snapshot, which needs the overlay on screen; off screen it just hides.
    if (isShowing())
        animator.animateComponent (this, getBounds(), 0.0f, fadeMilliseconds, true, 1.0, 1.0);

    setVisible (false);
}

void NotificationWindow::paint (juce::Graphics& g)
{
    // The whole overlay is dimmed first. The box is then inset by half a pixel so its one-pixel
    // outline falls on whole pixels.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x73));

    const juce::Rectangle<float> box ((float) boxX + 0.5f, (float) boxY + 0.5f,
                                      (float) (boxWidth + boxWidthAdjust - 1), (float) (boxHeight - 1));
    g.setColour (juce::Colour (0xf2d2d2d2));
    g.fillRoundedRectangle (box, 9.0f);
    g.setColour (juce::Colour (0x73969696));
    g.drawRoundedRectangle (box, 9.0f, 1.0f);
}

void NotificationWindow::resized()
{
    // The box's left edge sits boxWidth to the left of the anchor, and its top sits 24 pixels
    // below it.
    boxX = anchorX - boxWidth;
    boxY = anchorY + 24;

    addAndMakeVisible (viewport);
    viewport.setBounds (boxX + 4, boxY + 4, boxWidth - 6, boxHeight - 8);
    viewport.setScrollBarThickness (scrollBarThickness);
    // The list is 12 pixels narrower than the viewport, which leaves the scroll bar's thickness
    // free. It is tall enough for every row.
    list.setSize (boxWidth - 18, NotificationList::entryHeight * list.getNumEntries());
    viewport.setViewedComponent (&list, false);
}
} // namespace vornel
