#pragma once

// Offscreen rendering for the look tests: components and look-and-feel calls are painted into a
// juce::Image at a chosen scale (no display), and each render is saved as a PNG in the build tree
// (test-renders beside the test binary, or $QUILLET_TEST_RENDER_DIR) for a person to look at.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace guitest
{
inline juce::File getRenderFolder()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("QUILLET_TEST_RENDER_DIR", {});

    auto folder = fromEnvironment.isNotEmpty()
                      ? juce::File (fromEnvironment)
                      : juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile ("test-renders");
    folder.createDirectory();
    return folder;
}

/** Saves a render over a neutral grey, so light and dark drawing both show in a viewer. */
inline void saveRender (const juce::Image& image, const juce::String& name)
{
    juce::Image flat (juce::Image::RGB, image.getWidth(), image.getHeight(), false);
    {
        juce::Graphics g (flat);
        g.fillAll (juce::Colour (0xff6a6a70));
        g.drawImageAt (image, 0, 0);
    }

    const auto file = getRenderFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (flat, out);
}

/** Paints with a scale transform into a fresh image of (w, h) design pixels times the scale. */
inline juce::Image render (int w, int h, float scale, const std::function<void (juce::Graphics&)>& paint,
                           juce::Colour fill = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale), true);
    juce::Graphics g (image);
    g.fillAll (fill);
    g.addTransform (juce::AffineTransform::scale (scale));
    paint (g);
    return image;
}

inline juce::Image renderComponent (juce::Component& c, float scale, juce::Colour fill = juce::Colours::transparentBlack)
{
    return render (c.getWidth(), c.getHeight(), scale, [&] (juce::Graphics& g) { c.paintEntireComponent (g, true); }, fill);
}

/** Whether two colours agree within a tolerance on every channel (unpremultiplied). */
inline bool near (juce::Colour actual, juce::uint32 expected, int tolerance = 2)
{
    const juce::Colour e (expected);
    return std::abs (actual.getAlpha() - e.getAlpha()) <= tolerance
           && std::abs (actual.getRed() - e.getRed()) <= tolerance
           && std::abs (actual.getGreen() - e.getGreen()) <= tolerance
           && std::abs (actual.getBlue() - e.getBlue()) <= tolerance;
}

inline juce::String hex (juce::Colour c) { return c.toDisplayString (true); }

/** The darkest fully opaque pixel's grey level inside an area (in image pixels); 256 when none. */
inline int darkestOpaqueLevel (const juce::Image& image, juce::Rectangle<int> area)
{
    int darkest = 256;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getAlpha() == 255)
                darkest = juce::jmin (darkest, (int) c.getRed(), (int) c.getGreen(), (int) c.getBlue());

    return darkest;
}

/** How many pixels inside an area match a colour within a tolerance. */
inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 colour, int tolerance = 3)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}
} // namespace guitest
