#pragma once

// What a desktop window really shows on the X display a window test runs under (ctest hands it
// over in QUILLET_WINDOW_DISPLAY): JUCE's own repaints, batched by its peer and blitted to the
// server, read back through a connection of the test's own.
//
// Waiting for the screen: a small probe in a corner of the window paints a new colour on each
// request. JUCE paints every region asked for so far in one batch, so once the probe's colour is
// on screen the earlier requests have been painted too; a second round makes sure the server has
// also taken the rest of that batch's blits.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quillet::test
{
/** Whether the test runs on a display (the window tests under Xvfb). */
bool hasDisplay();

/** Puts a top-level component on the desktop and waits until it shows. Like a desktop host, a
    window test keeps X errors from ending the process: without a window manager the server lacks
    some of the atoms that window code asks for. */
bool showOnDesktop (juce::Component& topLevelComponent);

class ScreenReader
{
public:
    /** Reads the window of a top-level component that is on the desktop at scale 1. */
    explicit ScreenReader (juce::Component& topLevelComponent);
    ~ScreenReader();

    bool isOpen() const noexcept;

    /** The corner the probe covers; leave it out of comparisons. */
    juce::Rectangle<int> getProbeArea() const;

    /** Runs the message loop until every repaint asked for before the call is on screen. */
    bool waitForScreen();

    /** An area of the window, in its pixels, as the server holds it; opaque RGB. */
    juce::Image capture (juce::Rectangle<int> area) const;

    /** The whole window. */
    juce::Image capture() const;

private:
    struct Probe;
    struct Connection;

    juce::Component& topLevel;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<Probe> probe;
};

/** Pixels of two equal-sized images that differ by more than the tolerance on any channel,
    outside an area left out; their bounds go to `where` when given. */
int countDifferences (const juce::Image& a, const juce::Image& b, int tolerance = 0,
                      juce::Rectangle<int> leftOut = {}, juce::Rectangle<int>* where = nullptr);
} // namespace quillet::test
