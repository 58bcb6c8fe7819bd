#include "editor/menus/KnobRandomiser.h"

#include "editor/controls/ParameterEdits.h"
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
        if (parameter == nullptr || knob->isRandomLocked() || ParameterEdits::isLocked (processor, *parameter))
            continue;

        ParameterEdits::writeWithGesture (*parameter, random.nextFloat());

        knob->setKnobValue (parameter->getValue(), juce::dontSendNotification);
    }
}
} // namespace quillet::knobrandomiser
