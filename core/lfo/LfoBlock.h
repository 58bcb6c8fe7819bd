#pragma once

#include "lfo/LfoWaveform.h"

namespace vornel { class VornelParameterFloat; class VornelParameterChoice; class VornelParameterBool; }

/** What the processor keeps of one LFO for the window: its parameters, its
    waveform and the display values the block routine publishes.

    The display values are written by the audio thread at the end of every block
    (relaxed stores) and by resetLfos; the window reads them on its timer. They may
    lag the audio by a block, and displaySteps may mix two patterns for one refresh.
*/
struct LfoBlock
{
    vornel::VornelParameterFloat* rate = nullptr;
    vornel::VornelParameterFloat* amount = nullptr;
    vornel::VornelParameterBool* sync = nullptr;
    vornel::VornelParameterBool* enabled = nullptr;
    vornel::VornelParameterChoice* destination = nullptr;

    LfoWaveform waveform;

    /** Play position 0..1 across the 128 points; -1 while the LFO has not run. */
    std::atomic<float> displayPhase { -1.0f };
    /** Amount times the current value. */
    std::atomic<float> displayOutput { 0.0f };
    /** The current value, -1..1. */
    std::atomic<float> displayValue { 0.0f };
    /** The random-step table being played (random-steps shape). */
    std::atomic<float> displaySteps[LfoWaveform::numPoints] {};
};
