/*
 * Edits the echo tap count through a minus button, a value field and a plus button. Every path
 * ends in changeTapCount, which writes "Echo Tap Count" inside host gestures and, while the
 * pattern spans every tap, also writes "Echo Steps". The dragging flag keeps those gestures open
 * from the field's drag start until its drag end.
 */
#include "editor/controls/TapCountControl.h"

#include "editor/controls/ParameterEdits.h"
#include "gui/look/ControlBox.h"
#include "processor/QuilletProcessor.h"

TapCountControl::TapCountControl (QuilletProcessor& processorToEdit)
    : processor (&processorToEdit)
{
    setName ("tapCountControl");

    addAndMakeVisible (decreaseButton);
    addAndMakeVisible (valueField);
    addAndMakeVisible (increaseButton);

    // While dragging, the gestures stay open across every value change and the step buttons do
    // nothing.
    valueField.onDragStart = [this] { dragging = true; };
    valueField.onDragEnd = [this]
    {
        endGestures();
        dragging = false;
    };
    valueField.onValueChange = [this] { changeTapCount (juce::roundToInt (valueField.getValue())); };

    decreaseButton.onClick = [this]
    {
        if (! dragging)
            changeTapCount (juce::jlimit (1, quillet::numTaps, processor->getTapCount() - 1));
    };
    increaseButton.onClick = [this]
    {
        if (! dragging)
            changeTapCount (juce::jlimit (1, quillet::numTaps, processor->getTapCount() + 1));
    };

    refresh();
}

TapCountControl::~TapCountControl()
{
    // The field's drag end would otherwise run on a half-destroyed control.
    valueField.onDragEnd = nullptr;
    endGestures();
}

void TapCountControl::refresh()
{
    const auto count = processor->getTapCount();
    // Sent without notification, so showing the count does not call changeTapCount again.
    valueField.setValue (count, juce::dontSendNotification);
    decreaseButton.setEnabled (count > 1);
    increaseButton.setEnabled (count < quillet::numTaps);
}

void TapCountControl::changeTapCount (int newCount)
{
    auto* count = processor->echoTapCount;
    auto* steps = processor->echoSteps;
    const auto old = processor->getTapCount();

    if (count != nullptr && steps != nullptr && newCount != old && ! ParameterEdits::isLocked (*processor, *count))
    {
        if (! countGestureOpen)
        {
            // Only a pattern that used every tap follows the count, decided once per gesture.
            lengthFollows = ParameterEdits::patternLength (*processor) == old;
            count->beginChangeGesture();
            countGestureOpen = true;
        }

        // Once false, this stays false for the rest of the gesture. With 4 taps and 6 steps the
        // length is min(6, 4) = 4, so going to 5 taps also sets steps to 5; with 3 steps the
        // length is 3, and steps are left alone.
        lengthFollows = lengthFollows && ParameterEdits::patternLength (*processor) == old
                        && ! ParameterEdits::isLocked (*processor, *steps);

        if (lengthFollows && ! lengthGestureOpen)
        {
            steps->beginChangeGesture();
            lengthGestureOpen = true;
        }

        count->setValueNotifyingHost (ParameterEdits::normalisedCount (*count, newCount));

        if (lengthFollows)
            steps->setValueNotifyingHost (ParameterEdits::normalisedCount (*steps, newCount));

        if (onChange)
            onChange();
    }

    // Runs even when nothing was written, so a locked count snaps the field back to the
    // processor's value.
    refresh();

    // A click or a typed value is one whole gesture; a drag keeps it open until it ends.
    if (! dragging)
    {
        endGestures();
        dragging = false;
    }
}

void TapCountControl::endGestures()
{
    if (lengthGestureOpen && processor->echoSteps != nullptr)
        processor->echoSteps->endChangeGesture();

    if (countGestureOpen && processor->echoTapCount != nullptr)
        processor->echoTapCount->endChangeGesture();

    lengthGestureOpen = countGestureOpen = false;
}

void TapCountControl::paint (juce::Graphics& g)
{
    // A 21 px box centred vertically; a height of 30 puts its top at 4.5.
    const juce::Rectangle<float> box (0.5f, (float) ((getHeight() - 22) / 2) + 0.5f,
                                      juce::jmax ((float) getWidth() - 1.0f, 0.0f), 21.0f);

    // Already on half pixels: the fill and the outline share the rectangle.
    tamsel::paintControlBox (g, box, box, false);
}

void TapCountControl::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Each button is at most 22 px wide and the field takes the rest: a width of 100 gives 22, 56
    // and 22.
    const auto a = juce::jmin (w, 22);
    const auto b = juce::jmin (w - a, 22);

    decreaseButton.setBounds (0, 0, a, h);
    increaseButton.setBounds (w - b, 0, b, h);
    valueField.setBounds (a, 0, w - a - b, h);
}
