#pragma once

// Offscreen rendering for the look tests: components and look-and-feel calls are painted into a
// juce::Image at a chosen scale (no display), and each render is saved as a PNG in the build tree
// (test-renders beside the test binary, or $QUILLET_TEST_RENDER_DIR) for a person to look at.
// Reference renders are committed PNGs in tests/gui/references; QUILLET_UPDATE_REFERENCES=1
// rewrites them from the current renders instead of comparing.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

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

/** Compares a render with its committed reference PNG: every channel of every pixel within
    `tolerance`, allowing `maxDifferentFraction` of the pixels (antialiasing) to differ more.
    With QUILLET_UPDATE_REFERENCES=1 the reference is written from the render and the check passes.
    The render is also saved to the render folder under the same name. */
inline ::testing::AssertionResult matchesReference (const juce::Image& image, const juce::String& name,
                                                    int tolerance = 6, double maxDifferentFraction = 0.002)
{
    saveRender (image, name);

    const auto reference = juce::File (QUILLET_TEST_REFERENCE_DIR).getChildFile (name + ".png");

    if (juce::SystemStats::getEnvironmentVariable ("QUILLET_UPDATE_REFERENCES", {}) == "1")
    {
        reference.getParentDirectory().createDirectory();
        reference.deleteFile();
        juce::FileOutputStream out (reference);
        juce::PNGImageFormat().writeImageToStream (image.convertedToFormat (juce::Image::ARGB), out);
        return ::testing::AssertionSuccess() << "reference rewritten";
    }

    const auto expected = juce::ImageFileFormat::loadFrom (reference);

    if (! expected.isValid())
        return ::testing::AssertionFailure() << "no reference " << reference.getFullPathName()
                                             << " (run with QUILLET_UPDATE_REFERENCES=1 to make it)";

    if (expected.getWidth() != image.getWidth() || expected.getHeight() != image.getHeight())
        return ::testing::AssertionFailure() << name << ": size " << image.getWidth() << "x" << image.getHeight()
                                             << ", reference " << expected.getWidth() << "x" << expected.getHeight();

    int different = 0, worst = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = image.getPixelAt (x, y), b = expected.getPixelAt (x, y);
            const auto d = juce::jmax (std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                                       std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
            worst = juce::jmax (worst, d);

            if (d > tolerance)
                ++different;
        }
    }

    const auto allowed = (int) (maxDifferentFraction * image.getWidth() * image.getHeight());

    if (different > allowed)
        return ::testing::AssertionFailure() << name << ": " << different << " pixels differ by more than "
                                             << tolerance << " (allowed " << allowed << ", worst " << worst << ")";

    return ::testing::AssertionSuccess();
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
