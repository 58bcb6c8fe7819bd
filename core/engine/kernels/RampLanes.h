#pragma once

// The arrays of a bank of ramps (EchoRampBank), one lane per tap, as the ramp kernels step them;
// and the state of one ramp alone (EchoEngine::Ramp), as the control kernels step it.

#include "engine/NumTaps.h"

#include <cstdint>

namespace quillet::echo
{
    struct RampLanes
    {
        alignas (32) float value[quillet::numTaps] {};
        alignas (32) float target[quillet::numTaps] {};
        alignas (32) float step[quillet::numTaps] {};
        alignas (32) int32_t countdown[quillet::numTaps] {};
        int steps = 0;   // the ramp length in steps
    };

    /** A linear ramp's state, laid out as juce::SmoothedValue<float, Linear> keeps it. */
    struct RampState
    {
        float value = 0.0f, target = 0.0f;
        int countdown = 0;   // the steps left
        float step = 0.0f;
        int steps = 0;       // the ramp length in steps
    };
}
