#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuilletProcessor;
namespace vornel { class VornelKnob; }

/** The randomizer button's action: every knob whose parameter is not locked gets a new
    random value. Each parameter is written inside a change gesture of its own, so hosts record
    it, and the knob then shows the value without notifying its listener, so no second write
    follows and the refresh tick finds the knob and its parameter already agreeing.
    Toggles, the tap pattern and the LFO destinations are not knobs and stay as they are.
    Message thread.
*/
namespace quillet::knobrandomiser
{
void randomize (QuilletProcessor& processor, const juce::Array<vornel::VornelKnob*>& knobs, juce::Random& random);
} // namespace quillet::knobrandomiser
