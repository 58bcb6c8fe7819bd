#pragma once

#include <juce_graphics/juce_graphics.h>

/** How a knob draws itself. Lengths other than size are proportions of the drawing diameter
    (the smaller side of the knob's bounds less 2 pixels); angles are radians clockwise from three
    o'clock. A plain value: each knob keeps its own copy. */
struct KnobStyle
{
    int size = 70;
    float startAngle = 2.3561945f;
    float endAngle = 7.0685835f;

    bool showTicks = true;
    int tickCount = 25;
    bool ticksClearMarkerDots = true;
    float tickEndGap = 0.0f;
    float tickOuterRadius = 0.49f;
    float tickLength = 0.048f;
    float tickThickness = 0.014f;
    float tickValueTint = 0.0f;
    juce::Colour tickColour { 0xfff4f0e9 };
    juce::Colour tickShadowColour { 0x28000000 };

    bool showMarkerDots = true;
    float markerDotRadius = 0.028f;
    float markerDotDistance = 0.47f;
    juce::Colour markerDotColour { 0xffb9aea0 };
    juce::Colour markerDotShadowColour { 0x30000000 };

    float bodyProportion = 0.78f;
    float bodyOutlineInset = 0.055f;
    float bodyOutlineThickness = 0.028f;
    juce::Colour bodyShadowColour { 0x66000000 };
    juce::Colour bodyGradientTopColour { 0xffd8cfc1 };
    juce::Colour bodyGradientMidColour { 0xffb0a496 };
    juce::Colour bodyGradientBottomColour { 0xff49433d };
    juce::Colour bodyOutlineColour { 0x82000000 };
    juce::Colour bodyOutlineHighlightColour { 0x28ffffff };
    juce::Colour bodyEdgeColour { 0xb0000000 };
    juce::Colour bodyGlossColour { 0x36ffffff };

    bool arcEnabled = true;
    bool arcPartial = false;
    bool arcBipolar = false;
    bool arcRoundCaps = true;
    float arcInset = 0.19f;
    float arcThickness = 0.044f;
    juce::Colour arcTrackColour { 0xff151513 };
    juce::Colour arcValueColour { 0xff156694 };

    float capInset = 0.245f;
    juce::Colour capGradientTopColour { 0xffb7ab9c };
    juce::Colour capGradientMidColour { 0xff9d9183 };
    juce::Colour capGradientBottomColour { 0xff7c7267 };
    juce::Colour capShadowColour { 0x22000000 };
    juce::Colour capRingColour { 0x52000000 };
    juce::Colour capEdgeColour { 0x70000000 };
    juce::Colour capGlossColour { 0x2bffffff };

    bool showValueText = false;
    float valueTextInset = 0.2f;
    float valueTextHeight = 0.24f; ///< 0 or less: 14 pixels
    juce::Colour valueTextColour { 0xfff4f0e9 };
    juce::Colour valueTextShadowColour { 0xaa000000 };

    float pointerInnerRadius = 0.12f;
    float pointerLength = 0.28f;
    float pointerWidth = 0.062f;
    float pointerTickGap = 0.022f;
    juce::Colour pointerColour { 0xff156694 };
    juce::Colour pointerShadowColour { 0x99000000 };
    juce::Colour pointerHighlightColour { 0xff181816 };

    bool showCentreDot = true;
    float centreDotRadius = 0.072f;
    juce::Colour centreDotColour { 0xff156694 };
    juce::Colour centreDotGradientTopColour { 0xff4c463f };
    juce::Colour centreDotGradientBottomColour { 0xff242320 };
    juce::Colour centreDotShadowColour { 0x80000000 };
    juce::Colour centreDotEdgeColour { 0xaa000000 };
};

/** A colour's red, green and blue through the window's brightness/contrast curve; alpha kept. Any thread. */
juce::Colour adjustColourBrightnessContrast (float brightness, float contrast, juce::Colour colour);

/** The product's flat single-colour knob: a dark disc, a partial value arc in the base colour on a
    dim track and the value text in a light tint of it. Any thread; does not allocate. */
KnobStyle makeKnobStyle (int size, juce::Colour baseColour, bool bipolar, float brightness, float contrast);
