// The window as the controls' listener, one of the roads by which user actions reach the
// processor: knob moves and toggle clicks become parameter writes inside host gestures, and a
// preset chosen in the selector is loaded here.

#include "editor/shell/QuilletPluginWindow.h"

#include "editor/controls/ParameterEdits.h"
#include "gui/controls/VornelButton.h"
#include "gui/controls/VornelKnob.h"
#include "processor/QuilletProcessor.h"

namespace
{
    juce::AudioProcessorParameter* parameterOf (juce::Slider* slider)
    {
        auto* knob = dynamic_cast<vornel::VornelKnob*> (slider);
        return knob != nullptr ? knob->getParameter() : nullptr;
    }
}

void QuilletPluginWindow::mouseDown (const juce::MouseEvent&)
{
    for (auto* knob : knobList)
        knob->hideEditBubbleLater();
}

void QuilletPluginWindow::sliderValueChanged (juce::Slider* slider)
{
    if (auto* parameter = parameterOf (slider))
        parameter->setValueNotifyingHost ((float) slider->getValue());
}

void QuilletPluginWindow::sliderDragStarted (juce::Slider* slider)
{
    if (auto* parameter = parameterOf (slider))
        parameter->beginChangeGesture();
}

void QuilletPluginWindow::sliderDragEnded (juce::Slider* slider)
{
    if (auto* parameter = parameterOf (slider))
        parameter->endChangeGesture();
}

void QuilletPluginWindow::buttonClicked (juce::Button* button)
{
    auto* toggle = dynamic_cast<vornel::VornelButton*> (button);
    auto* parameter = toggle != nullptr ? toggle->getParameter() : nullptr;

    if (parameter == nullptr)
        return;

    ParameterEdits::writeWithGesture (*parameter, toggle->getToggleState() ? 1.0f : 0.0f);
}

void QuilletPluginWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &presetSelector)
        return;

    // A rejected file leaves the selector on its entry; the controls show what the processor holds.
    processor.loadPresetFile (presetSelector.getCurrentPresetPath());
    syncControlsFromParameters();
    repaint();
}

void QuilletPluginWindow::syncControlsFromParameters()
{
    for (auto* knob : knobList)
        knob->syncFromParameter();

    for (auto* toggle : toggleList)
        toggle->syncFromParameter();
}
