/*
 * Supplies fonts to the look-and-feels: the embedded Open Sans faces, each parsed once into a
 * function-local static, and a fallback path for Japanese, Korean and Chinese text.
 * detectCjkScript yields the script number that getCjkFallbackFamily turns into a platform family
 * name, and makeCjkFont builds a font of that family that keeps the caller's size and spacing.
 * makeControlFont resolves its bold request through a look-and-feel, so controls use whatever face
 * that look-and-feel picks.
 */
#include "gui/look/Typefaces.h"

#if QUILLET_HAS_RESOURCES
 #include <QuilletBinaryData.h>
#endif

namespace
{
// Missing or empty data gives a null pointer, which callers test so they can fall back to a
// platform face.
juce::Typeface::Ptr makeEmbeddedTypeface (const char* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

bool inRange (juce::juce_wchar c, juce::juce_wchar low, juce::juce_wchar high) noexcept
{
    return c >= low && c <= high;
}

// The ranges are tested in this order and the first match wins; every other character gives 0.
int scriptOf (juce::juce_wchar c) noexcept
{
    if (inRange (c, 0x3040, 0x30ff) || inRange (c, 0x31f0, 0x31ff))
        return 1;

    if (inRange (c, 0x1100, 0x11ff) || inRange (c, 0x3130, 0x318f) || inRange (c, 0xac00, 0xd7af))
        return 2;

    if (inRange (c, 0x3400, 0x4dbf) || inRange (c, 0x4e00, 0x9fff) || inRange (c, 0xf900, 0xfaff)
        || inRange (c, 0x20000, 0x323af))
        return 3;

    return 0;
}
} // namespace

juce::Typeface::Ptr getRegularTypeface()
{
   #if QUILLET_HAS_RESOURCES
    // Whatever the first call yields, null included, is kept and returned for the rest of the
    // process.
    static const juce::Typeface::Ptr typeface = makeEmbeddedTypeface (QuilletBinary::OpenSansRegular_ttf,
                                                                      QuilletBinary::OpenSansRegular_ttfSize);
   #else
    static const juce::Typeface::Ptr typeface;
   #endif
    return typeface;
}

juce::Typeface::Ptr getBoldTypeface()
{
   #if QUILLET_HAS_RESOURCES
    static const juce::Typeface::Ptr typeface = makeEmbeddedTypeface (QuilletBinary::OpenSansBold_ttf,
                                                                      QuilletBinary::OpenSansBold_ttfSize);
   #else
    static const juce::Typeface::Ptr typeface;
   #endif
    return typeface;
}

// Returns at the first character of any of the three scripts, so mixed text is classed by what
// comes first: Japanese text that opens with a Han character gives 3, not 1.
int detectCjkScript (const juce::String& text)
{
    // JUCE strings hold UTF-8; its decoder ends a code point early when continuation bytes run out.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const int script = scriptOf (p.getAndAdvance()); script != 0)
            return script;

    return 0;
}

juce::String getCjkFallbackFamily (int script)
{
   #if JUCE_MAC || JUCE_IOS
    switch (script)
    {
        case 1: return "Hiragino Sans";
        case 2: return "Apple SD Gothic Neo";
        case 3: return "PingFang SC";
        default: return {};
    }
   #else
    // Debian's fonts-noto-cjk families.
    switch (script)
    {
        case 1: return "Noto Sans CJK JP";
        case 2: return "Noto Sans CJK KR";
        case 3: return "Noto Sans CJK SC";
        default: return {};
    }
   #endif
}

juce::Font makeCjkFont (const juce::Font& font, int script)
{
    const auto family = getCjkFallbackFamily (script);

    // Script 0 or any unknown number leaves the font unchanged.
    if (family.isEmpty())
        return font;

    juce::Font request (family, font.getHeight(), font.getStyleFlags());
    juce::Typeface::Ptr typeface;

   #if JUCE_LINUX || JUCE_BSD
    // JUCE's Linux font list matches family names exactly and gives a face with no glyphs for a
    // missing family; the default sans-serif face keeps the label readable instead.
    if (juce::Font::findAllTypefaceNames().contains (family))
        typeface = juce::Typeface::createSystemTypefaceFor (request);
    else
        typeface = juce::Font::getDefaultTypefaceForFont (juce::Font (juce::Font::getDefaultSansSerifFontName(),
                                                                      font.getHeight(), font.getStyleFlags()));
   #else
    typeface = juce::Typeface::createSystemTypefaceFor (request);
   #endif

    if (typeface == nullptr)
        return request;

    // Height, horizontal scale and kerning are copied onto the found face; the style flags travel
    // only with the request.
    return juce::Font (typeface)
        .withHeight (font.getHeight())
        .withHorizontalScale (font.getHorizontalScale())
        .withExtraKerningFactor (font.getExtraKerningFactor());
}

juce::Font makeControlFont (juce::LookAndFeel& lookAndFeel)
{
    const juce::Font request (11.5f, juce::Font::bold);

    // With VornelLookAndFeel this default-named bold request maps to the embedded Open Sans Bold;
    // a null answer returns the plain request.
    if (auto typeface = lookAndFeel.getTypefaceForFont (request))
        return juce::Font (typeface).withHeight (11.5f);

    return request;
}
