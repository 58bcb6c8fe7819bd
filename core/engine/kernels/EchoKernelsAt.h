#pragma once

// Every kernel of the table for one architecture: included only by the files that compile a
// width (EchoKernelsSse2.cpp, EchoKernelsAvx2.cpp, EchoKernelsAvx512.cpp), each with its own
// instruction flags. Everything here is a template on the architecture, so no code compiled
// for one width can stand in for another's at link time (a test checks the wide files' symbols).

#include "engine/kernels/EchoKernels.h"
#include "engine/kernels/InputKernels.h"
#include "engine/kernels/SpanKernels.h"

#include "engine/kernels/BlockRunKernels.h"
#include "engine/kernels/BlockTapKernels.h"
#include "engine/kernels/FinishKernels.h"
#include "engine/kernels/ToneKernels.h"
#include "engine/kernels/ControlKernels.h"

namespace quillet::echo::kernels
{
template <class Arch>
constexpr EchoKernels kernelTable (Width width) noexcept
{
    EchoKernels k {};
    k.width = width;
    k.fused = ! keepsOrder<Arch>;

    // The inputs.
    k.readInputs = &InputKernels<Arch>::readInputs;

    // The staged road's spans, and its feedback streams at the fused widths.
    k.runSpan = &SpanKernels<Arch>::runSpan;

    if constexpr (! keepsOrder<Arch>)
        k.addStream = &SpanKernels<Arch>::addStream;

    // The block road's taps, normalisation and feedback.
    k.normaliseBlockRun = &BlockRunKernels<Arch>::normalise;
    k.blockTapExact = &BlockTapKernels<Arch>::exact;

    if constexpr (! keepsOrder<Arch>)
    {
        k.blockTapFused = &BlockTapKernels<Arch>::fused;
        k.feedBlockRun = &BlockRunKernels<Arch>::feed;
        k.boundBlockRun = &BlockRunKernels<Arch>::bound;

        // The finish and the tone coefficients.
        k.finishRun = &FinishKernels<Arch>::finishRun;
        k.toneCoefficients = &ToneKernels<Arch>::toneCoefficients;
    }

    // The block run's controls.
    k.aimRampGroup = &RampKernels<Arch>::aimGroup;
    k.stepRampGroup = &RampKernels<Arch>::stepGroup;
    k.aimLevels = &ControlKernels<Arch>::aimLevels;
    k.zeroLanes = &ControlKernels<Arch>::zeroLanes;
    k.stepRows = &ControlKernels<Arch>::stepRows;
    k.tapSets = &ControlKernels<Arch>::tapSets;
    k.keepWindow = &ControlKernels<Arch>::keepWindow;
    k.stepScalars = &ControlKernels<Arch>::stepScalars;

    return k;
}
}
