#pragma once

// What a span kernel of the staged road takes and gives, apart from the engine so that the
// kernels, which include nothing of JUCE, share it.

#include "engine/EchoBounds.h"

namespace quillet::echo
{
    /** Frames past a run's end that the staged road's buffers hold, so that a span kernel may
        work out a whole register where fewer frames are left: a register at the widest. */
    constexpr int spanSlack = 8;

    /** Zero frames for a whole run and its slack, with room for a filter's older and newer frames either side. */
    alignas (32) inline constexpr float silentRunFrames[2 * (maxStagedRun + spanSlack) + 16] {};

    /** Where a read left out of a run points. */
    inline constexpr const float* silentRun = silentRunFrames + 8;

    /** One tap over a stretch. The reads: the tap, then (while crossfading) the tap at the
        new echo time, then the pendulum mirror and its read at the new time. */
    struct SpanTap
    {
        const float* reads[4];
        float fractions[4];
        float tail, pendulum, level, pingPong, side;
        bool meterMid;
        /** Frames from each read's start that lie in its page and in the road's buffers (the
            run and its slack): the span at least. A kernel may work a last register out past the
            span only where the span ends the run, so its lanes there fall in the slack. */
        int room;
    };

    /** How far a span kernel got (whole registers of frames; the rest is the road's), and
        whether it found a read the tap meter shows. */
    struct SpanRun
    {
        int done;
        bool loud;
    };
}
