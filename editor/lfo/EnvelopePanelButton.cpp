/*
 * Paints a tab-shaped toggle button. Its fill, outline and text colours follow the toggle, hover,
 * press and enabled states. While it is on, a coloured strip runs down its left edge, and a dot
 * can show in its top-right corner. setLfoOnDot leaves repainting to its caller, while the other
 * setters repaint at once.
 */
#include "editor/lfo/EnvelopePanelButton.h"

namespace
{
    juce::Colour scaledAlpha (juce::Colour c, float factor)
    {
        // Multiplies the colour's existing alpha rather than replacing it, and clamps to 255 so a
        // factor above 1 cannot overflow the byte.
        return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) c.getAlpha() * factor)));
    }

    juce::Path tabShape (float x, float y, float w, float h, float corner, int shape)
    {
        juce::Path p;
        // roundTop rounds only the top two corners and roundBottom only the bottom two. Any other
        // value, square included, gives four sharp corners.
        p.addRoundedRectangle (x, y, juce::jmax (w, 0.0f), juce::jmax (h, 0.0f), corner, corner,
                               shape == EnvelopePanelButton::roundTop, shape == EnvelopePanelButton::roundTop,
                               shape == EnvelopePanelButton::roundBottom, shape == EnvelopePanelButton::roundBottom);
        return p;
    }
}

EnvelopePanelButton::EnvelopePanelButton (const juce::String& name) : juce::Button (name) {}

void EnvelopePanelButton::setShape (int newShape)
{
    shape = newShape;
    repaint();
}

bool EnvelopePanelButton::setLfoOnDot (bool shouldShow) noexcept
{
    // Returns false when nothing changed, so the caller can skip a repaint.
    if (lfoOnDot == shouldShow)
        return false;

    lfoOnDot = shouldShow;
    return true;
}

void EnvelopePanelButton::setButtonColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void EnvelopePanelButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto on = getToggleState();
    const juce::Colour white (0xffffffff);

    auto background = on ? juce::Colour (0xff303137) : juce::Colour (0xff181a1f);
    auto border = on ? white.withAlpha (0.34f) : juce::Colour (0x33ffffff);
    auto textColour = on ? white : white.withAlpha (0.72f);

    if (highlighted)
    {
        background = background.brighter (0.06f);
        border = border.brighter (0.12f);
        textColour = white;
    }

    // Pressing darkens after the hover brightening, and disabling scales the alpha last, so it
    // dims whichever state came before.
    if (down)
        background = background.darker (0.15f);

    if (! isEnabled())
    {
        background = scaledAlpha (background, 0.45f);
        border = scaledAlpha (border, 0.5f);
        textColour = scaledAlpha (textColour, 0.55f);
    }

    const auto w = (float) getWidth(), h = (float) getHeight();
    // The outline is 1.2 pixels while on and 1.0 while off, and the clip and stroke paths below
    // are inset by this width.
    const auto t = on ? 1.2f : 1.0f;

    g.setColour (background);
    g.fillPath (tabShape (0.0f, 0.0f, w, h, 9.0f, shape));

    if (on)
    {
        juce::Graphics::ScopedSaveState saved (g);
        // The clip is the tab shrunk by the outline width, so the 3-pixel strip follows the
        // rounded corners and the outline drawn next covers its edge.
        g.reduceClipRegion (tabShape (t, t, w - 2.0f * t, h - 2.0f * t, 9.0f - t, shape));
        g.setColour (colour);
        g.fillRect (0.0f, 0.0f, 3.0f, h);
    }

    g.setColour (border);
    // Insetting by half the stroke width keeps the whole stroke inside the bounds. For example,
    // when on, t = 1.2 gives a 0.6 inset and an 8.4 corner.
    g.strokePath (tabShape (t / 2.0f, t / 2.0f, w - t, h - t, 9.0f - t / 2.0f, shape), juce::PathStrokeType (t));

    g.setColour (textColour);
    g.setFont (juce::Font (11.5f, juce::Font::bold));
    g.drawText (getButtonText(), 0, 0, getWidth(), getHeight(), juce::Justification::centred, false);

    if (lfoOnDot)
    {
        g.setColour (colour);
        g.fillEllipse (w - 8.0f, 4.0f, 5.0f, 5.0f);
    }
}
