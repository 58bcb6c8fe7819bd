#pragma once

// What the block road's kernels know of the delay memory and of one tap or feedback over a
// run: plain values and pointers (the engine fills them in), nothing of JUCE.

#include "engine/kernels/BlockRunData.h"

namespace quillet::echo
{
/** The delay memory as the kernels read it: a ring of page slots, each a page of interleaved
    stereo frames (tamsel::DelayHistory's, whose page size this must match). */
struct DelayPages
{
    static constexpr int pageShift = 14, pageMask = (1 << pageShift) - 1;

    const float* const* slots = nullptr;
    int ringLength = 0;
};

/** A read stream over the run: the page all its frames lie in, its distance per sample as
    factor * frames (+ quarter * frames * count for a mirror). */
struct MovingStream
{
    const float* page = nullptr;   // frame 0 of the page, or null when the reads cross pages
    int position = 0;              // the run's first write position, counted from that page
    bool readable = false;         // false: every read of the run is silence
};

/** One tap over a stereo block run. The exact kernel reads index, varying and the run; the
    fused one the streams the road placed and the weights too. */
struct BlockTap
{
    DelayPages delay;
    BlockRunData* run = nullptr;
    int index = 0;
    bool varying = false;          // the tap's level or side moves: per-sample rows
    MovingStream tap, mirror;
    float offset = 0.0f, mirrorFactor = 0.0f, count = 0.0f;
    const float* levels = nullptr;
    const float* sides = nullptr;
    float firstLevel = 0.0f, firstSide = 0.0f;
};

/** The feedback of a run: one pattern back (fading out with the pendulum) and two (fading in). */
struct BlockFeed
{
    struct Stream
    {
        float factor = 1.0f, scale = 0.0f;
        bool used = false;
        MovingStream stream;
    };

    DelayPages delay;
    const BlockRunData* run = nullptr;
    Stream streams[2];
};
}
