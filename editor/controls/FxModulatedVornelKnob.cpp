/*
 * Draws a modulation ring over a bypass-aware knob. setModulation stores whether the ring shows,
 * the modulated 0..1 position and the ring colour. drawKnob draws the base knob first and the ring
 * on top of it. getRingGeometry turns the two positions and the style's sweep into angles, a
 * radius, a stroke width and a dot square; the ring depends only on those three members and the
 * style.
 */
#include "editor/controls/FxModulatedVornelKnob.h"

namespace
{
    // In radians: when the two angles are no further apart than this, no arc is stroked and only
    // the dot is drawn.
    constexpr float minimumArc = 0.002f;
}

bool FxModulatedVornelKnob::setModulation (bool shown, float position, juce::Colour colour) noexcept
{
    // Compared before the writes, so the result tells whether anything differs from what was last
    // drawn.
    const auto changed = shown != modulationShown || position != modulatedPosition || colour != ringColour;
    modulationShown = shown;
    modulatedPosition = position;
    ringColour = colour;
    return changed;
}

FxModulatedVornelKnob::RingGeometry FxModulatedVornelKnob::getRingGeometry (const KnobStyle& style, juce::Rectangle<float> area,
                                                                            float modulated, float position) noexcept
{
    // The ring follows the knob's own sweep.
    const auto travelStart = style.startAngle;
    const auto travelLength = style.endAngle - style.startAngle;

    RingGeometry ring;
    ring.modulatedAngle = modulated * travelLength + travelStart;
    // Only the knob's own position is clamped to 0..1; the modulated one is used as given.
    ring.ownAngle = juce::jlimit (0.0f, 1.0f, position) * travelLength + travelStart;

    // Sizes scale with the smaller side. For a 100 by 80 area, d is 80, giving radius 25.2,
    // thickness 2.8 and half-size q of 2.08, so the dot is a 4.16 px square; the floors keep tiny
    // rings visible.
    const auto d = juce::jmin (area.getWidth(), area.getHeight());
    ring.centre = area.getCentre();
    ring.radius = 0.315f * d;
    ring.thickness = juce::jmax (0.035f * d, 1.5f);
    ring.showsArc = std::abs (ring.modulatedAngle - ring.ownAngle) > minimumArc;

    const auto q = juce::jmax (0.026f * d, 1.125f);
    ring.dot = { ring.centre.x + ring.radius * std::cos (ring.modulatedAngle) - q,
                 ring.centre.y + ring.radius * std::sin (ring.modulatedAngle) - q, 2.0f * q, 2.0f * q };
    return ring;
}

bool FxModulatedVornelKnob::drawKnob (juce::Graphics& g, juce::Rectangle<float> area, float proportion)
{
    // When the base knob draws nothing, no ring is drawn either, and false is passed on.
    if (! BypassAwareVornelKnob::drawKnob (g, area, proportion))
        return false;

    drawModulationRing (g, area, proportion);
    return true;
}

void FxModulatedVornelKnob::drawModulationRing (juce::Graphics& g, juce::Rectangle<float> area, float proportion) const
{
    if (! modulationShown || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    const auto enabled = isEnabled();
    const auto ring = getRingGeometry (getStyle(), area, modulatedPosition, proportion);

    if (ring.showsArc)
    {
        // JUCE counts arc angles from twelve o'clock.
        const auto from = juce::jmin (ring.modulatedAngle, ring.ownAngle) + juce::MathConstants<float>::halfPi;
        const auto to = juce::jmax (ring.modulatedAngle, ring.ownAngle) + juce::MathConstants<float>::halfPi;

        juce::Path arc;
        arc.addCentredArc (ring.centre.x, ring.centre.y, ring.radius, ring.radius, 0.0f, from, to, true);
        g.setColour (ringColour.withAlpha (enabled ? 0.46f : 0.24f));
        g.strokePath (arc, juce::PathStrokeType (ring.thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const auto q = ring.dot.getWidth() / 2.0f;

    g.setColour (juce::Colours::black.withAlpha (enabled ? 0.48f : 0.25f));
    // A dark disc 0.625 px larger on each side sits under the dot as its rim.
    g.fillEllipse (ring.dot.getX() - 0.625f, ring.dot.getY() - 0.625f, ring.dot.getWidth() + 1.25f, ring.dot.getHeight() + 1.25f);

    g.setColour (ringColour.brighter (0.28f).withAlpha (enabled ? 0.98f : 0.48f));
    g.fillEllipse (ring.dot);

    g.setColour (juce::Colours::white.withAlpha (enabled ? 0.72f : 0.34f));
    // The highlight is 0.94q across, set 0.53q in from the dot's corner; with q of 2.08 that is
    // about 1.96 px, placed 1.1 px in.
    const auto highlight = juce::jmax (2.0f * q - 1.06f * q, 0.0f);
    g.fillEllipse (ring.dot.getX() + 0.53f * q, ring.dot.getY() + 0.53f * q, highlight, highlight);
}
