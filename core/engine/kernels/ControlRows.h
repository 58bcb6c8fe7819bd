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
}
