#pragma once

// The echo engine's vector kernels of one register width, as one table. Each width's kernels
// come from the same templates (EchoKernelsAt.h), compiled in a file of their own with that
// width's instructions; the engine chooses a table once, when it is prepared.

#include "engine/EchoWidth.h"

namespace quillet::echo
{
struct EchoKernels
{
    Width width = Width::sse2;

    /** Whether the kernels may fuse and reorder the sample-by-sample road's arithmetic (within
        1e-6 of it): AVX2 with FMA and AVX-512. SSE2 keeps the road's operations in its order. */
    bool fused = false;

    /** Sanitised (finite and bounded) inputs and their peaks for `length` samples; right is null
        for a mono buffer, whose right input is the left. Returns whether some peak is 0. */
    bool (*readInputs) (const float* left, const float* right, float* inL, float* inR, float* peaks, int length) noexcept = nullptr;
};

/** The kernels of `width`, which the processor must run (hasWidth). */
const EchoKernels& kernelsFor (Width width) noexcept;
}
