#pragma once

// What a block run needs besides its taps: the loudness normalisation of every sample (the
// sample-by-sample road's sum of squared levels in tap order, then 1 / max (1, sqrt); products,
// sums, roots, the largest and quotients round alike at every width, so the same bits at all of
// them) and, fused, the feedback streams of the whole run (EchoBlockRoad.cpp places them).

#include "engine/kernels/BlockReads.h"

namespace quillet::echo::kernels
{
template <class Arch>
struct BlockRunKernels : BlockReads<Arch>
{
    using R = BlockReads<Arch>;
    using typename R::Floats;
    using typename R::Ints;
    using R::step;
    using R::allLanes;

    /** The run's levelNorm and loudestNorm from its levels. */
    static void normalise (BlockRunData& run) noexcept
    {
        // With no level moving, every sample has the first one's sum.
        const auto length = run.varying == 0 ? 1 : run.length;

        for (int j = 0; j < length; j += step)
        {
            auto sum = Floats (0.0f);

            for (auto bits = run.levelled; bits != 0; bits &= bits - 1)
            {
                const auto i = __builtin_ctzll (bits);
                const auto level = ((run.varying >> i) & 1) != 0 ? Floats::load_unaligned (run.levels[i] + j) : Floats (run.firstLevels[i]);
                sum = sum + level * level;
            }

            (Floats (1.0f) / xsimd::max (xsimd::sqrt (sum), Floats (1.0f))).store_unaligned (run.levelNorm + j);
        }

        for (int j = length; j < run.length; ++j)
            run.levelNorm[j] = run.levelNorm[0];

        run.loudestNorm = R::largest (run.levelNorm, run.length);
    }

    /** The range of the run's echo times and readable frames, for the fused plan. */
    static void bound (BlockRunData& run) noexcept
    {
        auto& plan = run.plan;
        auto lo = Floats (run.timeFrames[0]), hi = lo;
        auto writtenLo = Ints (run.written[0]), writtenHi = writtenLo;
        int j = 0;

        for (; j + step <= run.length; j += step)
        {
            const auto frames = Floats::load_unaligned (run.timeFrames + j);
            const auto written = Ints::load_unaligned (run.written + j);
            lo = xsimd::min (lo, frames);
            hi = xsimd::max (hi, frames);
            writtenLo = xsimd::min (writtenLo, written);
            writtenHi = xsimd::max (writtenHi, written);
        }

        alignas (64) float los[step], his[step];
        alignas (64) int32_t writtenLos[step], writtenHis[step];
        lo.store_aligned (los);
        hi.store_aligned (his);
        writtenLo.store_aligned (writtenLos);
        writtenHi.store_aligned (writtenHis);
        plan.minFrames = plan.maxFrames = run.timeFrames[0];
        plan.writtenMin = plan.writtenMax = run.written[0];

        const auto take = [&plan] (float frames, int written)
        {
            plan.minFrames = frames < plan.minFrames ? frames : plan.minFrames;
            plan.maxFrames = plan.maxFrames < frames ? frames : plan.maxFrames;
            plan.writtenMin = written < plan.writtenMin ? written : plan.writtenMin;
            plan.writtenMax = plan.writtenMax < written ? written : plan.writtenMax;
        };

        for (int k = 0; k < step; ++k)
        {
            take (los[k], writtenLos[k]);
            take (his[k], writtenHis[k]);
        }

        for (; j < run.length; ++j)
            take (run.timeFrames[j], run.written[j]);
    }

    /** The feedback of the run's samples into `fed` (left and right of each, 0 to start with), a
        register at a time; registers whose reads straddle a page edge get their bits in
        leftOut, for the road's sample-by-sample reads. Returns where it stopped. */
    static int feed (const BlockFeed& f, float* fed, uint64_t* leftOut) noexcept
    {
        const auto& run = *f.run;
        const auto length = run.length;
        const auto steps = R::steps();
        typename R::PageOfReads pages[2];
        int j = 0;

        for (; j + step <= length; j += step)
        {
            const auto pattern = (Floats::load_unaligned (run.timeFrames + j) * Floats::load_unaligned (run.tapCount + j)) * Floats (0.25f);
            auto sum0 = Floats::load_unaligned (fed + 2 * j), sum1 = Floats::load_unaligned (fed + 2 * j + step);
            bool whole = true;

            for (int s = 0; s < 2 && whole; ++s)
            {
                const auto& feed = f.streams[s];

                if (! feed.used)
                    continue;

                Ints at;
                Floats fraction;
                const auto distance = feed.factor == 1.0f ? pattern : Floats (2.0f) * pattern;
                R::locate (distance, Ints (feed.stream.position + j) + steps, at, fraction);
                const auto* page = feed.stream.page;

                if (page == nullptr && (page = pages[s].find (f.delay, at)) == nullptr)
                {
                    whole = false;
                    break;
                }

                alignas (64) int32_t frames[step];
                at.store_aligned (frames);
                const Floats scale (feed.scale);
                sum0 = Lanes<Arch>::fma (scale, R::template readPage<0> (page, frames, fraction), sum0);
                sum1 = Lanes<Arch>::fma (scale, R::template readPage<1> (page, frames, fraction), sum1);
            }

            if (! whole)
            {
                leftOut[j >> 6] |= (uint64_t) allLanes << (j & 63);
                continue;
            }

            sum0.store_unaligned (fed + 2 * j);
            sum1.store_unaligned (fed + 2 * j + step);
        }

        return j;
    }
};
}
