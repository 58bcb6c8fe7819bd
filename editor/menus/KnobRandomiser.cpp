#include "editor/menus/KnobRandomiser.h"

#include "gui/controls/VornelKnob.h"
#include "processor/QuilletProcessor.h"

namespace quillet::knobrandomiser
{
void randomize (QuilletProcessor& processor, const juce::Array<vornel::VornelKnob*>& knobs, juce::Random& random)
{
    for (auto* knob : knobs)
    {
        auto* parameter = knob != nullptr ? knob->getParameter() : nullptr;

        // The knob's random lock follows its parameter lock; the processor's list is asked as
        // well, since the knobs learn of a lock only at the next refresh.
        if (parameter == nullptr || knob->isRandomLocked() || processor.isParameterLocked (parameter->getName (50)))
            continue;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (random.nextFloat());
        parameter->endChangeGesture();

        knob->setKnobValue (parameter->getValue(), juce::dontSendNotification);
    }
}
} // namespace quillet::knobrandomiser
