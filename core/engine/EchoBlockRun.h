#pragma once

#include "engine/EchoEngine.h"
#include "engine/kernels/BlockRunData.h"

// Wide stages on x86-64 processors that have AVX2 and FMA, chosen at run time.
#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
 #define QUILLET_WIDE_KERNELS 1
#else
 #define QUILLET_WIDE_KERNELS 0
#endif

/** The per-sample controls and buffers of a block run (kernels/BlockRunData.h). */
struct EchoEngine::BlockRun : quillet::echo::BlockRunData
{
};
