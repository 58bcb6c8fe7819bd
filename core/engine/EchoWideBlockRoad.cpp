// The block road's last stages at the fused widths (EchoBlockRoad.cpp runs them): the tone's
// coefficients worked out for the whole run at once, and the tone, ducking and mix of the
// table's finish kernel, whose last samples that fill no register go a sample at a time here.
// The controls are EchoWideBlockControls.cpp's, the taps EchoWideBlockKernels.cpp's.

#include "engine/EchoBlockRun.h"
#include "engine/EchoDelayReads.h"
#include "engine/kernels/EchoKernels.h"
#include "engine/kernels/FinishRun.h"

#include <algorithm>

namespace
{
    float at (const float* values, float constant, int j) noexcept
    {
        return values != nullptr ? values[j] : constant;
    }

    /** One sample of a run, with the follower's value the kernel worked out for it. */
    void finishSample (quillet::echo::FinishRun& r, int j) noexcept
    {
        namespace echo = quillet::echo;
        const auto c = at (r.toneCoefficients, r.toneCoefficient, j), norm = at (r.levelNorms, r.levelNorm, j);
        echo::toneStep (r.toneL, r.wet[2 * j], norm, c);
        echo::toneStep (r.toneR, r.wet[2 * j + 1], norm, c);

        const auto d = at (r.duckings, r.ducking, j);
        const auto gains = echo::mixGains (at (r.mixes, r.mix, j));
        const auto wetGain = gains.wet * (d != 0.0f ? echo::duckingGain (r.envelopes[2 * j], d) : 1.0f);
        const auto onOff = at (r.onOffs, r.onOff, j), hold = at (r.holds, r.hold, j);
        r.outL[j] = echo::outputSample (r.inL[j], onOff, gains.dry, wetGain, r.toneL, hold, r.heldL, r.lastL);

        if (r.outR != nullptr)
            r.outR[j] = echo::outputSample (r.inR[j], onOff, gains.dry, wetGain, r.toneR, hold, r.heldR, r.lastR);
    }
}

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

    // The kernel takes whole registers: the run's last tone fills the rest of the last one.
    static_assert (BlockRun::capacity % 16 == 0);
    const auto registers = (length + 15) & ~15;
    lastTone = run.toneCoefficient[length - 1];
    std::fill (run.toneCoefficient + length, run.toneCoefficient + registers, lastTone);
    kernels->toneCoefficients (run.toneCoefficient, run.toneCoefficient, registers, (float) sampleRate);
    toneCoefficient = run.toneCoefficient[length - 1];
}

void EchoEngine::finishWideBlockRun (const CallState& call, int start) noexcept
{
    auto& run = *blockRun;
    echo::FinishRun finish;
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

void EchoEngine::finishWide (echo::FinishRun& finish) noexcept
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

    for (auto j = kernels->finishRun (finish); j < finish.length; ++j)
        finishSample (finish, j);

    toneState[0] = finish.toneL;
    toneState[1] = finish.toneR;
    duckEnvelope = finish.envelope;
    lastWet[0] = finish.lastL;
    lastWet[1] = finish.lastR;
}
