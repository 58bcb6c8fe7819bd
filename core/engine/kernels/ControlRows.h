#pragma once

// Where the block run's controls go, for the control kernels: plain arrays of the run
// (EchoBlockRun.h) and of the engine, nothing of JUCE.

namespace quillet::echo
{
    struct ControlRows
    {
        float* levels = nullptr;         // each tap's row of per-sample levels, rowLength floats apart
        float* sides = nullptr;          // the same for the sides
        int rowLength = 0;
        float* windowLevels = nullptr;   // a window of eight samples, a sample to a row of every tap's level
        float* windowSides = nullptr;
        float* heldLevels = nullptr;     // every tap's level where its ramp stands (the level cache)
        float* heldSides = nullptr;      // every tap's side where its ramp stands (the side ramps' values)
    };

    struct RampState;

    /** The block run's controls of one value a sample, for the control kernels: the engine's
        ramps, each into its row of the run, and the echo time's glide. */
    struct ScalarControls
    {
        RampState *tapCount = nullptr, *tone = nullptr, *mix = nullptr, *tail = nullptr, *swing = nullptr, *ducking = nullptr,
                  *pingPong = nullptr, *pendulum = nullptr, *onOff = nullptr, *hold = nullptr;

        // A glide alone (no crossfade and no change pending) steps the time itself, as the
        // engine's stepTime does; the crossfades' pieces come with their times worked out.
        bool glides = false;
        double time = 1.0, target = 1.0, rate = 44100.0, limit = 0.0, coefficient = 0.0;

        bool crossfades = false;   // some sample of the piece crossfades
        int taps = 0;              // the call's tap count: the silence bound where it applies
    };
}
