// The brightness/contrast table and the image effect that applies it, against values worked by
// hand from k (v - 128) + 128 + 128 b with k = (C + 255) 259 / ((259 - C) 255), C = 100 c.

#include <gtest/gtest.h>

#include "gui/look/TamselGraphicsEffect.h"

namespace
{
// Reinterprets the pixel pointer as one PixelARGB; it is used only on the ARGB image below, whose
// pixels have that layout.
juce::PixelARGB* argbAt (const juce::Image::BitmapData& data, int x, int y)
{
    return reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
}

/** Runs the effect over an image, drawing into a scratch image of the same size. */
void applyTo (TamselGraphicsEffect& effect, juce::Image& image, juce::Rectangle<int> clip = {})
{
    // The scratch image is only the drawing target: the tests read the source image afterwards, so
    // the mapped pixels they check are the ones written back into it.
    juce::Image destination (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    juce::Graphics g (destination);

    // An empty clip (the default) leaves the whole image inside the clip; a given one limits the
    // mapped area, as the RGB test checks.
    if (! clip.isEmpty())
        g.reduceClipRegion (clip);

    // Scale 1 and alpha 1, so the draw itself adds no scaling or fading.
    effect.applyEffect (image, g, 1.0f, 1.0f);
}
} // namespace

TEST (GuiBrightnessContrast, tableValues)
{
    // b and c are the brightness and contrast passed to the table, index the entry read and
    // expected the value worked by hand.
    struct Case { float b, c; int index, expected; };
    // With c 0.5 (C = 50), k = 305 x 259 / (209 x 255) = 1.482, so 64 -> 128 - 94.9 = 33.1 -> 33
    // and 200 -> 128 + 106.7 = 234.7 -> 234, which shows results are cut down, not rounded; c -0.5
    // gives k = 0.674, so 0 -> 41.7 -> 41. Brightness alone (k = 1) adds 128 b: 0.5 adds 64, so
    // 191 is the first index clamped to 255, and -0.5 clamps 64 to 0.
    const Case cases[] = {
        { 0.0f, 0.0f, 0, 0 }, { 0.0f, 0.0f, 77, 77 }, { 0.0f, 0.0f, 255, 255 },
        { 0.5f, 0.0f, 0, 64 }, { 0.5f, 0.0f, 100, 164 }, { 0.5f, 0.0f, 190, 254 }, { 0.5f, 0.0f, 191, 255 }, { 0.5f, 0.0f, 255, 255 },
        { 0.0f, 0.5f, 128, 128 }, { 0.0f, 0.5f, 0, 0 }, { 0.0f, 0.5f, 64, 33 }, { 0.0f, 0.5f, 200, 234 }, { 0.0f, 0.5f, 255, 255 },
        { 0.0f, -0.5f, 0, 41 }, { 0.0f, -0.5f, 255, 213 }, { 0.0f, -0.5f, 128, 128 },
        { -0.5f, 0.0f, 64, 0 }, { -0.5f, 0.0f, 100, 36 },
    };

    // The message names the failing case, since all cases run through one loop.
    for (const auto& c : cases)
        EXPECT_EQ ((int) makeBrightnessContrastTable (c.b, c.c)[(size_t) c.index], c.expected)
            << "b " << c.b << " c " << c.c << " i " << c.index;

    // Brightness 0.5 with no contrast is a plain shift of 64, so every entry is checked, not only
    // sampled ones.
    const auto up = makeBrightnessContrastTable (0.5f, 0.0f);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ ((int) up[(size_t) i], std::min (255, i + 64)) << i;
}

TEST (GuiBrightnessContrast, effectIsActiveOnlyAwayFromZero)
{
    TamselGraphicsEffect effect;
    // A fresh effect starts inactive.
    EXPECT_FALSE (effect.isActive());

    // Zero on both counts as unset, and the table is then the identity.
    effect.setBrightnessContrast (0.0f, 0.0f);
    EXPECT_FALSE (effect.isActive());
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ ((int) effect.getTable()[(size_t) i], i);

    // Even a small contrast of 0.05 turns it on.
    effect.setBrightnessContrast (0.0f, 0.05f);
    EXPECT_TRUE (effect.isActive());

    // A broken value counts as set, and leaves the picture unchanged rather than garbage.
    effect.setBrightnessContrast (std::numeric_limits<float>::quiet_NaN(), 0.0f);
    EXPECT_TRUE (effect.isActive());
    EXPECT_EQ ((int) effect.getTable()[100], 100);
}

TEST (GuiBrightnessContrast, premultipliedPixelsAreMappedByTheirColour)
{
    // Three pixels in one row, cleared, then written with premultiplied values.
    juce::Image image (juce::Image::ARGB, 3, 1, true);
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        argbAt (data, 0, 0)->setARGB (128, 64, 32, 0);  // half-transparent
        argbAt (data, 1, 0)->setARGB (0, 0, 0, 0);      // transparent: untouched
        argbAt (data, 2, 0)->setARGB (255, 10, 100, 200); // opaque
    }

    TamselGraphicsEffect effect;
    // Brightness 0.5 adds 64 to each colour channel.
    effect.setBrightnessContrast (0.5f, 0.0f);
    applyTo (effect, image);

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    // 64 x 255 / 128 = 127 -> 191 -> (191 x 128 + 127) >> 8 = 95; 32 -> 63 -> 127 -> 63; 0 -> 64 -> 32.
    auto* half = argbAt (data, 0, 0);
    EXPECT_EQ (half->getAlpha(), 128);
    EXPECT_EQ (half->getRed(), 95);
    EXPECT_EQ (half->getGreen(), 63);
    EXPECT_EQ (half->getBlue(), 32);

    // A fully transparent pixel stays all zero, whereas the half-transparent pixel's zero blue
    // comes out as 32.
    auto* clear = argbAt (data, 1, 0);
    EXPECT_EQ (clear->getNativeARGB(), 0u);

    // Opaque pixels map directly: 10 -> 74, 100 -> 164, 200 -> 264 clamped to 255.
    auto* opaque = argbAt (data, 2, 0);
    EXPECT_EQ (opaque->getAlpha(), 255);
    EXPECT_EQ (opaque->getRed(), 74);
    EXPECT_EQ (opaque->getGreen(), 164);
    EXPECT_EQ (opaque->getBlue(), 255);
}

TEST (GuiBrightnessContrast, rgbImagesAreMappedAndOnlyInsideTheClip)
{
    juce::Image image (juce::Image::RGB, 4, 1, false);
    for (int x = 0; x < 4; ++x)
        image.setPixelAt (x, 0, juce::Colour (200, 64, 0));

    TamselGraphicsEffect effect;
    // RGB pixels carry no alpha to undo, so they take the table values directly: for contrast 0.5,
    // 200 -> 234, 64 -> 33 and 0 -> 0, as in the table test.
    effect.setBrightnessContrast (0.0f, 0.5f);
    // The clip covers x 0 and 1 only, so pixels 2 and 3 must keep their colour.
    applyTo (effect, image, { 0, 0, 2, 1 });

    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (234, 33, 0));
    EXPECT_EQ (image.getPixelAt (1, 0), juce::Colour (234, 33, 0));
    EXPECT_EQ (image.getPixelAt (2, 0), juce::Colour (200, 64, 0));
    EXPECT_EQ (image.getPixelAt (3, 0), juce::Colour (200, 64, 0));
}

TEST (GuiBrightnessContrast, singleChannelAndInactiveImagesAreDrawnUnchanged)
{
    // A single-channel image holds only alpha, which the effect leaves as it is even with both
    // settings active.
    juce::Image grey (juce::Image::SingleChannel, 2, 2, true);
    grey.setPixelAt (0, 0, juce::Colour (0x80ffffff));

    TamselGraphicsEffect active;
    active.setBrightnessContrast (0.5f, 0.5f);
    applyTo (active, grey);
    EXPECT_EQ (grey.getPixelAt (0, 0).getAlpha(), 0x80);

    juce::Image rgb (juce::Image::RGB, 1, 1, false);
    rgb.setPixelAt (0, 0, juce::Colour (10, 20, 30));

    // An effect that was never set stays inactive and draws the image as given.
    TamselGraphicsEffect inactive;
    applyTo (inactive, rgb);
    EXPECT_EQ (rgb.getPixelAt (0, 0), juce::Colour (10, 20, 30));
}

TEST (GuiBrightnessContrast, effectDrawsTheMappedImageWithTheGivenAlpha)
{
    juce::Image source (juce::Image::RGB, 2, 2, false);
    source.clear (source.getBounds(), juce::Colour (100, 100, 100));

    juce::Image destination (juce::Image::ARGB, 2, 2, true);
    {
        juce::Graphics g (destination);
        TamselGraphicsEffect effect;
        effect.setBrightnessContrast (0.5f, 0.0f);
        // Here the draw uses scale 2 and alpha 0.5, so the destination pixel is the mapped grey
        // 100 -> 164 at about half alpha (128); the tolerances allow for rounding in the blend.
        effect.applyEffect (source, g, 2.0f, 0.5f);
    }

    const auto c = destination.getPixelAt (1, 1);
    EXPECT_NEAR (c.getAlpha(), 128, 1);
    EXPECT_NEAR (c.getRed(), 164, 2);
}
