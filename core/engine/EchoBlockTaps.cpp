// The block road's taps and feedback, as a driver of the kernels (kernels/BlockTapKernels.h,
// kernels/BlockRunKernels.h): which kernel takes a tap, where the fused kernels' read streams
// lie for the whole run, and the samples a kernel leaves out (reads at a page's edge or at the
// edge of the written frames, a run's last few), which go as the sample-by-sample road reads them.

#include "engine/EchoBlockRun.h"
#include "engine/EchoDelayReads.h"
#include "engine/kernels/BlockTap.h"
#include "engine/kernels/EchoKernels.h"

namespace
{
    using quillet::echo::DelayPages;
    using quillet::echo::MovingStream;
    using History = tamsel::DelayHistory<1>;
    // placeStream works out pages with History's geometry while the kernels walk them through
    // DelayPages, so both must split frames into pages the same way.
    static_assert (DelayPages::pageShift == History::pageShift && DelayPages::pageMask == History::pageMask);

    constexpr auto pageMask = History::pageMask;
    constexpr auto pageShift = History::pageShift;
    // One bit per sample of a run, 64 samples to a word; the kernels set the bit of each sample
    // they leave out.
    constexpr auto leftOutWords = EchoEngine::BlockRun::capacity / 64;

    /** Whether a read stream whose whole distances lie in lo..hi frames stays in one page of
        readable memory for the run, and where; or is silence throughout (stream.readable false). */
    bool placeStream (const History& delay, int firstPosition, int length, int lo, int hi, int writtenMin, int writtenMax,
                      MovingStream& stream) noexcept
    {
        // The nearest read lies more than a frame past the most frames written during the run, so
        // every read of the stream is silence. For example, lo 10 and writtenMax 8 give 9 > 8.
        // True means the stream is placed, as silence.
        if (lo - 1 > writtenMax)
        {
            stream.readable = false;
            return true;
        }

        // A fixed stream cannot take distances under two frames, which reach into the run's own
        // frames. Nor can it take reads that cross the edge of the written frames somewhere in the
        // run. False sends the caller to its slower path.
        if (lo < 2 || hi + 2 > writtenMin)
            return false;

        // oldest is the first frame any sample reads: the farthest distance plus two frames of
        // interpolation. newest is the last sample's nearest read. With firstPosition 1000, length
        // 64, lo 100 and hi 120, these come to 878 and 964.
        const auto oldest = firstPosition - hi - 2, newest = firstPosition + length - lo;

        // Reads before the first position are not placed here.
        if (oldest < 0)
            return false;

        // Reads that cross from one page into another find their page a register at a time.
        stream.readable = true;

        // The span straddles two pages, so the page is left null and the position kept absolute
        // for the kernel to look up per register.
        if ((oldest >> pageShift) != (newest >> pageShift))
        {
            stream.page = nullptr;
            stream.position = firstPosition;
            return true;
        }

        // The span fits one page, so the kernel gets that page and the run's position relative to
        // its start.
        const auto pageStart = oldest & ~pageMask;
        stream.page = delay.getFrame (pageStart);
        stream.position = firstPosition - pageStart;
        return true;
    }

    /** The whole frames of distances from lo to hi, widened by a frame either side for the
        rounding of the products. */
    void wholeRange (float lo, float hi, float limit, int& wholeLo, int& wholeHi) noexcept
    {
        // Distances are clamped to limit, truncated, and widened by a frame: lo 10.4 and hi 20.7
        // give 9 and 21.
        wholeLo = (int) juce::jmin (lo, limit) - 1;
        wholeHi = (int) juce::jmin (hi, limit) + 1;
    }

    /** Each sample whose bit is set, then every one from `done` to `length`. */
    template <typename Take>
    void takeLeftOut (const uint64_t* leftOut, int done, int length, Take&& take) noexcept
    {
        // bits &= bits - 1 clears the lowest set bit, so flagged samples are taken in ascending
        // order.
        for (int k = 0; k < leftOutWords; ++k)
            for (auto bits = leftOut[k]; bits != 0; bits &= bits - 1)
                take (64 * k + __builtin_ctzll (bits));

        // Then the tail the kernel never reached.
        for (int j = done; j < length; ++j)
            take (j);
    }
}

quillet::echo::DelayPages EchoEngine::delayPages() const noexcept
{
    // ringLength is refreshed at the start of each processBlockRun, before any kernel gets this
    // view.
    return { delay.getSlots(), ringLength };
}

void EchoEngine::planWideBlockRun() noexcept
{
    auto& run = *blockRun;
    auto& plan = run.plan;
    // The fused path needs no crossfade and a still swing, ping-pong, tail and pendulum, so that
    // the first sample's values stand for the whole run.
    plan.fast = kernels->fused && ! run.crossfading && run.stillSwing && run.stillPingPong && run.stillTail && run.stillPendulum;

    // Only the fused kernels read the rest.
    if (! plan.fast)
        return;

    plan.countStill = run.stillCount;
    plan.swing = run.swing[0];
    plan.pingPong = run.pingPong[0];
    plan.reflected = run.tail[0] * run.pendulum[0];
    plan.tapCount = run.tapCount[0];
    kernels->boundBlockRun (run);
}

void EchoEngine::normaliseBlockRun() noexcept
{
    kernels->normaliseBlockRun (*blockRun);
    // The last sample's normalisation carries on into whatever runs next.
    levelNorm = blockRun->levelNorm[blockRun->length - 1];
}

void EchoEngine::sumBlockRunTaps() noexcept
{
    auto& run = *blockRun;
    // Each tap adds into wet, so it starts from zero.
    std::fill (run.wet, run.wet + 2 * run.length, 0.0f);

    // Lowest tap first, so each sample's sum is added in the same tap order as on the
    // sample-by-sample road.
    for (auto bits = run.sounding; bits != 0; bits &= bits - 1)
    {
        const auto tap = __builtin_ctzll (bits);
        // The meter is worked on a copy and stored back once, whichever kernel took the tap.
        auto meter = tapMeters[tap];

        // If the fused kernel declines, the exact kernel takes the tap, and the samples it leaves
        // out go one at a time.
        if (! (kernels->fused && runBlockTapFused (tap, meter)))
        {
            quillet::echo::BlockTap t;
            t.delay = delayPages();
            t.run = &run;
            t.index = tap;
            t.varying = ((run.varying >> tap) & 1) != 0;

            uint64_t leftOut[leftOutWords] {};
            const auto done = kernels->blockTapExact (t, meter, leftOut);
            takeLeftOut (leftOut, done, run.length, [&] (int j) { blockRunTapSamples (tap, j, 1, meter); });
        }

        tapMeters[tap] = meter;
    }
}

void EchoEngine::blockRunTapSample (int tap, int j, float level, float side, float& meter) noexcept
{
    auto& run = *blockRun;
    const ReadContext at { run.firstPosition + j, run.written[j] };
    const auto x = run.crossfade[j], T = run.tail[j], p = run.pendulum[j];
    const auto frames = run.timeFrames[j], newFrames = run.newFrames[j], s = run.swing[j], nc = run.tapCount[j];
    const auto offset = tapOffset (tap, s);
    // The read at offset × pattern frames; during a crossfade, the read at the new frames is
    // blended in by x.
    auto read = readDelay (at, clampPosition (offset * frames), true);

    if (x > 0.0f)
        readDelayCrossfaded (at, clampPosition (offset * newFrames), x, true, read);

    // The mirrored read is added only while both pendulum and tail are positive.
    if (p > 0.0f && T > 0.0f)
    {
        auto reflected = readDelay (at, clampPosition (tapDelay (tap, frames, s, nc, frames * nc * 0.25f)), true);

        if (x > 0.0f)
            readDelayCrossfaded (at, clampPosition (tapDelay (tap, newFrames, s, nc, newFrames * nc * 0.25f)), x, true, reflected);

        read.left = echo::addMirror (read.left, reflected.left, T, p);
        read.right = echo::addMirror (read.right, reflected.right, T, p);
    }

    const auto g = run.pingPong[j];

    // The meter rises only for a read above the floor, to level × normalisation.
    if (echo::meterMagnitude (read.left, read.right, g >= 0.5f) > echo::meterFloor)
        meter = juce::jmax (meter, level * run.levelNorm[j]);

    echo::weighTap (read.left, read.right, level, g, side, run.wet[2 * j], run.wet[2 * j + 1]);
}

void EchoEngine::blockRunTapSamples (int tap, int from, int count, float& meter) noexcept
{
    const auto& run = *blockRun;
    const auto varying = ((run.varying >> tap) & 1) != 0;

    for (int j = from; j < from + count; ++j)
    {
        // A tap not flagged as varying holds its first level and side for the whole run.
        const auto level = varying ? run.levels[tap][j] : run.firstLevels[tap];

        // Samples at or below the silent level add nothing and leave the meter alone.
        if (level > echo::silentLevel)
            blockRunTapSample (tap, j, level, varying ? run.sides[tap][j] : run.firstSides[tap], meter);
    }
}

bool EchoEngine::runBlockTapFused (int tap, float& meter) noexcept
{
    auto& run = *blockRun;
    const auto& plan = run.plan;
    const auto mirrored = run.mirrored;

    // A mirrored run needs a still tap count, since one mirror distance is worked out for the
    // whole run.
    if (! plan.fast || (mirrored && ! plan.countStill))
        return false;

    const auto limit = (float) (ringLength - 3);
    quillet::echo::BlockTap t;
    t.delay = delayPages();
    t.run = &run;
    t.index = tap;
    t.offset = tapOffset (tap, plan.swing);
    t.count = plan.tapCount;

    // Written as a negation so that a NaN also declines. The nearest read must be two frames or
    // more away.
    if (! (t.offset * plan.minFrames >= 2.0f))
        return false;

    int lo, hi;
    wholeRange (t.offset * plan.minFrames, t.offset * plan.maxFrames, limit, lo, hi);

    if (! placeStream (delay, run.firstPosition, run.length, lo, hi, plan.writtenMin, plan.writtenMax, t.tap))
        return false;

    // Every read of the tap lies beyond the written frames: silence throughout, and the mirror lies farther still.
    if (! t.tap.readable)
        return true;

    if (mirrored)
    {
        const auto nc = plan.tapCount;
        t.mirrorFactor = mirrorFactor (tap, plan.swing, nc);

        // Mirror distance: mirrorFactor 0.5, 400 frames and 4 taps give 200 + 400 = 600 frames.
        const auto distance = [&] (float frames) { return t.mirrorFactor * frames + frames * nc * 0.25f; };
        wholeRange (distance (plan.minFrames), distance (plan.maxFrames), limit, lo, hi);

        if (! placeStream (delay, run.firstPosition, run.length, lo, hi, plan.writtenMin, plan.writtenMax, t.mirror))
            return false;
    }

    t.varying = ((run.varying >> tap) & 1) != 0;
    t.levels = run.levels[tap];
    t.sides = run.sides[tap];
    t.firstLevel = run.firstLevels[tap];
    t.firstSide = run.firstSides[tap];

    uint64_t leftOut[leftOutWords] {};
    const auto done = kernels->blockTapFused (t, meter, leftOut);
    takeLeftOut (leftOut, done, run.length, [&] (int j) { blockRunTapSamples (tap, j, 1, meter); });
    return true;
}

bool EchoEngine::feedBlockRunFused (float* fed) noexcept
{
    auto& run = *blockRun;
    const auto& plan = run.plan;
    const auto length = run.length;

    if (! plan.fast)
        return false;

    // With no positive tail, fed stays zero and the writes carry the input alone.
    std::fill (fed, fed + 2 * length, 0.0f);

    const auto T = run.tail[0], p = run.pendulum[0];

    if (! (T > 0.0f))
        return true;

    // One pattern back (fading out with the pendulum) and two (fading in with it).
    quillet::echo::BlockFeed f;
    f.delay = delayPages();
    f.run = &run;
    // Weights (1 − p)·T and T²·p, each used only where it can be nonzero; T 0.5 and p 0.25 give
    // 0.375 and 0.0625, as feedSample weighs them.
    f.streams[0] = { 1.0f, (1.0f - p) * T, p < 1.0f, {} };
    f.streams[1] = { 2.0f, T * T * p, p > 0.0f, {} };
    // The span of pattern lengths over the run bounds both streams' distances.
    auto lo = run.timeFrames[0] * run.tapCount[0] * 0.25f, hi = lo;

    for (int j = 1; j < length; ++j)
    {
        const auto pattern = run.timeFrames[j] * run.tapCount[j] * 0.25f;
        lo = juce::jmin (lo, pattern);
        hi = juce::jmax (hi, pattern);
    }

    const auto limit = (float) (ringLength - 3);

    for (auto& feed : f.streams)
    {
        if (! feed.used)
            continue;

        int wholeLo, wholeHi;
        wholeRange (feed.factor * lo, feed.factor * hi, limit, wholeLo, wholeHi);

        // A distance under length + 1 would read frames this run is still writing, which the
        // whole-run feedback cannot see.
        if (wholeLo < length + 1
            || ! placeStream (delay, run.firstPosition, length, wholeLo, wholeHi, plan.writtenMin, plan.writtenMax, feed.stream))
            return false;

        // A stream wholly beyond the written frames is dropped as silence.
        feed.used = feed.stream.readable;
    }

    uint64_t leftOut[leftOutWords] {};
    const auto done = kernels->feedBlockRun (f, fed, leftOut);
    takeLeftOut (leftOut, done, length, [&] (int j) { feedSample (j, fed); });
    return true;
}

void EchoEngine::feedSample (int j, float* fed) noexcept
{
    auto& run = *blockRun;
    const auto T = run.tail[j], p = run.pendulum[j];
    Frame once, twice;
    const auto pattern = run.timeFrames[j] * run.tapCount[j] * 0.25f;
    // No crossfade or new pattern, since the fused path only runs without crossfades; both sides
    // are always read.
    readFeedback ({ run.firstPosition + j, run.written[j] }, pattern, 0.0f, 0.0f, p, true, once, twice);
    fed[2 * j] = once.left * (1.0f - p) * T + twice.left * (T * T) * p;
    fed[2 * j + 1] = once.right * (1.0f - p) * T + twice.right * (T * T) * p;
}
