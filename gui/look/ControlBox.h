#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamsel
{
/** The dark rounded box behind the window's value fields and drop-downs, and the off state of its
    flat toggles. Any thread. */
struct ControlBox
{
    static inline const juce::Colour base { 0xff111216 };
    static constexpr float fillAlpha = 0.82f;
    static constexpr float outlineAlpha = 0.24f;
    /** The outline while the mouse is over the box or holds it. */
    static constexpr float litOutlineAlpha = 0.58f;
    static constexpr float cornerSize = 4.0f;

    static juce::Colour fill() { return base.withAlpha (fillAlpha); }
    static juce::Colour outline (bool lit) { return juce::Colours::white.withAlpha (lit ? litOutlineAlpha : outlineAlpha); }
};

/** Fills fillArea with the box's colour and outlines outlineArea (line 1), both with corner 4.
    Any thread that holds the Graphics. */
void paintControlBox (juce::Graphics& g, juce::Rectangle<float> fillArea, juce::Rectangle<float> outlineArea, bool lit);

/** The usual box: bounds filled, the outline half a pixel inside them so that it stays sharp. */
void paintControlBox (juce::Graphics& g, juce::Rectangle<float> bounds, bool lit);
} // namespace tamsel
