/*
 * Builds the flat knob style by starting from the defaults and overriding most of them. Ticks,
 * marker dots, outlines, glosses, the pointer and the centre dot are turned off or made
 * transparent, leaving a dark disc, a partial value arc and the value text. The fixed colours and
 * the base colour all pass through the same brightness/contrast curve as the window, so the knobs
 * match the adjusted picture around them.
 */
#include "gui/look/KnobStyle.h"

#include "gui/look/BrightnessContrast.h"

juce::Colour adjustColourBrightnessContrast (float brightness, float contrast, juce::Colour colour)
{
    // Each colour channel is mapped on its own, and alpha passes through unchanged.
    return juce::Colour ((juce::uint8) mapBrightnessContrast (brightness, contrast, colour.getRed()),
                         (juce::uint8) mapBrightnessContrast (brightness, contrast, colour.getGreen()),
                         (juce::uint8) mapBrightnessContrast (brightness, contrast, colour.getBlue()),
                         colour.getAlpha());
}

KnobStyle makeKnobStyle (int size, juce::Colour baseColour, bool bipolar, float brightness, float contrast)
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // A default Colour is fully transparent; assigning it hides the parts this style does not
    // draw.
    const juce::Colour clear;

    const auto adjusted = [&] (juce::uint32 argb) {
        return adjustColourBrightnessContrast (brightness, contrast, juce::Colour (argb));
    };

    const auto base = adjustColourBrightnessContrast (brightness, contrast, baseColour);
    // Knobs of 50 pixels or less get a smaller value-text inset and height below.
    const bool small = size <= 50;

    KnobStyle s;
    s.size = size;
    // A slightly narrower sweep than the default leaves room for the arc's round caps.
    s.startAngle = pi * 0.75f + pi / 100.0f;
    // The sweep is 1.48 pi, which is 1.8 degrees shorter at each end than the default 0.75 pi to
    // 2.25 pi.
    s.endAngle = pi * 2.25f - pi / 100.0f;
    s.showTicks = false;

    s.showMarkerDots = false;
    s.markerDotDistance = 0.53f;
    s.markerDotColour = adjusted (0xfff2f2f2);
    s.markerDotShadowColour = clear;

    s.bodyProportion = 0.88f;
    s.bodyOutlineInset = 0.0f;
    s.bodyOutlineThickness = 0.0f;
    s.bodyShadowColour = clear;
    s.bodyGradientTopColour = adjusted (0xff212329);
    s.bodyGradientMidColour = adjusted (0xff212329);
    s.bodyGradientBottomColour = adjusted (0xff212329);
    s.bodyOutlineColour = clear;
    s.bodyOutlineHighlightColour = clear;
    s.bodyEdgeColour = clear;
    s.bodyGlossColour = clear;

    s.arcPartial = true;
    s.arcBipolar = bipolar;
    s.arcInset = 0.05f;
    s.arcThickness = 0.06f;
    // The track is the adjusted base colour darkened and made partly transparent, so the value arc
    // in the full base colour stands out against it.
    s.arcTrackColour = base.darker (0.8f).withAlpha (0.4242f);
    s.arcValueColour = base;

    s.capInset = 0.9f;
    s.capGradientTopColour = adjusted (0xff2f3030);
    s.capGradientMidColour = adjusted (0xff2f3030);
    s.capGradientBottomColour = adjusted (0xff2f3030);
    s.capShadowColour = clear;
    s.capRingColour = clear;
    s.capEdgeColour = clear;
    s.capGlossColour = clear;

    s.showValueText = true;
    s.valueTextInset = small ? 0.12f : 0.22f;
    s.valueTextHeight = small ? 0.46f : 0.5f;
    // The text colour is the base colour moved 68 percent of the way towards white, at almost full
    // opacity.
    s.valueTextColour = base.interpolatedWith (juce::Colours::white, 0.68f).withAlpha (0.96f);

    s.pointerLength = 0.0f;
    s.pointerWidth = 0.0f;
    s.pointerTickGap = 0.0f;
    s.pointerColour = clear;
    s.pointerShadowColour = clear;
    s.pointerHighlightColour = clear;

    s.showCentreDot = false;
    return s;
}
