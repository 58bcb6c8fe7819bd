#pragma once

// The staged road's span kernels: one tap over a stretch whose reads each lie inside
// one page, a register of frames at a time, and the feedback streams of its writes. SSE2
// reads with the sample-by-sample road's Catmull-Rom and weighs in its order, so its bits are
// the road's. The fused widths read each stream as a four-point filter whose weights come from
// its fraction once per stretch, and fold a tap's level and ping-pong side into two weights:
// the same sums in another order, within a few units in the last place. A stretch's last
// frames that fill no register take one more where the road says its reads have room, its
// lanes past the stretch falling in the road's slack; else they are left to the road.

#include "engine/EchoBounds.h"
#include "engine/kernels/EchoLanes.h"
#include "engine/kernels/SpanTap.h"

#include <type_traits>

namespace quillet::echo::kernels
{
template <class Arch>
struct SpanKernels
{
    using Floats = xsimd::batch<float, Arch>;
    static constexpr int frames = Lanes<Arch>::frames;
    alignas (64) static constexpr float laneIndices[16] { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };

    /** What a kernel knows of a read's fraction before the loop. */
    enum class ReadKind { whole, fractional, either };

    /** One stream's reads in the sample-by-sample road's Catmull-Rom, term for term. */
    template <ReadKind kind>
    struct OrderedRead
    {
        const float* p1;
        float fraction;
        Floats f, f2, f3;

        OrderedRead (const float* read, float fractionToUse, float) noexcept
            : p1 (read), fraction (fractionToUse)
        {
            const auto squared = fractionToUse * fractionToUse;
            f = Floats (fractionToUse);
            f2 = Floats (squared);
            f3 = Floats (squared * fractionToUse);
        }

        /** Frames t onwards, left and right of each. */
        Floats at (int t) const noexcept
        {
            const auto* p = p1 + 2 * t;

            if (kind == ReadKind::whole || (kind == ReadKind::either && fraction == 0.0f))
                return Floats::load_unaligned (p);

            const auto y0 = Floats::load_unaligned (p + 2), y1 = Floats::load_unaligned (p);
            const auto y2 = Floats::load_unaligned (p - 2), y3 = Floats::load_unaligned (p - 4);
            const Floats two (2.0f), three (3.0f), four (4.0f), five (5.0f);

            auto sum = two * y1 + (y2 - y0) * f;
            const auto c2 = two * y0 - five * y1 + four * y2 - y3;
            sum = sum + c2 * f2;
            const auto c3 = three * y1 - y0 - three * y2 + y3;
            return Floats (0.5f) * (sum + c3 * f3);
        }
    };

    /** One stream's reads as a four-point filter: Catmull-Rom's weights at its fraction for the
        newer frame, the frame read and the two older ones, times a scale. A crossfade's whole
        reads (`either`) take the filter too, their weights being 0, 1, 0 and 0. */
    template <ReadKind kind>
    struct FilterRead
    {
        const float* p1;
        Floats newer, read, older, oldest;

        FilterRead (const float* start, float fraction, float scale) noexcept
            : p1 (start)
        {
            const auto f = (double) fraction, f2 = f * f, f3 = f2 * f, s = 0.5 * (double) scale;
            newer = Floats ((float) (s * (2.0 * f2 - f - f3)));
            read = Floats ((float) (s * (2.0 - 5.0 * f2 + 3.0 * f3)));
            older = Floats ((float) (s * (f + 4.0 * f2 - 3.0 * f3)));
            oldest = Floats ((float) (s * (f3 - f2)));
        }

        /** Frames t onwards, left and right of each, added to sum. */
        Floats addTo (Floats sum, int t) const noexcept
        {
            const auto* p = p1 + 2 * t;
            sum = Lanes<Arch>::fma (read, Floats::load_unaligned (p), sum);

            if constexpr (kind == ReadKind::whole)
                return sum;

            sum = Lanes<Arch>::fma (newer, Floats::load_unaligned (p + 2), sum);
            sum = Lanes<Arch>::fma (older, Floats::load_unaligned (p - 2), sum);
            return Lanes<Arch>::fma (oldest, Floats::load_unaligned (p - 4), sum);
        }
    };

    template <ReadKind kind>
    using Read = std::conditional_t<keepsOrder<Arch>, OrderedRead<kind>, FilterRead<kind>>;

    /** The lanes of the frames' left samples. */
    struct LeftLanes
    {
        static constexpr bool get (unsigned index, unsigned) noexcept { return index % 2 == 0; }
    };

    /** `left` in every frame's left lane, `right` in its right. */
    static Floats eachFrame (float left, float right) noexcept
    {
        return xsimd::select (xsimd::make_batch_bool_constant<Floats, LeftLanes>(), Floats (left), Floats (right));
    }

    /** Whether a register of a tap's frames holds one the tap meter shows: its mid, or its
        left or right. */
    static bool isLoud (Floats read, Floats swapped, bool meterMid) noexcept
    {
        if (meterMid)
            return xsimd::any (xsimd::abs ((read + swapped) * Floats (0.5f)) > Floats (meterFloor));

        return xsimd::any (xsimd::abs (read) > Floats (meterFloor));
    }

    /** The stretch a register at a time. `crossed` (fused widths): the tap's ping-pong is 1,
        else 0; staged runs take only stretches where it stands still. */
    template <bool crossfading, bool withMirror, ReadKind tapKind, ReadKind mirrorKind, bool crossed>
    static SpanRun runStereo (const SpanTap& tap, const float* amountsTwice, float* wet, int span, bool findLoud) noexcept
    {
        // The fused widths' mirror filters carry its tail and pendulum factor in their weights.
        const auto reflected = tap.tail * tap.pendulum;
        const Read<tapKind> tapRead (tap.reads[0], tap.fractions[0], 1.0f), newTapRead (tap.reads[1], tap.fractions[1], 1.0f);
        const Read<mirrorKind> mirrorRead (tap.reads[2], tap.fractions[2], reflected),
                               newMirrorRead (tap.reads[3], tap.fractions[3], reflected);

        const Floats tail (tap.tail), pendulum (tap.pendulum), level (tap.level), pingPong (tap.pingPong), half (0.5f);
        const auto sides = eachFrame (1.0f - tap.side, tap.side);

        // Fused: left gets direct * left + crossed * (left + right), right likewise, which is
        // level * (read + pingPong * (side * mid - read)) with the ping-pong at 0 or 1.
        const auto pulled = tap.level * tap.pingPong * 0.5f;
        const Floats direct (tap.level * (1.0f - tap.pingPong));
        const auto crossedWeights = eachFrame (pulled * (1.0f - tap.side), pulled * tap.side);

        const auto meterMid = tap.meterMid;
        bool loud = false;

        // Frames t onwards; a `partial` register, the last, has only its first `lanes` in the span.
        auto add = [&] (int t, auto partial, int lanes) noexcept
        {
            const auto x = crossfading ? Floats::load_unaligned (amountsTwice + 2 * t) : Floats (0.0f);
            Floats read;

            if constexpr (keepsOrder<Arch>)
            {
                read = tapRead.at (t);

                if constexpr (crossfading)
                    read = read + (newTapRead.at (t) - read) * x;

                if constexpr (withMirror)
                {
                    auto mirror = mirrorRead.at (t);

                    if constexpr (crossfading)
                        mirror = mirror + (newMirrorRead.at (t) - mirror) * x;

                    read = read + mirror * tail * pendulum;
                }
            }
            else
            {
                read = tapRead.addTo (Floats (0.0f), t);

                if constexpr (withMirror)
                    read = mirrorRead.addTo (read, t);

                if constexpr (crossfading)
                {
                    auto next = newTapRead.addTo (Floats (0.0f), t);

                    if constexpr (withMirror)
                        next = newMirrorRead.addTo (next, t);

                    read = Lanes<Arch>::fma (x, next - read, read);
                }
            }

            // A span ends short of the run only at a page edge, where its reads leave no room for
            // more: the lanes past it are the run's slack, which nothing reads. They are silenced
            // for the meter alone, which would otherwise see the next run's reads.
            if constexpr (decltype (partial)::value)
                read = xsimd::select (Floats::load_aligned (laneIndices) < Floats ((float) lanes), read, Floats (0.0f));

            // Left and right of each frame swapped: their sum is the same either way round.
            const auto swapped = Lanes<Arch>::swapSides (read);
            auto* out = wet + 2 * t;
            auto sum = Floats::load_unaligned (out);

            if constexpr (keepsOrder<Arch>)
                sum = sum + level * (read + pingPong * (sides * ((read + swapped) * half) - read));
            else if constexpr (crossed)
                sum = Lanes<Arch>::fma (crossedWeights, read + swapped, sum);
            else
                sum = Lanes<Arch>::fma (direct, read, sum);

            sum.store_unaligned (out);

            if (findLoud && isLoud (read, swapped, meterMid))
            {
                loud = true;
                findLoud = false;
            }
        };

        int t = 0;

        for (; t + frames <= span; t += frames)
            add (t, std::false_type {}, 0);

        if (t < span && t + frames <= tap.room)
        {
            add (t, std::true_type {}, 2 * (span - t));
            t = span;
        }

        return { t, loud };
    }

    template <bool crossfading, bool withMirror, ReadKind tapKind, ReadKind mirrorKind>
    static SpanRun runSides (const SpanTap& tap, const float* amountsTwice, float* wet, int span, bool findLoud) noexcept
    {
        if constexpr (! keepsOrder<Arch>)
            if (tap.pingPong != 0.0f)
                return runStereo<crossfading, withMirror, tapKind, mirrorKind, true> (tap, amountsTwice, wet, span, findLoud);

        return runStereo<crossfading, withMirror, tapKind, mirrorKind, false> (tap, amountsTwice, wet, span, findLoud);
    }

    /** One tap over `span` frames of a stretch (reads[r] + 2 * t the frame of sample t,
        its neighbours readable where the read has a fraction, and all four at a crossfade's
        fused widths), added into the interleaved wet sums; amountsTwice holds each sample's
        crossfade amount twice. While `findLoud`, looks for a read the tap meter shows. Does
        whole registers of frames, the last one past the span where tap.room allows: the rest,
        from `done` on, is the caller's. */
    static SpanRun runSpan (const SpanTap& tap, const float* amountsTwice, float* wet, int span, bool crossfading,
                            bool withMirror, bool findLoud) noexcept
    {
        constexpr auto whole = ReadKind::whole, fractional = ReadKind::fractional, either = ReadKind::either;
        const auto tapFractional = tap.fractions[0] != 0.0f, mirrorFractional = withMirror && tap.fractions[2] != 0.0f;

        if (crossfading)
        {
            const auto anyFractional = tapFractional || tap.fractions[1] != 0.0f
                                       || (withMirror && (mirrorFractional || tap.fractions[3] != 0.0f));

            if (withMirror)
                return anyFractional ? runSides<true, true, either, either> (tap, amountsTwice, wet, span, findLoud)
                                     : runSides<true, true, whole, whole> (tap, amountsTwice, wet, span, findLoud);

            return anyFractional ? runSides<true, false, either, whole> (tap, amountsTwice, wet, span, findLoud)
                                 : runSides<true, false, whole, whole> (tap, amountsTwice, wet, span, findLoud);
        }

        if (! withMirror)
            return tapFractional ? runSides<false, false, fractional, whole> (tap, amountsTwice, wet, span, findLoud)
                                 : runSides<false, false, whole, whole> (tap, amountsTwice, wet, span, findLoud);

        if (tapFractional)
            return mirrorFractional ? runSides<false, true, fractional, fractional> (tap, amountsTwice, wet, span, findLoud)
                                    : runSides<false, true, fractional, whole> (tap, amountsTwice, wet, span, findLoud);

        return mirrorFractional ? runSides<false, true, whole, fractional> (tap, amountsTwice, wet, span, findLoud)
                                : runSides<false, true, whole, whole> (tap, amountsTwice, wet, span, findLoud);
    }

    /** Fused widths: adds `scale` times a read stream of `length` frames from p1 on (the frame
        read at p1, its neighbours on either side readable) to the interleaved `out`; with
        newP1, blended towards that stream by the amounts, as a crossfade blends it. Does whole
        registers of frames and returns how many: the rest is the caller's. */
    static int addStream (const float* p1, float fraction, const float* newP1, float newFraction, const float* amountsTwice,
                          float scale, float* out, int length) noexcept
    {
        const FilterRead<ReadKind::fractional> read (p1, fraction, scale), newRead (newP1 != nullptr ? newP1 : p1, newFraction, scale);
        int t = 0;

        for (; t + frames <= length; t += frames)
        {
            auto v = read.addTo (Floats (0.0f), t);

            if (newP1 != nullptr)
                v = Lanes<Arch>::fma (Floats::load_unaligned (amountsTwice + 2 * t), newRead.addTo (Floats (0.0f), t) - v, v);

            (Floats::load_unaligned (out + 2 * t) + v).store_unaligned (out + 2 * t);
        }

        return t;
    }
};
}
