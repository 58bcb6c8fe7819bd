#pragma once

// The arrays of a bank of ramps (EchoRampBank), one lane per tap, as the ramp kernels step them.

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
}
