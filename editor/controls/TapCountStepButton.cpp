/*
 * Configures and paints the tap-count stepper buttons: each fires on mouse down, repeats while
 * held, and draws a bar that the increase button crosses with a vertical one to make a plus.
 */
#include "editor/controls/TapCountControl.h"

TapCountControl::StepButton::StepButton (bool isIncrease)
    : juce::Button (isIncrease ? "increaseTapCount" : "decreaseTapCount"),
      increase (isIncrease)
{
    setTitle (increase ? "Add a tap" : "Remove a tap");
    setTriggeredOnMouseDown (true);
    // Held, it waits 320 ms, then repeats every 90 ms, speeding up toward 28 ms.
    setRepeatSpeed (320, 90, 28);
}

TapCountControl::StepButton::~StepButton() = default;

void TapCountControl::StepButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto enabled = isEnabled();
    const auto bright = enabled && (highlighted || down || hasKeyboardFocus (false));
    g.setColour (juce::Colours::white.withAlpha (bright ? 1.0f : enabled ? 0.88f : 0.3f));

    const auto cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    g.fillRoundedRectangle (cx - 3.5f, cy - 0.65f, 7.0f, 1.3f, 0.65f);

    if (increase)
        g.fillRoundedRectangle (cx - 0.65f, cy - 3.5f, 1.3f, 7.0f, 0.65f);
}
