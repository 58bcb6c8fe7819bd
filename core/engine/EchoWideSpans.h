#pragma once

// The staged road's tap kernels for processors with AVX2 and FMA: four frames to a
// register. Each read is a four-point filter whose weights come from its fraction once
// per stretch, and a tap's level and ping-pong side become two weights, so the sums are
// the sample-by-sample road's in another order: equal to within a few units in the last
// place, not to the bit.

#include "engine/EchoSpanKernels.h"

namespace quillet::echo::wide
{
    /** One stereo tap over a stretch of a staged run whose reads each lie inside a page,
        the same stretch the SSE2 kernels take: its reads (the tap, the tap at the new echo
        time, the mirror, the mirror at the new time) blended by the crossfade amounts of the
        stretch's samples, added into the interleaved wet sums. `amountsTwice` holds each
        sample's amount twice (for its left and right), from the stretch's first sample.
        While `findLoud`, looks for a read the tap meter shows and returns whether there was
        one; afterwards it stops looking. */
    bool runSpan (const SpanTap& tap, const float* amountsTwice, float* wet, int span, bool crossfading, bool withMirror,
                  bool findLoud) noexcept;

    /** Adds `scale` times a read stream of `frames` frames from p1 on (the frame read at p1,
        its neighbours on either side readable) to the interleaved `out`. With newP1, the
        read is blended towards that stream by the amounts, as a crossfade blends it. */
    void addStream (const float* p1, float fraction, const float* newP1, float newFraction, const float* amountsTwice,
                    float scale, float* out, int frames) noexcept;


}
