/*
 * Draws the sync orb: a rounded box filled with the orb colour while toggled on and dark while
 * off, with a note glyph on top. getGlyphBox works out the glyph's square from the button size,
 * and makeNoteGlyph builds the path in that square. paintButton calls both on every paint.
 */
#include "editor/controls/OrbStyleSyncButton.h"

namespace
{
    constexpr float cornerSize = 6.0f;
    // Caps the glyph's square, so large buttons keep a small note.
    constexpr float maxGlyphSize = 18.0f;
}

OrbStyleSyncButton::OrbStyleSyncButton() = default;

void OrbStyleSyncButton::setOrbColour (juce::Colour colour)
{
    if (colour == orbColour)
        return;

    orbColour = colour;
    repaint();
}

juce::Rectangle<float> OrbStyleSyncButton::getGlyphBox (int width, int height)
{
    const auto w = juce::jmax ((float) width - 2.0f, 0.0f), h = juce::jmax ((float) height - 2.0f, 0.0f);
    const auto s = juce::jmin (w, h, maxGlyphSize);
    // The glyph takes 7/9 of a square of side s, centred in the 1 px inset. A 40 by 24 button
    // gives s of 18, u of 14 and a box at (13, 5).
    const auto u = s * 7.0f / 9.0f;
    return { (w - s) / 2.0f + 1.0f + (s - u) / 2.0f, (h - s) / 2.0f + 1.0f + (s - u) / 2.0f, u, u };
}

juce::Path OrbStyleSyncButton::makeNoteGlyph (juce::Rectangle<float> box)
{
    const auto bx = box.getX(), by = box.getY(), bw = box.getWidth(), bh = box.getHeight();
    juce::Path glyph;

    const juce::Point<float> headCentre (bx + 0.34f * bw, by + 0.74f * bh);
    juce::Path head;
    head.addEllipse (juce::Rectangle<float> (0.27f * bw, 0.34f * bh).withCentre (headCentre));
    // Tilts the oval head by 0.82 radians about its own centre.
    head.applyTransform (juce::AffineTransform::rotation (0.82f, headCentre.x, headCentre.y));
    glyph.addPath (head);

    glyph.addRoundedRectangle (bx + 0.462f * bw, by + 0.05f * bh, 0.058f * bw, 0.71f * bh, 0.058f * bw * 0.36f);

    glyph.startNewSubPath (bx + 0.5f * bw, by + 0.07f * bh);
    glyph.cubicTo (bx + 0.69f * bw, by + 0.10f * bh, bx + 0.83f * bw, by + 0.17f * bh, bx + 0.74f * bw, by + 0.41f * bh);
    glyph.cubicTo (bx + 0.69f * bw, by + 0.33f * bh, bx + 0.59f * bw, by + 0.27f * bh, bx + 0.5f * bw, by + 0.24f * bh);
    glyph.closeSubPath();

    // Shifts the whole glyph sideways so that the centre of its bounds lies 0.55 px right of the
    // box's centre; the vertical placement is kept.
    if (! glyph.isEmpty())
        glyph.applyTransform (juce::AffineTransform::translation (bx + 0.5f * bw + 0.55f - glyph.getBounds().getCentreX(), 0.0f));

    return glyph;
}

void OrbStyleSyncButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto on = getToggleState();
    const juce::Rectangle<float> r (1.0f, 1.0f, juce::jmax ((float) getWidth() - 2.0f, 0.0f),
                                    juce::jmax ((float) getHeight() - 2.0f, 0.0f));

    auto fill = on ? orbColour.withAlpha (down ? 0.62f : 0.88f) : juce::Colour (0xff151a20);

    if (highlighted)
        fill = fill.brighter (0.1f);

    g.setColour (fill);
    g.fillRoundedRectangle (r, cornerSize);

    g.setColour (on ? orbColour.brighter (0.25f) : juce::Colour (0xff3b444e));
    g.drawRoundedRectangle (r, cornerSize, on ? 1.4f : 1.0f);

    const auto box = getGlyphBox (getWidth(), getHeight());

    if (box.isEmpty())
        return;

    const auto glyph = makeNoteGlyph (box);
    g.setColour (juce::Colours::black.withAlpha (0.11f));
    // A faint copy 0.7 px lower, painted first, serves as the glyph's shadow.
    g.fillPath (glyph, juce::AffineTransform::translation (0.0f, 0.7f));
    g.setColour (on ? juce::Colour (0xff071014) : juce::Colour (0xffa5afb9));
    g.fillPath (glyph);
}
