#pragma once

// One tap over a stereo block run whose read positions move from sample to sample. The exact
// kernel takes any run (crossfades, mirrors, any control moving) with the operations of
// tapOffset, tapDelay, clampPosition, the Catmull-Rom read, the crossfade blend and the weighted
// sum in the sample-by-sample road's order, lane by lane: the same bits at every width. The
// fused kernel (AVX2 and AVX-512) takes a run whose plan is fast and whose reads the road placed
// (EchoBlockTaps.cpp): a filter per read, the level and side as two weights. Samples a kernel
// leaves out get their bits in leftOut, for the road's sample-by-sample reads; each returns
// where it stopped.

#include "engine/EchoBounds.h"
#include "engine/kernels/BlockReads.h"

#include <type_traits>

namespace quillet::echo::kernels
{
template <class Arch>
struct BlockTapKernels : BlockReads<Arch>
{
    using R = BlockReads<Arch>;
    using typename R::Floats;
    using typename R::Ints;
    using typename R::Mask;
    using typename R::Lane;
    using R::step;
    using R::frames;
    using R::allLanes;
    using R::pageShift;
    using R::pageMask;

    template <int h>
    using Half = std::integral_constant<int, h>;

    //==============================================================================
    /** A register of reads: ring positions and what each lane is: its four frames in one page
        and in readable memory (the plain interpolation of the frames), or wholly beyond the
        written frames (silence). Other lanes take the sample-by-sample read. */
    struct Reads
    {
        alignas (64) int32_t at[step];
        Floats fraction;
        int memory, silent, plain;   // lane masks; plain = memory | silent
    };

    /** clampPosition, lane by lane, and where each read lies. */
    static void locateExact (Reads& reads, Floats distance, Floats limit, Ints positions, Ints written, Ints ring) noexcept
    {
        const auto inside = distance >= Floats (1.0f);
        const auto d = xsimd::min (distance, limit);
        const auto truncated = xsimd::to_int (d);
        const auto whole = R::asInts (xsimd::select (inside, R::asFloats (truncated), R::asFloats (Ints (1))));
        reads.fraction = R::keep (inside, d - xsimd::to_float (truncated));

        auto r = positions - whole;
        r = xsimd::select (r < Ints (0), r + ring, r);
        r.store_aligned (reads.at);

        const Ints one (1);
        const auto within = r & Ints (pageMask);
        const auto ok = (whole > one) & (whole + one < written) & (within > one) & (within < Ints (pageMask));
        reads.memory = Lane::bits (ok);
        // whole - 1 > written: silent whether the read has a fraction or not.
        reads.silent = Lane::bits (whole - one > written);
        reads.plain = reads.memory | reads.silent;
    }

    /** Half h of a register of reads, with the operations of catmullRomStereo. */
    template <int h>
    static Floats readExact (const DelayPages& delay, const Reads& reads) noexcept
    {
        const float* p[frames];

        for (int k = 0; k < frames; ++k)
        {
            const auto lane = h * frames + k;
            const auto at = reads.at[lane];
            p[k] = ((reads.memory >> lane) & 1) != 0 ? delay.slots[at >> pageShift] + 2 * (at & pageMask) - 4 : R::zeroFrames;
        }

        Floats y3, y2, y1, y0;
        Lane::gather (p, y3, y2, y1, y0);
        return R::catmullRom (y3, y2, y1, y0, Lane::template halfTwice<h> (reads.fraction));
    }

    /** What a register of samples of one tap reads: each stream's positions and what the lanes need. */
    struct Samples
    {
        Reads tap, newTap, mirror, newMirror;
        Floats level, crossfade, tail, pendulum;
        Mask soundMask, crossMask, mirrorMask;
        bool silent = false, plain = false;   // every needed read silent; every needed read plain
    };

    /** Positions of a register of samples' reads of one tap: tapOffset, tapDelay and clampPosition, lane by lane. */
    template <bool crossfading, bool mirrored>
    static void locateSamples (Samples& s, const BlockTap& t, int j, Floats limit, Ints ring) noexcept
    {
        const auto& run = *t.run;
        const Floats zero (0.0f), one (1.0f), half (0.5f), quarter (0.25f), two (2.0f);
        const auto index = Floats ((float) t.index);

        s.level = t.varying ? Floats::load_unaligned (run.levels[t.index] + j) : Floats (run.firstLevels[t.index]);
        s.soundMask = s.level > Floats (silentLevel);
        const auto sounding = Lane::bits (s.soundMask);

        if (sounding == 0)
        {
            s.silent = true;
            return;
        }

        const auto frames = Floats::load_unaligned (run.timeFrames + j);
        const auto swing = Floats::load_unaligned (run.swing + j);
        const auto offset = (index + ((t.index & 1) != 0 ? swing * half : zero)) * quarter + one;
        const auto positions = Ints (run.firstPosition + j) + R::steps();
        const auto written = Ints::load_unaligned (run.written + j);
        const auto others = ~sounding;

        locateExact (s.tap, offset * frames, limit, positions, written, ring);
        auto plain = s.tap.plain | others, silent = s.tap.silent | others;

        if constexpr (crossfading)
        {
            s.crossfade = Floats::load_unaligned (run.crossfade + j);
            s.crossMask = (s.crossfade > zero) & s.soundMask;
            const auto unused = ~Lane::bits (s.crossMask);
            const auto newFrames = Floats::load_unaligned (run.newFrames + j);
            locateExact (s.newTap, offset * newFrames, limit, positions, written, ring);
            plain &= s.newTap.plain | unused;
            silent &= s.newTap.silent | unused;
        }

        if constexpr (mirrored)
        {
            s.tail = Floats::load_unaligned (run.tail + j);
            s.pendulum = Floats::load_unaligned (run.pendulum + j);
            s.mirrorMask = (s.pendulum > zero) & (s.tail > zero) & s.soundMask;

            const auto count = Floats::load_unaligned (run.tapCount + j);
            const auto m = xsimd::max ((count - one) - index, zero);
            const auto halves = xsimd::to_float (xsimd::to_int (m * half));
            const auto k = m - two * halves;
            const auto swingPart = R::keep (swing != zero, (xsimd::min (k, two - k) * half) * swing);
            const auto factor = (m + swingPart) * quarter + one;
            const auto pattern = (frames * count) * quarter;
            const auto unused = ~Lane::bits (s.mirrorMask);
            locateExact (s.mirror, factor * frames + pattern, limit, positions, written, ring);
            plain &= s.mirror.plain | unused;
            silent &= s.mirror.silent | unused;

            if constexpr (crossfading)
            {
                const auto newFrames = Floats::load_unaligned (run.newFrames + j);
                const auto newPattern = (newFrames * count) * quarter;
                const auto unusedNew = ~Lane::bits (s.mirrorMask & s.crossMask);
                locateExact (s.newMirror, factor * newFrames + newPattern, limit, positions, written, ring);
                plain &= s.newMirror.plain | unusedNew;
                silent &= s.newMirror.silent | unusedNew;
            }
        }

        s.plain = (plain & allLanes) == allLanes;
        s.silent = (silent & allLanes) == allLanes;
    }

    template <bool crossfading, bool mirrored>
    static int runExact (const BlockTap& t, float& meter, uint64_t* leftOut) noexcept
    {
        auto& run = *t.run;
        const auto tap = t.index;
        const auto varying = t.varying;
        // A meter already at the most this tap can show in the run cannot rise: its test is left out.
        const auto meterFull = ! varying && meter >= run.firstLevels[tap] * run.loudestNorm;
        const Floats one (1.0f), half (0.5f), floor (meterFloor);
        const auto right = R::rightLanes();
        const auto limit = Floats ((float) (t.delay.ringLength - 3));
        const auto ring = Ints (t.delay.ringLength);
        auto loudest = Floats (0.0f);
        int j = 0;

        for (; j + step <= run.length; j += step)
        {
            Samples s;
            locateSamples<crossfading, mirrored> (s, t, j, limit, ring);

            // Every read silent: each sounding tap adds +0, which changes no sum.
            if (s.silent)
                continue;

            if (! s.plain)
            {
                leftOut[j >> 6] |= (uint64_t) allLanes << (j & 63);
                continue;
            }

            const auto sides = varying ? Floats::load_unaligned (run.sides[tap] + j) : Floats (run.firstSides[tap]);
            const auto pingPongs = Floats::load_unaligned (run.pingPong + j);
            const auto norms = Floats::load_unaligned (run.levelNorm + j);

            const auto each = [&] (auto h)
            {
                constexpr int H = decltype (h)::value;

                // A stream's read, blended towards the new echo time's while the time crossfades.
                const auto stream = [&] (const Reads& reads, [[maybe_unused]] const Reads& newReads)
                {
                    auto read = readExact<H> (t.delay, reads);

                    if constexpr (crossfading)
                    {
                        const auto x = Lane::template halfTwice<H> (s.crossfade);
                        const auto blending = Lane::template halfTwice<H> (Lane::ones (s.crossMask));
                        const auto newRead = readExact<H> (t.delay, newReads);
                        read = R::blend (blending, read + (newRead - read) * x, read);
                    }

                    return read;
                };

                auto read = stream (s.tap, s.newTap);

                if constexpr (mirrored)
                {
                    const auto mirror = stream (s.mirror, s.newMirror);
                    const auto withMirror = read + (mirror * Lane::template halfTwice<H> (s.tail)) * Lane::template halfTwice<H> (s.pendulum);
                    read = R::blend (Lane::template halfTwice<H> (Lane::ones (s.mirrorMask)), withMirror, read);
                }

                // Left and right of each sample swapped: their sum is the same either way round.
                const auto swapped = Lane::swapSides (read);
                const auto mid = (read + swapped) * half;
                const auto g = Lane::template halfTwice<H> (pingPongs);
                const auto side = Lane::template halfTwice<H> (sides);
                const auto sideWeights = xsimd::select (right, side, one - side);
                const auto level = Lane::template halfTwice<H> (s.level);
                const auto sounds = Lane::template halfTwice<H> (Lane::ones (s.soundMask));

                const auto pulled = g * (sideWeights * mid - read);
                const auto weighted = sounds & (level * (read + pulled));
                auto* wet = run.wet + 2 * (j + H * frames);
                (Floats::load_unaligned (wet) + weighted).store_unaligned (wet);

                if (meterFull)
                    return;

                // The meter reads the mid signal with ping-pong at 0.5 or more, else the louder side.
                const auto magnitude = xsimd::select (g >= half, xsimd::abs (mid), xsimd::max (xsimd::abs (read), xsimd::abs (swapped)));
                const auto loud = Lane::ones (magnitude > floor) & sounds;
                loudest = xsimd::max (loudest, loud & (level * Lane::template halfTwice<H> (norms)));
            };

            each (Half<0> {});
            each (Half<1> {});
        }

        meter = R::largest (loudest, meter);
        return j;
    }

    /** The exact kernel for the run's crossfade and mirror. */
    static int exact (const BlockTap& t, float& meter, uint64_t* leftOut) noexcept
    {
        const auto& run = *t.run;

        if (run.crossfading)
            return run.mirrored ? runExact<true, true> (t, meter, leftOut) : runExact<true, false> (t, meter, leftOut);

        return run.mirrored ? runExact<false, true> (t, meter, leftOut) : runExact<false, false> (t, meter, leftOut);
    }

    //==============================================================================
    /** The fused kernel: without ping-pong (crossed false) `direct` times the read, with it
        `crossed` times the sum of its left and right, as level * (read + g * (side weight * mid - read))
        gives. paged: a stream's reads cross from page to page, found a register at a time. */
    template <bool crossed, bool mirrored, bool varying, bool paged>
    static int runFused (const BlockTap& t, float& meter, uint64_t* leftOut) noexcept
    {
        auto& run = *t.run;
        const auto& plan = run.plan;
        const auto g = plan.pingPong;
        const Floats one (1.0f), pull (g * 0.5f), quarter (0.25f);
        const auto right = R::rightLanes();
        const auto meterMid = g >= 0.5f;
        const Floats offset (t.offset), mirrorFactor (t.mirrorFactor), count (t.count), reflected (plan.reflected);
        const auto steps = R::steps();
        const auto mirrorReadable = mirrored && t.mirror.readable;

        // Everything the loop reads but its stores cannot change, in locals: the wet sums it
        // writes could otherwise alias these fields, and each would be read again every time.
        const auto length = run.length;
        const auto* const timeFrames = run.timeFrames;
        const auto* const levels = t.levels;
        const auto* const sideRows = t.sides;
        auto* const wetSums = run.wet;
        const auto* const tapPageStart = t.tap.page;
        const auto* const mirrorPageStart = t.mirror.page;
        const Ints tapPosition (t.tap.position), mirrorPosition (t.mirror.position);

        auto direct = Floats (t.firstLevel * (1.0f - g));
        const auto crossedFirst = Floats (t.firstLevel * g * 0.5f) * xsimd::select (right, Floats (t.firstSide), Floats (1.0f - t.firstSide));

        // The meter, only while it may still rise: which samples are loud, here; the largest
        // level * norm among them once the run is through.
        const auto bound = (varying ? R::largest (t.levels, run.length) : t.firstLevel) * run.loudestNorm;
        const auto open = meter < bound;
        alignas (64) float loudness[2 * BlockRunData::capacity];
        typename R::PageOfReads lastTapPage, lastMirrorPage;
        int j = 0;

        const auto leaveOut = [&] (int at)
        {
            leftOut[at >> 6] |= (uint64_t) allLanes << (at & 63);
            Floats (0.0f).store_aligned (loudness + 2 * at);
            Floats (0.0f).store_aligned (loudness + 2 * at + step);
        };

        for (; j + step <= length; j += step)
        {
            const auto times = Floats::load_unaligned (timeFrames + j);
            const auto positions = Ints (j) + steps;
            Ints at;
            Floats fraction;
            R::locate (offset * times, tapPosition + positions, at, fraction);
            const auto* page = tapPageStart;

            if constexpr (paged)
            {
                // The page of the last reads most often holds the next ones too; reads that
                // straddle a page edge take the sample-by-sample road.
                if (page == nullptr && (page = lastTapPage.find (t.delay, at)) == nullptr)
                {
                    leaveOut (j);
                    continue;
                }
            }

            alignas (64) int32_t tapAt[step];
            at.store_aligned (tapAt);
            Floats reads[2] { R::template readPage<0> (page, tapAt, fraction), R::template readPage<1> (page, tapAt, fraction) };

            if (mirrorReadable)
            {
                R::locate (mirrorFactor * times + (times * count) * quarter, mirrorPosition + positions, at, fraction);
                const auto* mirrorPage = mirrorPageStart;

                if constexpr (paged)
                {
                    if (mirrorPage == nullptr && (mirrorPage = lastMirrorPage.find (t.delay, at)) == nullptr)
                    {
                        leaveOut (j);
                        continue;
                    }
                }

                at.store_aligned (tapAt);
                reads[0] = Lanes<Arch>::fma (reflected, R::template readPage<0> (mirrorPage, tapAt, fraction), reads[0]);
                reads[1] = Lanes<Arch>::fma (reflected, R::template readPage<1> (mirrorPage, tapAt, fraction), reads[1]);
            }

            const auto each = [&] (auto h)
            {
                constexpr int H = decltype (h)::value;
                const auto read = reads[H];
                const auto first = j + H * frames;
                auto crossedWeights = crossedFirst;
                auto sounds = Floats (0.0f);

                if constexpr (varying)
                {
                    const auto level = Lane::eachTwice (levels + first);
                    sounds = Lane::ones (level > Floats (silentLevel));
                    const auto level0 = sounds & level;

                    // Without ping-pong the level is the weight (times 1), and the side does not count.
                    if constexpr (! crossed)
                        direct = level0;

                    if constexpr (crossed)
                    {
                        const auto side = Lane::eachTwice (sideRows + first);
                        crossedWeights = (level0 * pull) * xsimd::select (right, side, one - side);
                    }
                }

                // Left and right of each sample added, twice the mid signal.
                const auto both = read + Lane::swapSides (read);
                auto* out = wetSums + 2 * first;
                const auto wet = Floats::load_unaligned (out);

                if constexpr (crossed)
                    Lanes<Arch>::fma (crossedWeights, both, wet).store_unaligned (out);
                else
                    Lanes<Arch>::fma (direct, read, wet).store_unaligned (out);

                if (! open)
                    return;

                // The mid signal above the floor is the sum above twice it (halving rounds nothing);
                // else the louder side above it.
                Floats loud;

                if (meterMid)
                {
                    loud = Lane::ones (xsimd::abs (both) > Floats (2.0f * meterFloor));
                }
                else
                {
                    loud = Lane::ones (xsimd::abs (read) > Floats (meterFloor));
                    loud = loud | Lane::swapSides (loud);
                }

                if constexpr (varying)
                    loud = loud & sounds;

                loud.store_aligned (loudness + 2 * first);
            };

            each (Half<0> {});
            each (Half<1> {});
        }

        if (open)
        {
            auto loudest = Floats (0.0f);

            for (int k = 0; k < j; k += step)
            {
                const auto products = (varying ? Floats::load_unaligned (t.levels + k) : Floats (t.firstLevel))
                                      * Floats::load_unaligned (run.levelNorm + k);
                const auto loud0 = Floats::load_aligned (loudness + 2 * k), loud1 = Floats::load_aligned (loudness + 2 * k + step);
                loudest = xsimd::max (loudest, loud0 & Lane::template halfTwice<0> (products));
                loudest = xsimd::max (loudest, loud1 & Lane::template halfTwice<1> (products));
            }

            meter = R::largest (loudest, meter);
        }

        return j;
    }

    template <bool crossed, bool mirrored, bool varying>
    static int paging (const BlockTap& t, float& meter, uint64_t* leftOut) noexcept
    {
        const auto paged = t.tap.page == nullptr || (mirrored && t.mirror.readable && t.mirror.page == nullptr);
        return paged ? runFused<crossed, mirrored, varying, true> (t, meter, leftOut)
                     : runFused<crossed, mirrored, varying, false> (t, meter, leftOut);
    }

    template <bool mirrored, bool varying>
    static int siding (const BlockTap& t, float& meter, uint64_t* leftOut) noexcept
    {
        // The fast plan holds only while ping-pong stands still, so at 0 or 1.
        return t.run->plan.pingPong == 0.0f ? paging<false, mirrored, varying> (t, meter, leftOut)
                                            : paging<true, mirrored, varying> (t, meter, leftOut);
    }

    /** The fused kernel for the tap's mirror, moving level and ping-pong. */
    static int fused (const BlockTap& t, float& meter, uint64_t* leftOut) noexcept
    {
        if (t.run->mirrored)
            return t.varying ? siding<true, true> (t, meter, leftOut) : siding<true, false> (t, meter, leftOut);

        return t.varying ? siding<false, true> (t, meter, leftOut) : siding<false, false> (t, meter, leftOut);
    }
};
}
