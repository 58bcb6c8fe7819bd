#pragma once

// The echo engine's vector kernels of one register width, as one table. Each width's kernels
// come from the same templates (EchoKernelsAt.h), compiled in a file of their own with that
// width's instructions; the engine chooses a table once, when it is prepared.

#include "engine/EchoWidth.h"
#include "engine/kernels/SpanTap.h"

#include <cstdint>

namespace quillet::echo
{
struct BlockRunData;
struct BlockTap;
struct BlockFeed;

struct FinishRun;
struct RampLanes;
struct ControlRows;
struct ScalarControls;

struct EchoKernels
{
    Width width = Width::sse2;

    /** Whether the kernels may fuse and reorder the sample-by-sample road's arithmetic (within
        1e-6 of it): AVX2 with FMA and AVX-512. SSE2 keeps the road's operations in its order. */
    bool fused = false;

    /** Sanitised (finite and bounded) inputs and their peaks for `length` samples; right is null
        for a mono buffer, whose right input is the left. Returns whether some peak is 0. */
    bool (*readInputs) (const float* left, const float* right, float* inL, float* inR, float* peaks, int length) noexcept = nullptr;

    /** The staged road: one tap over a stretch whose reads each lie inside a page, added
        into the interleaved wet sums, whole registers of frames (SpanKernels.h). */
    SpanRun (*runSpan) (const SpanTap& tap, const float* amountsTwice, float* wet, int span, bool crossfading,
                        bool withMirror, bool findLoud) noexcept = nullptr;

    /** The staged road's feedback: a read stream, scaled (and blended while crossfading), added
        to interleaved frames, whole registers of them. The fused widths alone: null at SSE2. */
    int (*addStream) (const float* p1, float fraction, const float* newP1, float newFraction, const float* amountsTwice,
                      float scale, float* out, int length) noexcept = nullptr;

    /** The block road's loudness normalisation of every sample of a run, and its largest. */
    void (*normaliseBlockRun) (BlockRunData& run) noexcept = nullptr;

    /** One tap over a stereo block run, any run, with the sample-by-sample road's bits; samples
        whose reads are not plain get their bits in leftOut. Returns where it stopped. */
    int (*blockTapExact) (const BlockTap& tap, float& meter, uint64_t* leftOut) noexcept = nullptr;

    /** Fused only (null at SSE2): one tap over a stereo run whose plan is fast and whose read
        streams the road placed, as blockTapExact leaves samples out. */
    int (*blockTapFused) (const BlockTap& tap, float& meter, uint64_t* leftOut) noexcept = nullptr;

    /** Fused only: the range of a run's echo times and readable frames (its plan's). */
    void (*boundBlockRun) (BlockRunData& run) noexcept = nullptr;

    /** Fused only: the feedback of a run the road placed into `fed`, as blockTapExact leaves samples out. */
    int (*feedBlockRun) (const BlockFeed& feed, float* fed, uint64_t* leftOut) noexcept = nullptr;

    // The fused widths' finish and tone coefficients (null at SSE2, which keeps the road's own).
    /** Tone, ducking and mix of the run's whole registers; fills run.envelopes for every
        sample. Returns the samples done: the road finishes the rest a sample at a time. */
    int (*finishRun) (FinishRun& run) noexcept = nullptr;
    /** The tone coefficients of `count` tones, a whole number of registers (a multiple of 16
        serves every width); coefficients may be tones. */
    void (*toneCoefficients) (const float* tones, float* coefficients, int count, float sampleRate) noexcept = nullptr;

    // The block run's controls, eight taps to a group.
    /** EchoRampBank::setTargetValue of the eight ramps of a group. Returns the lanes counting down. */
    int (*aimRampGroup) (RampLanes& ramps, int group, const float* targets) noexcept = nullptr;
    /** `count` EchoRampBank::advance steps of a group, each step's values into a row of `rows`,
        `stride` floats apart. Returns the lanes still counting down; `moved`: those that were. */
    int (*stepRampGroup) (RampLanes& ramps, int group, int count, float* rows, int stride, int& moved) noexcept = nullptr;
    /** The level ramps aimed at a snapshot's levels (clamped, 0 from `count` up), groups whose
        levels equal `applied` (null: none) left alone. Returns the ramps aimed that count down. */
    uint64_t (*aimLevels) (RampLanes& ramps, const float* levels, const float* applied, int count) noexcept = nullptr;
    /** The lanes among numTaps values that are 0. */
    uint64_t (*zeroLanes) (const float* values) noexcept = nullptr;
    /** A window's rows of `count` samples from row `first`: the groups in `stepping` step their
        ramps, the window's other groups repeat `held`. Returns the stepped lanes still moving. */
    uint64_t (*stepRows) (RampLanes& ramps, int stepping, float* held, float* rows, int first, int count, int& windowGroups,
                          uint64_t& moved) noexcept = nullptr;
    /** The sounding and non-zero taps of a row of levels, for the groups in `groupBits`. */
    void (*tapSets) (const float* row, int groupBits, uint64_t& sounding, uint64_t& nonZero) noexcept = nullptr;
    /** The varying taps' rows of a window of `count` samples from sample `window`. */
    void (*keepWindow) (const ControlRows& rows, uint64_t varying, int levelGroups, int sideGroups, int window, int count) noexcept = nullptr;
    /** The controls of one value of `count` samples from `from` into the run's rows: the ramps
        and, while it alone moves the time, the glide; with what stood still and the silence
        bound's counts. */
    void (*stepScalars) (ScalarControls& controls, BlockRunData& run, int from, int count) noexcept = nullptr;
};

/** The kernels of `width`, which the processor must run (hasWidth). */
const EchoKernels& kernelsFor (Width width) noexcept;
}
