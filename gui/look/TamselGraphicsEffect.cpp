/*
 * Builds a 256-entry lookup table from the shared brightness/contrast curve and applies it to the
 * red, green and blue values of a rendered component image. setBrightnessContrast fills the table
 * and sets the active flag; applyEffect only reads them while painting. ARGB pixels are
 * unpremultiplied before the lookup and premultiplied again after it, RGB pixels go straight
 * through the table, and other formats are drawn unmapped.
 */
#include "gui/look/TamselGraphicsEffect.h"

#include "gui/look/BrightnessContrast.h"

std::array<juce::uint8, 256> makeBrightnessContrastTable (float brightness, float contrast)
{
    std::array<juce::uint8, 256> table {};

    // Each entry is the curve at that channel value: for example, brightness 0.5 and contrast 0
    // give k 1 and B 64, so entry 200 maps to 264 and is clamped to 255.
    for (int i = 0; i < 256; ++i)
        table[(size_t) i] = (juce::uint8) mapBrightnessContrast (brightness, contrast, i);

    return table;
}

void TamselGraphicsEffect::setBrightnessContrast (float brightness, float contrast)
{
    // A NaN compares unequal to 0, so it also turns the effect on; the curve then returns every
    // value unchanged.
    active = brightness != 0.0f || contrast != 0.0f;

    if (active)
    {
        table = makeBrightnessContrastTable (brightness, contrast);
    }
    else
    {
        // When inactive, the table is reset to identity so that getTable never returns a stale
        // mapping.
        for (int i = 0; i < 256; ++i)
            table[(size_t) i] = (juce::uint8) i;
    }
}

void TamselGraphicsEffect::applyEffect (juce::Image& sourceImage, juce::Graphics& destContext, float, float alpha)
{
    if (active)
    {
        // Only the pixels being repainted need mapping.
        const auto area = sourceImage.getBounds().getIntersection (destContext.getClipBounds());

        if (! area.isEmpty())
        {
            const juce::Image::BitmapData data (sourceImage, area.getX(), area.getY(), area.getWidth(),
                                                area.getHeight(), juce::Image::BitmapData::readWrite);

            if (sourceImage.getFormat() == juce::Image::ARGB)
            {
                for (int y = 0; y < data.height; ++y)
                {
                    for (int x = 0; x < data.width; ++x)
                    {
                        auto* p = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
                        const juce::uint32 a = p->getAlpha();

                        // Fully transparent pixels have no colour to map and would divide by zero
                        // below.
                        if (a == 0)
                            continue;

                        juce::uint32 rgb[3] = { p->getRed(), p->getGreen(), p->getBlue() };

                        for (auto& v : rgb)
                        {
                            // The pixels are premultiplied: map the colour, not its product with alpha.
                            if (a < 255)
                                v = juce::jmin ((juce::uint32) 255, v * 255 / a);

                            v = table[v];

                            if (a < 255)
                                v = (v * a + 127) >> 8;
                        }

                        p->setARGB ((juce::uint8) a, (juce::uint8) rgb[0], (juce::uint8) rgb[1], (juce::uint8) rgb[2]);
                    }
                }
            }
            else if (sourceImage.getFormat() == juce::Image::RGB)
            {
                for (int y = 0; y < data.height; ++y)
                {
                    for (int x = 0; x < data.width; ++x)
                    {
                        auto* p = reinterpret_cast<juce::PixelRGB*> (data.getPixelPointer (x, y));
                        p->setARGB (255, table[p->getRed()], table[p->getGreen()], table[p->getBlue()]);
                    }
                }
            }
        }
    }

    // This is reached whether or not the effect is active, so the image is always drawn.
    destContext.setOpacity (alpha);
    destContext.drawImageAt (sourceImage, 0, 0, false);
}
