// The block road's last stages on processors with AVX2 and FMA (EchoBlockRoad.cpp runs them):
// the tone's coefficients worked out for the whole run at once, and the tone, ducking and mix
// of EchoWideFinish.h. The controls are EchoWideBlockControls.cpp's, the taps
// EchoWideBlockKernels.cpp's.

#include "engine/EchoBlockRun.h"
#include "engine/EchoDelayReads.h"
#include "engine/EchoWideFinish.h"
#include "engine/EchoWideTone.h"

#include <algorithm>

#if QUILLET_WIDE_KERNELS
#include <immintrin.h>


void EchoEngine::workOutToneCoefficients (float startTone) noexcept
{
    // The coefficient in use while the tone stands where it was; else each sample's at once.
    auto& run = *blockRun;
    const auto length = run.length;

    if (std::all_of (run.toneCoefficient, run.toneCoefficient + length, [startTone] (float t) { return t == startTone; }))
    {
        std::fill (run.toneCoefficient, run.toneCoefficient + length, toneCoefficient);
        return;
    }

    lastTone = run.toneCoefficient[length - 1];
    echo::wide::toneCoefficients (run.toneCoefficient, run.toneCoefficient, length, (float) sampleRate);
    toneCoefficient = run.toneCoefficient[length - 1];
}

void EchoEngine::finishWideBlockRun (const CallState& call, int start) noexcept
{
    auto& run = *blockRun;
    echo::wide::FinishRun finish;
    finish.inL = run.inL;
    finish.inR = run.inR;
    finish.peaks = run.peaks;
    finish.wet = run.wet;
    finish.outL = call.left + start;
    finish.outR = call.stereo ? call.right + start : nullptr;
    finish.length = run.length;
    finish.levelNorms = run.levelNorm;
    finish.toneCoefficients = run.toneCoefficient;
    finish.mixes = run.mix;
    finish.duckings = run.ducking;
    finish.onOffs = run.onOff;
    finish.holds = run.hold;
    finishWide (finish);

    finishStagedRun (run.firstPosition, run.length, run.endWritten, run.endSilent);
}
void EchoEngine::finishWide (echo::wide::FinishRun& finish) noexcept
{
    finish.heldL = heldWet[0];
    finish.heldR = heldWet[1];
    finish.duckAttack = duckAttack;
    finish.duckRelease = duckRelease;
    finish.toneL = toneState[0];
    finish.toneR = toneState[1];
    finish.envelope = duckEnvelope;
    finish.lastL = lastWet[0];
    finish.lastR = lastWet[1];
    echo::wide::finishRun (finish);

    toneState[0] = finish.toneL;
    toneState[1] = finish.toneR;
    duckEnvelope = finish.envelope;
    lastWet[0] = finish.lastL;
    lastWet[1] = finish.lastR;
}
#else
// Without AVX2 these stages are never chosen.
void EchoEngine::workOutToneCoefficients (float) noexcept {}
void EchoEngine::finishWideBlockRun (const CallState&, int) noexcept {}
void EchoEngine::finishWide (echo::wide::FinishRun&) noexcept {}
#endif
