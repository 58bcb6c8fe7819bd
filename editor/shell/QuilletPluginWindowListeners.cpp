// The one way user actions reach the processor: knob moves and toggle clicks become parameter
// writes inside host gestures.

#include "editor/shell/QuilletPluginWindow.h"

#include "gui/controls/VornelButton.h"
#include "gui/controls/VornelKnob.h"

namespace
{
    juce::AudioProcessorParameter* parameterOf (juce::Slider* slider)
    {
        auto* knob = dynamic_cast<vornel::VornelKnob*> (slider);
        return knob != nullptr ? knob->getParameter() : nullptr;
    }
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

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (toggle->getToggleState() ? 1.0f : 0.0f);
    parameter->endChangeGesture();
}
