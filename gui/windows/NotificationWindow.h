#pragma once

#include "gui/windows/NotificationList.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornel
{
/** An overlay over the whole plug-in window that dims it and shows the notifications in a
    rounded box hanging below and to the left of an anchor (the notifications button).
    Hidden until showNotifications fades it in; a press outside the list closes it.
    Message thread only. */
class NotificationWindow : public juce::Component
{
public:
    /** Always on top of its siblings; hidden until shown. Allocates. */
    NotificationWindow();

    /** Appends a notification to the list. Allocates. */
    void addEntry (const juce::String& title, const juce::String& text,
                   const juce::String& link, const juce::String& kind);

    /** Deletes every notification. */
    void clearEntries();

    /** Sizes the box for the current notifications and fades the overlay in. */
    void showNotifications();

    /** The point the box hangs from, in the overlay's coordinates. */
    void setAnchor (int x, int y);

    /** The box as painted (its fill, before the half-pixel inset), in the overlay's coordinates. */
    juce::Rectangle<int> getBoxBounds() const noexcept;

    juce::Viewport& getViewport() noexcept { return viewport; }
    NotificationList& getList() noexcept { return list; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::ComponentAnimator animator;
    juce::Viewport viewport;
    NotificationList list;
    int boxWidth = 300;
    int boxHeight = 72;
    int boxWidthAdjust = 0;
    int boxX = 1, boxY = 1;
    int anchorX = 0, anchorY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationWindow)
};
} // namespace vornel
