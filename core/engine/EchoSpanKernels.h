#pragma once

// The staged road's taps a sample at a time: the sample-by-sample road's reads and sums for
// one tap over a stretch whose reads each lie inside one page. The road takes them for mono
// stretches and for the samples a span kernel (kernels/SpanKernels.h) leaves over. The wet
// sums are interleaved frames.

#include "engine/EchoFormulas.h"
#include "engine/kernels/SpanTap.h"

#include <type_traits>

namespace quillet::echo
{
    /** Zero frames for a whole run and its slack, with room for a filter's older and newer frames either side. */
    alignas (32) inline constexpr float zeroFrames[2 * (maxStagedRun + spanSlack) + 16] {};

    /** Where a read left out of a run points. */
    inline constexpr const float* silentRun = zeroFrames + 8;

    template <bool fractional, bool stereo>
    inline void readFrame (const float* p1, float f, float& left, float& right) noexcept
    {
        if constexpr (fractional && stereo)
        {
            catmullRomStereo (p1, f, left, right);
        }
        else if constexpr (fractional)
        {
            left = right = catmullRom (p1[2], p1[0], p1[-2], p1[-4], f);
        }
        else
        {
            left = p1[0];
            right = p1[stereo ? 1 : 0];
        }
    }

    /** A read of a crossfade run: a plain copy where the read has no fraction. */
    template <bool stereo>
    inline void readAny (const float* p1, float f, float& left, float& right) noexcept
    {
        if (f != 0.0f)
            readFrame<true, stereo> (p1, f, left, right);
        else
            readFrame<false, stereo> (p1, f, left, right);
    }

    /** One stream's read of a sample (the tap at reads[first], the mirror at reads[first + 2]),
        blended towards its read at the new echo time while crossfading. */
    template <bool crossfading, bool stereo>
    inline void readBlended (const SpanTap& tap, int first, int t, float x, float& left, float& right) noexcept
    {
        readAny<stereo> (tap.reads[first] + 2 * t, tap.fractions[first], left, right);

        if constexpr (crossfading)
        {
            float newL, newR;
            readAny<stereo> (tap.reads[first + 1] + 2 * t, tap.fractions[first + 1], newL, newR);
            left = blend (left, newL, x);
            right = blend (right, newR, x);
        }
    }

    /** One sample of a tap, scalar: its reads blended by the crossfade amount x (when
        crossfading), its mirror added, the meter test and the weighted sum. */
    template <bool crossfading, bool withMirror, bool stereo>
    inline bool spanSample (const SpanTap& tap, int t, float x, float* __restrict wet) noexcept
    {
        float left, right;
        readBlended<crossfading, stereo> (tap, 0, t, x, left, right);

        if constexpr (withMirror)
        {
            float mirrorL, mirrorR;
            readBlended<crossfading, stereo> (tap, 2, t, x, mirrorL, mirrorR);
            left = addMirror (left, mirrorL, tap.tail, tap.pendulum);
            right = addMirror (right, mirrorR, tap.tail, tap.pendulum);
        }

        weighTap (left, right, tap.level, tap.pingPong, tap.side, wet[2 * t], wet[2 * t + 1]);
        return meterMagnitude (left, right, tap.meterMid) > meterFloor;
    }

    /** Samples from .. to - 1 of a stretch, one at a time; amounts holds each sample's
        crossfade amount, from the stretch's first. Returns whether one is loud for the meter. */
    template <bool stereo>
    inline bool spanSamples (const SpanTap& tap, bool crossfading, bool withMirror, const float* amounts, float* __restrict wet,
                             int from, int to) noexcept
    {
        auto each = [&] (auto isCrossfading, auto isMirrored) noexcept
        {
            constexpr bool crossfades = decltype (isCrossfading)::value, mirrored = decltype (isMirrored)::value;
            bool loud = false;

            for (int t = from; t < to; ++t)
                loud = spanSample<crossfades, mirrored, stereo> (tap, t, crossfades ? amounts[t] : 0.0f, wet) || loud;

            return loud;
        };

        if (crossfading)
            return withMirror ? each (std::true_type {}, std::true_type {}) : each (std::true_type {}, std::false_type {});

        return withMirror ? each (std::false_type {}, std::true_type {}) : each (std::false_type {}, std::false_type {});
    }
}
