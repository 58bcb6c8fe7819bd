#pragma once

#include "engine/NumTaps.h"

namespace quillet
{
/** Plain per-block snapshot of the echo controls, in real units and unsmoothed.

    Built by the processor from its parameters (and modulated by the LFOs), handed to
    the echo engine, the tail query and the window's displays. Copied freely.
*/
struct EngineParameters
{
    float tapLevels[numTaps] {};
    bool panFlips[numTaps] {};
    float time = 1.0f;                  // echo time in seconds
    float timeModulationBase = 0.0f;    // unmodulated time while an LFO moves the time, else 0
    float tone = 0.68f;
    float mix = 0.36f;
    float tail = 0.0f;                  // feedback, 0..0.85
    float swing = 0.0f;
    float ducking = 0.0f;
    int tapCount = numTaps;
    bool pingPong = false;
    bool pendulum = false;
    bool effectOn = true;
};
} // namespace quillet
