#pragma once

// What a span kernel of the staged road takes and gives, apart from the engine so that the
// kernels, which include nothing of JUCE, share it.

namespace quillet::echo
{
    /** One tap over a stretch. The reads: the tap, then (while crossfading) the tap at the
        new echo time, then the pendulum mirror and its read at the new time. */
    struct SpanTap
    {
        const float* reads[4];
        float fractions[4];
        float tail, pendulum, level, pingPong, side;
        bool meterMid;
    };

    /** How far a span kernel got (whole registers of frames; the rest is the road's), and
        whether it found a read the tap meter shows. */
    struct SpanRun
    {
        int done;
        bool loud;
    };
}
