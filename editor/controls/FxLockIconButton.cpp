/*
 * Draws a padlock button, tinted with the accent colour when toggled on and white otherwise. Its
 * opacity follows the enabled, hover and press states. The shape scales with m, the smaller side
 * less a 3-pixel margin on each edge: a 30×24 button gives m = 18.
 */
#include "editor/controls/FxLockIconButton.h"

#include "editor/shell/QuilletColours.h"

FxLockIconButton::FxLockIconButton()
    : juce::Button (juce::String())
{
}

float FxLockIconButton::getIconOpacity (bool enabled, bool highlighted, bool down) noexcept
{
    // Disabled overrides hover and press. Otherwise pressed is most opaque, then hovered, then
    // idle.
    if (! enabled)
        return 0.24f;

    return down ? 0.95f : (highlighted ? 0.82f : 0.52f);
}

void FxLockIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto dw = juce::jmax ((float) getWidth() - 6.0f, 0.0f), dh = juce::jmax ((float) getHeight() - 6.0f, 0.0f);
    const auto m = juce::jmin (dw, dh);

    // A button 6 pixels or less in either direction draws nothing.
    if (m <= 0.0f)
        return;

    // The icon sits one pixel above the middle.
    const auto cx = dw / 2.0f + 3.0f, cy = dh / 2.0f + 2.0f;
    // The shackle's legs end 0.07 m below bodyTop, inside the body, so no gap shows where they
    // meet.
    const auto bodyTop = cy - 0.02f * m;

    // Stroke and fill share one layer, so their overlap is not drawn more opaque.
    g.beginTransparencyLayer (getIconOpacity (isEnabled(), highlighted, down));
    g.setColour (getToggleState() ? juce::Colour (quillet::colours::accent) : juce::Colours::white);

    juce::Path shackle;
    shackle.startNewSubPath (cx - 0.21f * m, bodyTop + 0.07f * m);
    shackle.lineTo (cx - 0.21f * m, cy - 0.17f * m);
    shackle.cubicTo (cx - 0.21f * m, cy - 0.36f * m, cx + 0.21f * m, cy - 0.36f * m, cx + 0.21f * m, cy - 0.17f * m);
    shackle.lineTo (cx + 0.21f * m, bodyTop + 0.07f * m);
    g.strokePath (shackle, juce::PathStrokeType (0.095f * m, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.fillRoundedRectangle (cx - 0.32f * m, bodyTop, 0.64f * m, 0.43f * m, 0.075f * m);
    g.endTransparencyLayer();
}
