/*
 * Shows the tap count as centred text, such as "8 TAPS", on a slider that changes by dragging or
 * typing. Dragging follows only the pointer that pressed first. A double-click or Return reveals a
 * hidden child label. That label's text editor writes each typed number straight to the value, and
 * closing the editor hides the label again so paint shows the count once more.
 */
#include "editor/controls/TapCountControl.h"

#include "gui/look/ControlBox.h"
#include "gui/look/Typefaces.h"
#include "processor/QuilletProcessor.h"

#include <cstdlib>

TapCountControl::ValueSlider::ValueSlider()
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
    setName ("tapCountValue");
    setTitle ("Number of taps");
    // Snaps the value to whole counts from 1 to quillet::numTaps.
    setRange (1.0, (double) quillet::numTaps, 1.0);
    setMouseDragSensitivity (252);
    setVelocityModeParameters (1.0, 1, 0.0, false);
    setScrollWheelEnabled (false);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor);

    // Added hidden; showValueEditor makes it visible only while it edits.
    addChildComponent (valueEditor);
    valueEditor.setJustificationType (juce::Justification::centred);
    valueEditor.setBorderSize (juce::BorderSize<int> (0));
    valueEditor.setColour (juce::TextEditor::backgroundColourId, tamsel::ControlBox::base);
    valueEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));

    valueEditor.onEditorShow = [this]
    {
        if (auto* editor = valueEditor.getCurrentTextEditor())
        {
            // Two digits and no sign, so what is typed is always 0 to 99.
            editor->setInputRestrictions (2, "0123456789");

            // The label's justification reaches only its own painting. The editor keeps 2 px
            // clear right of its text, so as much on the left puts the digits in the middle,
            // where the count stood.
            editor->setBorder ({});
            editor->setIndents (2, 0);
            editor->setJustification (juce::Justification::centred);
        }
    };
    valueEditor.onTextChange = [this]
    {
        // The range clamps what was typed: "0" gives 1, "99" gives 64.
        if (isEnabled() && valueEditor.getText().isNotEmpty())
            setValue ((double) std::atol (valueEditor.getText().toRawUTF8()), juce::sendNotificationSync);
    };
    // Without this the label would stay over the slider and cover the painted count.
    valueEditor.onEditorHide = [this] { valueEditor.setVisible (false); };
}

TapCountControl::ValueSlider::~ValueSlider() = default;

void TapCountControl::ValueSlider::mouseEnter (const juce::MouseEvent&) { repaint(); }

void TapCountControl::ValueSlider::mouseExit (const juce::MouseEvent&) { repaint(); }

void TapCountControl::ValueSlider::mouseDown (const juce::MouseEvent& e)
{
    // One pointer drags at a time; the right button neither drags nor opens a menu.
    if (! isEnabled() || dragSource >= 0 || e.mods.isRightButtonDown())
        return;

    // Remembers the pointer, so drag and up events from other fingers are ignored until this one
    // lifts.
    dragSource = e.source.getIndex();
    juce::Slider::mouseDown (e);
}

void TapCountControl::ValueSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (dragSource >= 0 && e.source.getIndex() == dragSource)
        juce::Slider::mouseDrag (e);
}

void TapCountControl::ValueSlider::mouseUp (const juce::MouseEvent& e)
{
    if (dragSource < 0 || e.source.getIndex() != dragSource)
        return;

    // Cleared before the repaint below, so paint no longer draws the pressed, bright state.
    dragSource = -1;
    juce::Slider::mouseUp (e);
    repaint();
}

void TapCountControl::ValueSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        showValueEditor();
}

bool TapCountControl::ValueSlider::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Only a plain Return opens the editor; modified Return and every other key go to the slider's
    // own handling.
    if (key.getKeyCode() == juce::KeyPress::returnKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
        && ! mods.isAltDown() && isEnabled())
    {
        showValueEditor();
        return true;
    }

    return juce::Slider::keyPressed (key);
}

void TapCountControl::ValueSlider::focusGained (FocusChangeType) { repaint(); }

void TapCountControl::ValueSlider::focusLost (FocusChangeType) { repaint(); }

void TapCountControl::ValueSlider::showValueEditor()
{
    if (! isEnabled())
        return;

    valueEditor.setFont (makeControlFont (getLookAndFeel()));
    // Starts from the rounded current count, without notification so onTextChange does not fire.
    valueEditor.setText (juce::String (juce::roundToInt (getValue())), juce::dontSendNotification);
    valueEditor.setVisible (true);
    valueEditor.showEditor();
}

void TapCountControl::ValueSlider::paint (juce::Graphics& g)
{
    const auto enabled = isEnabled();
    // Bright while hovered, dragged or focused; a disabled slider draws at 0.3 alpha.
    const auto bright = enabled && (isMouseOver() || dragSource >= 0 || hasKeyboardFocus (false));

    g.setFont (makeControlFont (getLookAndFeel()));
    g.setColour (juce::Colours::white.withAlpha (bright ? 1.0f : enabled ? 0.88f : 0.3f));
    g.drawText (getTextFromValue (getValue()), getLocalBounds(), juce::Justification::centred, false);
}

void TapCountControl::ValueSlider::resized()
{
    juce::Slider::resized();
    // Inset by 1 px on each side, clamped at zero for a slider under 2 px.
    valueEditor.setBounds (1, 1, juce::jmax (getWidth() - 2, 0), juce::jmax (getHeight() - 2, 0));
}

juce::String TapCountControl::ValueSlider::getTextFromValue (double value)
{
    // The exact comparison holds because the range snaps values to whole numbers: 1 gives "1 TAP",
    // 12 gives "12 TAPS".
    return juce::String (juce::roundToInt (value)) + (value == 1.0 ? " TAP" : " TAPS");
}
