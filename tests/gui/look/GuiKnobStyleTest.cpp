// The knob style record's defaults and the product's made style, against the values worked by hand.

#include <gtest/gtest.h>

#include "gui/look/KnobStyle.h"

namespace
{
// Eight uppercase hex digits, alpha first, so colours compare against the AARRGGBB constants
// below.
juce::String argb (juce::Colour c) { return c.toDisplayString (true); }
} // namespace

TEST (GuiKnobStyle, defaultRecord)
{
    const KnobStyle s;
    EXPECT_EQ (s.size, 70);
    // 3π/4 and 9π/4, a sweep of 3π/2.
    EXPECT_FLOAT_EQ (s.startAngle, 2.3561945f);
    EXPECT_FLOAT_EQ (s.endAngle, 7.0685835f);
    EXPECT_TRUE (s.showTicks);
    EXPECT_EQ (s.tickCount, 25);
    EXPECT_TRUE (s.showMarkerDots);
    EXPECT_FALSE (s.arcPartial);
    EXPECT_FALSE (s.showValueText);
    EXPECT_TRUE (s.showCentreDot);
    EXPECT_EQ (argb (s.arcTrackColour), "FF151513");
    EXPECT_EQ (argb (s.arcValueColour), "FF156694");
    EXPECT_EQ (argb (s.bodyGradientMidColour), "FFB0A496");
    EXPECT_EQ (argb (s.valueTextShadowColour), "AA000000");
    EXPECT_FLOAT_EQ (s.valueTextHeight, 0.24f);
}

TEST (GuiKnobStyle, madeStyleColoursFromTheBaseColour)
{
    // As the later tests use them, the arguments are size, base colour, bipolar flag, brightness
    // and contrast.
    const auto s = makeKnobStyle (68, juce::Colour (0xff156694), false, 0.0f, 0.0f);

    EXPECT_EQ (s.size, 68);
    EXPECT_EQ (argb (s.arcValueColour), "FF156694");
    // 21, 102, 148 each / 1.8 truncated = 11, 56, 82; alpha 0.4242 -> 108.
    EXPECT_EQ (argb (s.arcTrackColour), "6C0B3852");

    // 0.68 of the way to white: about 180, 206, 221; alpha 0.96 -> 245.
    EXPECT_EQ (s.valueTextColour.getAlpha(), 0xf5);
    EXPECT_NEAR (s.valueTextColour.getRed(), 180, 2);
    EXPECT_NEAR (s.valueTextColour.getGreen(), 206, 2);
    EXPECT_NEAR (s.valueTextColour.getBlue(), 221, 2);

    // The body, cap and marker colours are fixed and do not follow the base colour.
    EXPECT_EQ (argb (s.bodyGradientTopColour), "FF212329");
    EXPECT_EQ (argb (s.bodyGradientBottomColour), "FF212329");
    EXPECT_EQ (argb (s.capGradientMidColour), "FF2F3030");
    EXPECT_EQ (argb (s.markerDotColour), "FFF2F2F2");

    // These parts are switched off by being fully transparent, with all four channels zero.
    for (auto clear : { s.markerDotShadowColour, s.bodyShadowColour, s.bodyOutlineColour, s.bodyEdgeColour,
                        s.bodyGlossColour, s.capShadowColour, s.capRingColour, s.capGlossColour,
                        s.pointerColour, s.pointerShadowColour, s.pointerHighlightColour })
        EXPECT_EQ (clear.getARGB(), 0u);

    // Unchanged from the default record.
    EXPECT_EQ (argb (s.centreDotColour), "FF156694");
    EXPECT_EQ (argb (s.valueTextShadowColour), "AA000000");
    EXPECT_EQ (argb (s.tickColour), "FFF4F0E9");

    // Each end is moved in by π/100 (0.0314159) from the default 3π/4 and 9π/4.
    EXPECT_FLOAT_EQ (s.startAngle, 2.3876104f);
    EXPECT_FLOAT_EQ (s.endAngle, 7.0371675f);
    // The made style swaps the default's ticks, marker dots and centre dot for a partial arc with
    // value text.
    EXPECT_FALSE (s.showTicks);
    EXPECT_FALSE (s.showMarkerDots);
    EXPECT_FALSE (s.showCentreDot);
    EXPECT_TRUE (s.showValueText);
    EXPECT_TRUE (s.arcPartial);
    EXPECT_FALSE (s.arcBipolar);
    EXPECT_FLOAT_EQ (s.bodyProportion, 0.88f);
    EXPECT_FLOAT_EQ (s.arcInset, 0.05f);
    EXPECT_FLOAT_EQ (s.arcThickness, 0.06f);
    EXPECT_FLOAT_EQ (s.capInset, 0.9f);
    EXPECT_FLOAT_EQ (s.markerDotDistance, 0.53f);
    EXPECT_FLOAT_EQ (s.pointerLength, 0.0f);
}

TEST (GuiKnobStyle, valueTextFollowsTheSize)
{
    // Sizes up to 50 take the smaller text inset and height, and 51 and above take the larger; the
    // bipolar flag is only passed through to arcBipolar.
    struct Case { int size; bool bipolar; float inset, height; };
    const Case cases[] = { { 48, true, 0.12f, 0.46f }, { 50, false, 0.12f, 0.46f },
                           { 51, false, 0.22f, 0.5f }, { 60, false, 0.22f, 0.5f }, { 68, false, 0.22f, 0.5f } };

    for (const auto& c : cases)
    {
        const auto s = makeKnobStyle (c.size, juce::Colour (0xffe49a55), c.bipolar, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ (s.valueTextInset, c.inset) << c.size;
        EXPECT_FLOAT_EQ (s.valueTextHeight, c.height) << c.size;
        EXPECT_EQ (s.arcBipolar, c.bipolar) << c.size;
    }
}

TEST (GuiKnobStyle, brightnessAndContrastAdjustTheColours)
{
    // These agree with the brightness/contrast table: brightness 0.5 adds 64 to 21, 23, 29 hex
    // (giving 61, 63, 69) and keeps alpha 80; contrast 0.5 maps 64, 200, 128 to 33, 234, 128, and
    // -0.5 maps 0, 255, 128 to 41, 213, 128.
    EXPECT_EQ (argb (adjustColourBrightnessContrast (0.5f, 0.0f, juce::Colour (0x80212329))), "80616369");
    EXPECT_EQ (argb (adjustColourBrightnessContrast (0.0f, 0.5f, juce::Colour (0xff40c880))), "FF21EA80");
    EXPECT_EQ (argb (adjustColourBrightnessContrast (0.0f, -0.5f, juce::Colour (0xff00ff80))), "FF29D580");

    // Brightness 0.5 shifts both the base-derived colours and the adjusted fixed colours by 64 per
    // channel, so 15 66 94 becomes 55 A6 D4.
    const auto s = makeKnobStyle (60, juce::Colour (0xff156694), false, 0.5f, 0.0f);
    EXPECT_EQ (argb (s.arcValueColour), "FF55A6D4");
    EXPECT_EQ (argb (s.bodyGradientTopColour), "FF616369");
    EXPECT_EQ (argb (s.capGradientTopColour), "FF6F7070");
    // Fixed colours that are not marked as adjusted stay as they are.
    EXPECT_EQ (argb (s.centreDotColour), "FF156694");
}
