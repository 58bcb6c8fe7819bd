#pragma once

// What the block road's wide tap kernels (EchoWideBlockKernels.cpp, and the eight-sample ones
// of EchoWidestBlockKernels.cpp) know of one tap over a run.

#include "engine/EchoBlockRun.h"
#include "engine/EchoTapSides.h"

namespace quillet::echo::wide
{
    /** A read stream of a tap over the run: the page all its frames lie in, its distance per
        sample as factor * frames (+ quarter * frames * count for a mirror). */
    struct MovingStream
    {
        const float* page = nullptr;   // frame 0 of the page, or null when the reads cross pages
        int position = 0;              // the run's first write position, counted from that page
        bool readable = false;         // false: every read of the run is silence
    };

    struct TapRun
    {
        const tamsel::DelayHistory<1>& delay;
        EchoEngine::BlockRun& run;
        MovingStream tap, mirror;
        float offset, mirrorFactor, count;
        const float* levels;   // per sample (for a tap whose level or side moves)
        const float* sides;
        float firstLevel, firstSide;
    };

    /** Runs Kernel<sides, mirrored, varying, paged>::run over the tap's run, with the sides its
        ping-pong gives and paged where one of its read streams crosses from page to page. */
    template <template <Sides, bool, bool, bool> class Kernel>
    struct TapDispatch
    {
        template <Sides sides, bool mirrored, bool varying>
        static int paging (const TapRun& t, float& meter, uint64_t* leftOut) noexcept
        {
            const auto paged = t.tap.page == nullptr || (mirrored && t.mirror.readable && t.mirror.page == nullptr);
            return paged ? Kernel<sides, mirrored, varying, true>::run (t, meter, leftOut)
                         : Kernel<sides, mirrored, varying, false>::run (t, meter, leftOut);
        }

        template <bool mirrored, bool varying>
        static int siding (const TapRun& t, float& meter, uint64_t* leftOut) noexcept
        {
            // The fast plan holds only while ping-pong stands still, so at 0 or 1.
            const auto g = t.run.plan.pingPong;
            jassert (g == 0.0f || g == 1.0f);

            if (g == 0.0f)
                return paging<Sides::direct, mirrored, varying> (t, meter, leftOut);

            return paging<Sides::crossed, mirrored, varying> (t, meter, leftOut);
        }

        static int run (const TapRun& t, float& meter, uint64_t* leftOut, bool mirrored, bool varying) noexcept
        {
            if (mirrored)
                return varying ? siding<true, true> (t, meter, leftOut) : siding<true, false> (t, meter, leftOut);

            return varying ? siding<false, true> (t, meter, leftOut) : siding<false, false> (t, meter, leftOut);
        }
    };

    /** The tap's run eight samples to a register, as the four-sample kernels take it; samples
        it leaves out get their bits in leftOut. Returns where it stopped. */
    int runTapWidest (const TapRun& tap, float& meter, uint64_t* leftOut, bool mirrored, bool varying) noexcept;
}
