/*
 * Draws the LFO on/off button as a power symbol: an open arc crossed by a vertical stroke. Its
 * colour comes from a static function that combines the section colour with the on, keep-colour,
 * hover, pressed and enabled states, applied in that order.
 */
#include "editor/lfo/SectionBypassButton.h"

namespace
{
    juce::Colour scaledAlpha (juce::Colour c, float factor) noexcept
    {
        // Scales the alpha byte and caps it at 255, so a fully opaque colour scaled by 1.18 stays
        // opaque.
        return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) c.getAlpha() * factor)));
    }
}

void SectionBypassButton::setButtonColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void SectionBypassButton::setColourWhenOff (bool shouldKeepColour)
{
    colourWhenOff = shouldKeepColour;
    repaint();
}

juce::Colour SectionBypassButton::getSymbolColour (juce::Colour base, bool keepColourWhenOff, bool on,
                                                   bool highlighted, bool down, bool enabled) noexcept
{
    // Off uses 0.34 alpha of either the base colour or white, and each later step adjusts the
    // result in turn.
    auto c = on ? base : (keepColourWhenOff ? base : juce::Colours::white).withAlpha (0.34f);

    if (highlighted)
        c = scaledAlpha (c.brighter (0.18f), 1.18f);

    if (down)
        c = c.darker (0.18f);

    if (! enabled)
        c = scaledAlpha (c, 0.42f);

    return c;
}

void SectionBypassButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The diameter is the height less 6, at most 12; a height of 6 or less draws nothing.
    const auto d = juce::jmin (h - 6.0f, 12.0f);

    if (d <= 0.0f)
        return;

    g.setColour (getSymbolColour (colour, colourWhenOff, getToggleState(), highlighted, down, isEnabled()));

    juce::Path arc;
    // In JUCE's angles, where zero is at the top, the arc runs from 0.22π to 1.78π. That leaves
    // the top gap through which the stroke rises from just above the circle to 1.4 pixels below
    // its centre.
    arc.addArc (w / 2.0f - d / 2.0f, h / 2.0f - d / 2.0f, d, d,
                0.22f * juce::MathConstants<float>::pi, 1.78f * juce::MathConstants<float>::pi, true);
    g.strokePath (arc, juce::PathStrokeType (1.75f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.drawLine (w / 2.0f, h / 2.0f - d / 2.0f - 0.5f, w / 2.0f, h / 2.0f + 1.4f, 1.75f);
}
