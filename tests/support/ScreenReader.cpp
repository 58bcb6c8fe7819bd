/*
 * Reads back what a desktop window shows on the X server through an Xlib connection of the
 * reader's own, and compares what it reads. The constructor opens that connection, takes the
 * window id from the component's peer and puts a small opaque probe in the window's bottom-left
 * corner. waitForScreen repaints the probe in a fresh colour and pumps the message loop until a
 * one-pixel capture of its centre shows that colour, so later captures include every repaint asked
 * for before. capture turns each server pixel into opaque RGB through the image's own channel
 * masks, and countDifferences counts and bounds the pixels where two captures disagree.
 */
#include "support/ScreenReader.h"

#include "support/MessagePump.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace quillet::test
{
namespace
{
    // Returns without acting, so an X error on any connection of the process is dropped instead of
    // going to Xlib's default handler, which ends the process.
    int ignoreXError (Display*, XErrorEvent*) { return 0; }

    // Scales one channel's bits, as the mask picks them out, to 0..255: the mask is shifted down
    // to its lowest set bit and the value divided by the mask's full range. For a 5-bit red mask
    // 0xf800 and red bits worth 16, the result is 16 * 255 / 31 = 131.
    juce::uint8 channel (unsigned long pixel, unsigned long mask)
    {
        // With a zero mask the search for the lowest set bit below would never end, so such a
        // channel reads as 0.
        if (mask == 0)
            return 0;

        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;

        return (juce::uint8) (((pixel & mask) >> shift) * 255 / (mask >> shift));
    }
}

bool hasDisplay()
{
    // Only checks that DISPLAY is present; the test main sets it for the window tests and unsets
    // it for every other run.
    return std::getenv ("DISPLAY") != nullptr;
}

bool showOnDesktop (juce::Component& c)
{
    // Xlib keeps one error handler for the whole process, so this also covers the reader's own
    // connection, which is opened later.
    XSetErrorHandler (ignoreXError);
    c.addToDesktop (0);
    c.setVisible (true);
    // False when pumpUntil gives up before the component reports that it is showing.
    return pumpUntil ([&] { return c.isShowing(); });
}

// window stays 0 until the constructor finds a peer. The display is closed only if it was opened.
struct ScreenReader::Connection
{
    Display* display = XOpenDisplay (nullptr);
    Window window = 0;

    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
};

// Opaque, so JUCE paints it without painting its parent behind it, and it takes no mouse clicks,
// so tests that click the window reach the editor. Each generation maps to one colour.
struct ScreenReader::Probe : public juce::Component
{
    Probe()
    {
        setOpaque (true);
        setInterceptsMouseClicks (false, false);
    }

    /** Neighbouring generations never share a colour. */
    static juce::Colour colourOf (juce::uint32 n) { return juce::Colour (0xff000000u | ((n * 0x9e3779b1u) & 0xffffffu)); }

    void paint (juce::Graphics& g) override { g.fillAll (colourOf (generation)); }

    juce::uint32 generation = 0;
};

ScreenReader::ScreenReader (juce::Component& topLevelComponent)
    : topLevel (topLevelComponent), connection (std::make_unique<Connection>()), probe (std::make_unique<Probe>())
{
    // A component that is not on the desktop has no peer: window then stays 0 and isOpen reports
    // false.
    if (auto* peer = topLevel.getPeer())
        connection->window = (Window) (juce::pointer_sized_uint) peer->getNativeHandle();

    constexpr int probeSize = 4;
    // A 4 by 4 square in the bottom-left corner; in a window 300 pixels high it covers x 0..3 and
    // y 296..299.
    probe->setBounds (0, topLevel.getHeight() - probeSize, probeSize, probeSize);
    topLevel.addAndMakeVisible (*probe);
}

ScreenReader::~ScreenReader()
{
    // The probe leaves the window before its unique_ptr destroys it after this body, so the window
    // never keeps a pointer to a destroyed child.
    topLevel.removeChildComponent (probe.get());
}

bool ScreenReader::isOpen() const noexcept
{
    return connection->display != nullptr && connection->window != 0;
}

juce::Rectangle<int> ScreenReader::getProbeArea() const
{
    return probe->getBounds();
}

bool ScreenReader::waitForScreen()
{
    // JUCE paints every region asked for so far in one batch, so once the probe's new colour is on
    // screen the earlier requests have been painted too; the second round makes sure the server
    // has also taken the rest of that batch's blits, which may follow the probe's.
    for (int round = 0; round < 2; ++round)
    {
        // A new generation each round, so the colour waited for is never the one already on screen
        // from the round before.
        ++probe->generation;
        probe->repaint();
        const auto expected = Probe::colourOf (probe->generation);
        const auto centre = probe->getBounds().getCentre();

        // Reads the single pixel at the probe's centre and accepts only an exact match; a false
        // from pumpUntil ends the wait at once.
        if (! pumpUntil ([&] { return capture ({ centre.x, centre.y, 1, 1 }).getPixelAt (0, 0) == expected; }))
            return false;
    }

    return true;
}

juce::Image ScreenReader::capture (juce::Rectangle<int> area) const
{
    // Made at least 1 by 1 and cleared, so an empty area or a failed read gives a black image
    // rather than a null one.
    juce::Image image (juce::Image::RGB, juce::jmax (area.getWidth(), 1), juce::jmax (area.getHeight(), 1), true);

    if (! isOpen() || area.isEmpty())
        return image;

    auto* x = XGetImage (connection->display, connection->window, area.getX(), area.getY(),
                         (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    // XGetImage gives null when the server refuses the request, for example for an area reaching
    // outside the window; the black image is returned then.
    if (x == nullptr)
        return image;

    {
        // Scoped so the bitmap access is released before the XImage is freed and the image
        // returned.
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int py = 0; py < area.getHeight(); ++py)
        {
            for (int px = 0; px < area.getWidth(); ++px)
            {
                const auto p = XGetPixel (x, px, py);
                pixels.setPixelColour (px, py, juce::Colour (channel (p, x->red_mask), channel (p, x->green_mask),
                                                             channel (p, x->blue_mask)));
            }
        }
    }

    XDestroyImage (x);
    return image;
}

juce::Image ScreenReader::capture() const
{
    // Local bounds start at 0,0, so the capture includes the probe's corner; getProbeArea gives
    // the area to leave out.
    return capture (topLevel.getLocalBounds());
}

// Each pixel's difference is the largest of its red, green and blue differences, and the pixel
// counts only above the tolerance: with tolerance 2, (10,20,30) against (12,20,33) differs by 3
// and counts.
int countDifferences (const juce::Image& a, const juce::Image& b, int tolerance, juce::Rectangle<int> leftOut,
                      juce::Rectangle<int>* where)
{
    // Different sizes give more than a's pixel count, so a check against zero or a small allowance
    // fails.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return a.getWidth() * a.getHeight() + 1;

    int count = 0;
    juce::Rectangle<int> bounds;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            // An empty leftOut, the default, contains no point, so nothing is skipped.
            if (leftOut.contains (x, y))
                continue;

            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto d = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                       std::abs (p.getBlue() - q.getBlue()));

            if (d > tolerance)
            {
                // The bounds start as the first differing pixel and grow by union with each later
                // one.
                bounds = count == 0 ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
                ++count;
            }
        }
    }

    // Set even when nothing differs; the caller then gets an empty rectangle.
    if (where != nullptr)
        *where = bounds;

    return count;
}
} // namespace quillet::test
