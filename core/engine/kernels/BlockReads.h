#pragma once

// The block road's reads of the delay memory, a register of samples located at once and read
// half a register at a time (left and right of each sample side by side): the read positions,
// the page the reads of a register lie in, and Catmull-Rom in the reference's order or as a
// four-point filter (fused).

#include "engine/kernels/BlockTap.h"
#include "engine/kernels/EchoLanes.h"

#include <cstdint>

namespace quillet::echo::kernels
{
template <class Arch>
struct BlockReads
{
    using Floats = xsimd::batch<float, Arch>;
    using Ints = xsimd::batch<int32_t, Arch>;
    using Mask = xsimd::batch_bool<float, Arch>;
    using Lane = Lanes<Arch>;

    static constexpr int step = (int) Floats::size;    // samples located at once
    static constexpr int frames = Lane::frames;        // samples read at once: half a step
    static constexpr int allLanes = (int) ((1u << step) - 1);
    static constexpr int pageShift = DelayPages::pageShift, pageMask = DelayPages::pageMask;

    /** Where a read left out of a register points: four frames of silence. */
    alignas (64) static constexpr float zeroFrames[8] {};
    /** 1 on each sample's right lane. */
    alignas (64) static constexpr float rightOnes[16] { 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1 };
    alignas (64) static constexpr int32_t sampleSteps[16] { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };

    static Ints steps() noexcept { return Ints::load_aligned (sampleSteps); }
    static Mask rightLanes() noexcept { return Floats::load_aligned (rightOnes) != Floats (0.0f); }

    static Floats asFloats (Ints v) noexcept { return xsimd::bitwise_cast<Floats> (v); }
    static Ints asInts (Floats v) noexcept { return xsimd::bitwise_cast<Ints> (v); }

    /** v where m holds, else +0. */
    static Floats keep (Mask m, Floats v) noexcept { return Lane::ones (m) & v; }

    /** a where the lanes of `ones` are all ones, b where they are 0: as masks, never a branch. */
    static Floats blend (Floats ones, Floats a, Floats b) noexcept { return (ones & a) | (~ones & b); }

    /** Read positions at distances d (all at least 2 frames): the frame read, counted from the
        stream's position, and the fraction. */
    static void locate (Floats d, Ints positions, Ints& at, Floats& fraction) noexcept
    {
        const auto whole = xsimd::to_int (d);
        fraction = d - xsimd::to_float (whole);
        at = positions - whole;
    }

    /** Catmull-Rom with the operations of catmullRomStereo, in its order (a read without a
        fraction is its frame). */
    static Floats catmullRom (Floats y3, Floats y2, Floats y1, Floats y0, Floats f) noexcept
    {
        const auto f2 = f * f, f3 = f2 * f;
        const Floats two (2.0f), three (3.0f), four (4.0f), five (5.0f);

        auto sum = two * y1 + (y2 - y0) * f;
        const auto c2 = ((two * y0 - five * y1) + four * y2) - y3;
        sum = sum + c2 * f2;
        const auto c3 = ((three * y1 - y0) - three * y2) + y3;
        sum = Floats (0.5f) * (sum + c3 * f3);
        return xsimd::select (f == Floats (0.0f), y1, sum);
    }

    /** Catmull-Rom as a four-point filter weighted from the fraction, fused. */
    static Floats filter (Floats y3, Floats y2, Floats y1, Floats y0, Floats f) noexcept
    {
        const auto f2 = f * f;
        const Floats half (0.5f), one (1.0f);
        const auto oldest = Lanes<Arch>::fma (half, f, Floats (-0.5f)) * f2;
        const auto older = Lanes<Arch>::fma (Lanes<Arch>::fma (Floats (-1.5f), f, Floats (2.0f)), f, half) * f;
        const auto middle = Lanes<Arch>::fma (Lanes<Arch>::fma (Floats (1.5f), f, Floats (-2.5f)), f2, one);
        const auto newer = Lanes<Arch>::fma (Lanes<Arch>::fma (Floats (-0.5f), f, one), f, Floats (-0.5f)) * f;

        auto sum = middle * y1;
        sum = Lanes<Arch>::fma (newer, y0, sum);
        sum = Lanes<Arch>::fma (older, y2, sum);
        return Lanes<Arch>::fma (oldest, y3, sum);
    }

    /** Half h of a register of reads, all in one page at frames at[] within it, as a filter. */
    template <int h>
    static Floats readPage (const float* page, const int32_t* at, Floats fraction) noexcept
    {
        const float* p[frames];

        for (int k = 0; k < frames; ++k)
            p[k] = page + 2 * at[h * frames + k] - 4;

        Floats y3, y2, y1, y0;
        Lane::gather (p, y3, y2, y1, y0);
        return filter (y3, y2, y1, y0, Lane::template halfTwice<h> (fraction));
    }

    /** The page a stream's last reads lay in, which its next ones most often lie in too. */
    struct PageOfReads
    {
        const float* base = nullptr;
        int start = 0;

        /** The page that all the reads at ring positions `at` lie inside (with their newer and two
            older frames), trying the page of the last reads first; `at` becomes the positions
            within it. Null when they do not. */
        const float* find (const DelayPages& delay, Ints& at) noexcept
        {
            for (int attempt = 0; attempt < 2; ++attempt)
            {
                if (base != nullptr)
                {
                    const auto within = at - Ints (start);

                    if (xsimd::all ((within > Ints (1)) & (within < Ints (pageMask))))
                    {
                        at = within;
                        return base;
                    }

                    if (attempt > 0)
                        return nullptr;
                }

                start = at.get (0) & ~pageMask;
                base = delay.slots[start >> pageShift];
            }

            return nullptr;
        }
    };

    /** The largest of `count` values (at least one). */
    static float largest (const float* values, int count) noexcept
    {
        auto most = Floats (values[0]);
        int j = 0;

        for (; j + step <= count; j += step)
            most = xsimd::max (most, Floats::load_unaligned (values + j));

        alignas (64) float lanes[step];
        most.store_aligned (lanes);
        auto result = values[0];

        for (const auto lane : lanes)
            result = result < lane ? lane : result;

        for (; j < count; ++j)
            result = result < values[j] ? values[j] : result;

        return result;
    }

    /** The largest lane of v, or `than` if larger. */
    static float largest (Floats v, float than) noexcept
    {
        alignas (64) float lanes[step];
        v.store_aligned (lanes);

        for (const auto lane : lanes)
            than = than < lane ? lane : than;

        return than;
    }
};
}
