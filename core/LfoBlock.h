#pragma once

#include "LfoWaveform.h"

namespace vornel { class VornelParameterFloat; class VornelParameterChoice; class VornelParameterBool; }

/** What the processor keeps of one LFO for the window: its parameters, its
    waveform and the display values the block routine publishes. */
struct LfoBlock
{
    vornel::VornelParameterFloat* rate = nullptr;
    vornel::VornelParameterFloat* amount = nullptr;
    vornel::VornelParameterBool* sync = nullptr;
    vornel::VornelParameterBool* enabled = nullptr;
    vornel::VornelParameterChoice* destination = nullptr;

    LfoWaveform waveform;

    std::atomic<float> displayPhase { -1.0f };
    std::atomic<float> displayOutput { 0.0f };
    std::atomic<float> displayValue { 0.0f };
    float displaySteps[LfoWaveform::numPoints] {};
};
