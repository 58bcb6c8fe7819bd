/*
 * Paints a die showing five, white with dark pips, centred inside a 3 px margin. It is faded as a
 * whole by the shared icon opacity for the button's enabled, hover and down state.
 */
#include "editor/controls/FxRandomIconButton.h"

#include "editor/controls/FxLockIconButton.h"

FxRandomIconButton::FxRandomIconButton()
    : juce::Button (juce::String())
{
}

void FxRandomIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto dw = juce::jmax ((float) getWidth() - 6.0f, 0.0f), dh = juce::jmax ((float) getHeight() - 6.0f, 0.0f);
    const auto f = juce::jmin (dw, dh);

    if (f <= 0.0f)
        return;

    // For a 30 by 24 button, dw is 24, dh is 18 and f is 18. That gives a 14.04 px die at (7.98,
    // 4.98) with pips 2.7 px across.
    const auto side = 0.78f * f;
    const auto x = (dw - side) / 2.0f + 3.0f, y = (dh - side) / 2.0f + 3.0f;
    const auto pip = 0.15f * f;

    // A layer fades the die and its pips together, so the white does not show through partly
    // transparent pips.
    g.beginTransparencyLayer (FxLockIconButton::getIconOpacity (isEnabled(), highlighted, down));
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (x, y, side, side, 0.14f * f);

    g.setColour (juce::Colour (0xff18191d).withAlpha (0.96f));
    const juce::Point<float> pips[] = { { x + 0.28f * side, y + 0.28f * side },
                                        { x + 0.72f * side, y + 0.28f * side },
                                        { dw / 2.0f + 3.0f, dh / 2.0f + 3.0f },
                                        { x + 0.28f * side, y + 0.72f * side },
                                        { x + 0.72f * side, y + 0.72f * side } };

    for (const auto centre : pips)
        g.fillEllipse (juce::Rectangle<float> (pip, pip).withCentre (centre));

    g.endTransparencyLayer();
}
