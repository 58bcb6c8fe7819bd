// Which typeface and font each look-and-feel rule picks, and the CJK script detection.

#include <gtest/gtest.h>

#include "gui/look/TamselLookAndFeel.h"
#include "gui/look/Typefaces.h"
#include "gui/look/VornelLookAndFeel.h"

namespace
{
juce::String faceOf (const juce::Font& font)
{
    auto tf = font.getTypefacePtr();
    return tf == nullptr ? juce::String ("(none)") : tf->getName() + " " + tf->getStyle();
}

juce::String faceOf (const juce::Typeface::Ptr& tf)
{
    return tf == nullptr ? juce::String ("(none)") : tf->getName() + " " + tf->getStyle();
}
} // namespace

TEST (GuiTypefaces, embeddedFacesAreOpenSansAndShared)
{
    EXPECT_EQ (faceOf (getRegularTypeface()), "Open Sans Regular");
    EXPECT_EQ (faceOf (getBoldTypeface()), "Open Sans Bold");
    EXPECT_EQ (getRegularTypeface().get(), getRegularTypeface().get());

    // The embedded face really has glyphs (not an empty stand-in).
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (getRegularTypeface()).withHeight (16.0f), "Quillet", 0, 0);
    EXPECT_GT (glyphs.getBoundingBox (0, -1, true).getWidth(), 30.0f);
}

TEST (GuiTypefaces, typefaceForFontFollowsNameAndStyle)
{
    vornel::VornelLookAndFeel lf;
    const auto sans = juce::Font::getDefaultSansSerifFontName();

    struct Case { juce::String name; int style; juce::String expected; };
    const Case cases[] = {
        { sans, juce::Font::plain, "Open Sans Regular" },
        { sans, juce::Font::bold, "Open Sans Bold" },
        { sans, juce::Font::italic, "Open Sans Regular" },
        { sans, juce::Font::bold | juce::Font::italic, "Open Sans Regular" },
        { sans, juce::Font::bold | juce::Font::underlined, "Open Sans Regular" },
        { "VornelKnob", juce::Font::bold, "Open Sans Bold" },
        { "VornelKnob", juce::Font::bold | juce::Font::italic, "Open Sans Regular" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (faceOf (lf.getTypefaceForFont (juce::Font (c.name, 15.0f, c.style))), c.expected)
            << c.name << " style " << c.style;

    // Any other family goes to the platform: not Open Sans unless the platform itself has it.
    const auto other = lf.getTypefaceForFont (juce::Font ("DejaVu Sans", 15.0f, juce::Font::plain));
    ASSERT_NE (other, nullptr);
    EXPECT_NE (other.get(), getRegularTypeface().get());
}

TEST (GuiTypefaces, overrideFontsUseTheEmbeddedFacesAtTheirSizes)
{
    vornel::VornelLookAndFeel lf;
    juce::TextButton button;
    juce::ComboBox box;
    juce::Slider slider;

    struct Case { const char* what; juce::Font font; const char* face; float height; float kerning; };
    const Case cases[] = {
        { "popup menu", lf.getPopupMenuFont(), "Open Sans Regular", 16.0f, 0.01f },
        { "text button", lf.getTextButtonFont (button, 99), "Open Sans Regular", 16.0f, 0.0f },
        { "combo box", lf.getComboBoxFont (box), "Open Sans Regular", 14.0f, 0.01f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (faceOf (c.font), c.face) << c.what;
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height) << c.what;
        EXPECT_FLOAT_EQ (c.font.getExtraKerningFactor(), c.kerning) << c.what;
    }

    // The slider pop-up font is left to JUCE's own resolution by name.
    const auto popup = lf.getSliderPopupFont (slider);
    EXPECT_EQ (popup.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FLOAT_EQ (popup.getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (popup.getExtraKerningFactor(), 0.01f);
}

TEST (GuiTypefaces, controlFontIsOpenSansBold11_5WithEitherLook)
{
    vornel::VornelLookAndFeel vornelLf;
    tamsel::TamselLookAndFeel tamselLf;
    juce::ComboBox box;

    for (auto* lf : { static_cast<juce::LookAndFeel*> (&vornelLf), static_cast<juce::LookAndFeel*> (&tamselLf) })
    {
        const auto font = makeControlFont (*lf);
        EXPECT_EQ (faceOf (font), "Open Sans Bold");
        EXPECT_FLOAT_EQ (font.getHeight(), 11.5f);
    }

    EXPECT_EQ (faceOf (tamselLf.getComboBoxFont (box)), "Open Sans Bold");
    EXPECT_FLOAT_EQ (tamselLf.getComboBoxFont (box).getHeight(), 11.5f);
}

TEST (GuiTypefaces, cjkScriptIsDecidedByTheFirstCjkCharacter)
{
    struct Case { const char* utf8; int expected; };
    const Case cases[] = {
        { "Echo Time", 0 },
        { "", 0 },
        { "\xe4\xb8\xad", 3 },                         // U+4E2D
        { "ab \xe3\x81\x82", 1 },                      // U+3042 hiragana
        { "\xe3\x87\xb0", 1 },                         // U+31F0
        { "\xea\xb0\x80", 2 },                         // U+AC00 hangul
        { "\xe1\x84\x80", 2 },                         // U+1100 jamo
        { "\xe4\xb8\xad\xe3\x81\x82", 3 },             // kanji before kana: Chinese
        { "\xe3\x81\x82\xe4\xb8\xad", 1 },             // kana first: Japanese
        { "\xf0\xa0\x80\x80", 3 },                     // U+20000
        { "\xef\xa4\x80", 3 },                         // U+F900
        { "\xc3\xa9\xe2\x82\xac", 0 },                 // Latin and symbols only
    };

    for (const auto& c : cases)
        EXPECT_EQ (detectCjkScript (juce::String::fromUTF8 (c.utf8)), c.expected) << c.utf8;
}

TEST (GuiTypefaces, cjkFontKeepsSizeScaleAndKerning)
{
    const auto original = juce::Font (juce::Font::getDefaultSansSerifFontName(), 17.0f, juce::Font::plain)
                              .withHorizontalScale (0.9f)
                              .withExtraKerningFactor (0.02f);

    for (int script = 1; script <= 3; ++script)
    {
        EXPECT_TRUE (getCjkFallbackFamily (script).isNotEmpty());

        const auto font = makeCjkFont (original, script);
        EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
        EXPECT_FLOAT_EQ (font.getHorizontalScale(), 0.9f);
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.02f);

        // Installed or not, the fallback resolves to a face that draws Latin text at least.
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "Echo", 0, 0);
        EXPECT_GT (glyphs.getBoundingBox (0, -1, true).getWidth(), 10.0f) << "script " << script;
    }

    EXPECT_NE (getCjkFallbackFamily (1), getCjkFallbackFamily (2));
    EXPECT_NE (getCjkFallbackFamily (2), getCjkFallbackFamily (3));
}

TEST (GuiTypefaces, labelFontRules)
{
    vornel::VornelLookAndFeel lf;

    // Any other label: Open Sans Regular at the same point size.
    juce::Label plain ("any", "Echo Time");
    const auto given = juce::Font (15.0f);
    plain.setFont (given);
    const auto plainFont = lf.getLabelFont (plain);
    EXPECT_EQ (faceOf (plainFont), "Open Sans Regular");
    EXPECT_NEAR (plainFont.getHeightInPoints(), given.getHeightInPoints(), 0.01f);

    // The product name: Open Sans Bold 27 with kerning 0.01.
    juce::Label name ("pluginName", "QUILLET");
    const auto nameFont = lf.getLabelFont (name);
    EXPECT_EQ (faceOf (nameFont), "Open Sans Bold");
    EXPECT_FLOAT_EQ (nameFont.getHeight(), 27.0f);
    EXPECT_FLOAT_EQ (nameFont.getExtraKerningFactor(), 0.01f);

    // ...unless its text is CJK, which comes first.
    juce::Label kanaName ("pluginName", juce::String::fromUTF8 ("\xe3\x82\xad\xe3\x83\xab"));
    kanaName.setFont (juce::Font (19.0f));
    const auto kanaFont = lf.getLabelFont (kanaName);
    EXPECT_FLOAT_EQ (kanaFont.getHeight(), 19.0f);
    EXPECT_NE (faceOf (kanaFont), "Open Sans Bold");

    // A label that keeps its owner's font.
    juce::Label own ("ignoreFont", "Ducking");
    const auto ownFont = juce::Font ("DejaVu Serif", 13.0f, juce::Font::italic);
    own.setFont (ownFont);
    EXPECT_TRUE (lf.getLabelFont (own) == ownFont);
}

TEST (GuiTypefaces, processorLookAndFeelIsNeverTheDefault)
{
    // Fonts that JUCE resolves by itself keep the platform's face: the look is not installed globally.
    vornel::VornelLookAndFeel lf;
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), &lf);
}
