/*
 * HeadlessWindow's constructor puts it on the desktop, and JUCE then asks createNewPeer for its
 * window, which returns a HeadlessPeer seeded with the component's bounds. The peer only keeps
 * those bounds and moves points by their top-left; every other window request is accepted and
 * dropped. The destructor takes the window off the desktop, which deletes the peer before the
 * component goes.
 */
#pragma once

// A window that sits "on the desktop" without a display: its peer is a stand-in that keeps its
// bounds and always reports the focus, so keyboard focus and isShowing() work in headless tests.

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillet::test
{
class HeadlessPeer : public juce::ComponentPeer
{
public:
    // Bounds start as the component's, so getBounds is right before any setBounds call.
    HeadlessPeer (juce::Component& c, int flags) : juce::ComponentPeer (c, flags), bounds (c.getBounds()) {}

    using juce::ComponentPeer::localToGlobal;
    using juce::ComponentPeer::globalToLocal;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    // Points move by the stored top-left only, with no scale: bounds at (100, 50) take local (10,
    // 10) to global (110, 60).
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    // The test is in peer-local coordinates, so for a 200 by 100 window (199, 99) hits and (200,
    // 0) misses.
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return true; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    // Nothing to do, since isFocused already answers true.
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software" }; }

private:
    juce::Rectangle<int> bounds;
};

/** A top-level component whose desktop window is a HeadlessPeer. */
class HeadlessWindow : public juce::Component
{
public:
    HeadlessWindow (int width, int height)
    {
        // Bounds and visibility come before addToDesktop because the peer copies the bounds when
        // it is built.
        setBounds (0, 0, width, height);
        setVisible (true);
        addToDesktop (0);
    }

    ~HeadlessWindow() override
    {
        removeFromDesktop();
    }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new HeadlessPeer (*this, styleFlags); }
};
} // namespace quillet::test
