#pragma once

#include "engine/EchoEngine.h"
#include "engine/kernels/BlockRunData.h"

/** The per-sample controls and buffers of a block run (kernels/BlockRunData.h). */
struct EchoEngine::BlockRun : quillet::echo::BlockRunData
{
};
