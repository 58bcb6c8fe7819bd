// quillet-engine-bench: the echo engine alone, each road timed against the
// sample-by-sample road, so every fast path shows what it gains. A command of its own,
// never part of the test run.
//
//   quillet-engine-bench [--seconds 5] [--only ROAD] [--taps N] [--fast-only] [--width sse2|avx2|avx512]
//   (--width runs the kernels of that width, at most the processor's widest; by default the widest)

#include "engine/EchoEngine.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>

namespace
{
// Every road is timed at this rate in blocks of 512 samples; a gliding time splits each block into
// 64 sub-blocks of 8.
constexpr double rate = 48000.0;
constexpr int block = 512;

// settled keeps the time fixed; timeJumps switches it between 0.25 and 0.3 every 30 ms; timeGlides
// moves it on each 8-sample sub-block.
enum class Motion { settled, timeJumps, timeGlides };

// CPU time of the calling thread only, so time the scheduler gives to other threads is not counted
// against a road.
double threadNanoseconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1.0e9 + (double) t.tv_nsec;
}

quillet::EngineParameters snapshotFor (int taps, bool pendulum)
{
    quillet::EngineParameters p;
    p.time = 0.25f;
    p.tapCount = taps;

    // Only the first taps levels are set to full; the others keep their defaults.
    for (int i = 0; i < taps; ++i)
        p.tapLevels[i] = 1.0f;

    p.pingPong = true;
    p.tail = 0.5f;
    p.pendulum = pendulum;
    return p;
}

/** Nanoseconds per sample for one road, after enough audio to fill the line out to the farthest read. */
double timeRoad (int taps, bool pendulum, Motion motion, bool staged, double seconds, quillet::echo::Width width)
{
    EchoEngine engine;
    // On for the fast road, off for the sample-by-sample road that main divides by to get the
    // gain.
    engine.setStagedRuns (staged);
    engine.forceWidth (width);
    const auto base = snapshotFor (taps, pendulum);
    engine.prepare (rate, base);

    juce::AudioBuffer<float> buffer (2, block);
    // A fixed seed gives the fast and the sample-by-sample run of one case the same noise, block
    // for block.
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (-0.3f, 0.3f);
    // The farthest read of the longest time used: the first tap's mirror at 0.3 s (a glide stays below it).
    const auto longest = (float) (0.3 * rate);
    // The longest time is 0.3 * 48000 = 14400 samples. If tapDelay gave 57600, the warm-up would
    // be 57600 / 512 = 112 whole blocks plus 8, so 120 blocks.
    const auto farthest = EchoEngine::tapDelay (0, longest, 0.0f, (float) taps, longest * (float) taps * 0.25f);
    const auto warmUp = (int) (farthest / block) + 8;
    // At 5 seconds the timed part is 5 * 48000 / 512 = 468 blocks after truncation.
    const auto blocks = warmUp + (int) (seconds * rate / block);
    double ns = 0.0;
    long frames = 0;
    // One sub-block per 8 samples, 64 for a block of 512, refilled on every block.
    std::vector<EchoEngine::SubBlock> subBlocks ((size_t) block / 8);

    for (int b = 0; b < blocks; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (ch, i, dist (rng));

        const auto seconds0 = (double) b * block / rate;
        // Called before begin is read, so its cost and that of clearing the meters stay outside
        // the timed span.
        engine.getDelay().publishReadyPages();
        engine.clearTapMeters();
        const auto begin = threadNanoseconds();

        if (motion == Motion::timeGlides)
        {
            // As under an LFO on the time: sub-blocks of 8 samples handed over with the block,
            // the time moving under a fixed base.
            for (int k = 0; k < block / 8; ++k)
            {
                auto& p = subBlocks[(size_t) k].snapshot;
                p = base;
                p.timeModulationBase = base.time;
                // The time swings 20 % either side of the base at 0.5 Hz, taken at each
                // sub-block's start, so 0.25 s ranges from 0.2 to 0.3 s.
                p.time = base.time * (1.0f + 0.2f * (float) std::sin (6.283185307 * 0.5 * (seconds0 + k * 8 / rate)));
                subBlocks[(size_t) k].length = 8;
            }

            engine.processBlock (buffer, 0, subBlocks.data(), block / 8);
        }
        else
        {
            auto p = base;

            // seconds0 / 0.03 counts whole 30 ms periods: even periods use 0.25 s and odd ones 0.3
            // s, and the switch happens at the first block of each new period.
            if (motion == Motion::timeJumps)
                p.time = ((int) (seconds0 / 0.03) % 2 == 0) ? 0.25f : 0.3f;

            engine.process (buffer, 0, block, p);
        }

        // Only blocks after the warm-up count, so the figure is for a line already filled out to
        // its farthest read.
        if (b >= warmUp)
        {
            ns += threadNanoseconds() - begin;
            frames += block;
        }
    }

    // main keeps seconds at 0.5 or more, so at least 0.5 * 48000 / 512 = 46 blocks are timed and
    // frames is never zero.
    return ns / (double) frames;
}
} // namespace

int main (int argc, char** argv)
{
    double seconds = 5.0;
    juce::String only;
    int onlyTaps = 0;
    bool fastOnly = false;
    // The widest width by default; --width can only choose a width this processor has.
    auto width = quillet::echo::widestWidth();
    const char* usage = "usage: quillet-engine-bench [--seconds 5] [--only ROAD] [--taps N] [--fast-only]"
                        " [--width sse2|avx2|avx512]\n"
                        "  --width  run the engine's kernels of that width (at most this processor's widest,"
                        " the default)\n";

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        // Less than 0.5 s, including text that does not parse and reads as 0, is raised to 0.5. A
        // --taps value of 0 or less keeps every tap count in the loop below.
        if (arg == "--seconds" && i + 1 < argc)
            seconds = juce::jmax (0.5, juce::String (argv[++i]).getDoubleValue());
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg == "--taps" && i + 1 < argc)
            onlyTaps = juce::String (argv[++i]).getIntValue();
        else if (arg == "--fast-only")
            fastOnly = true;
        else if (arg == "--help")
        {
            std::printf ("%s", usage);
            return 0;
        }
        else if (arg == "--width" && i + 1 < argc)
        {
            // An unknown width name gives false; status 2 marks a usage error, as for every
            // unknown argument.
            if (! quillet::echo::widthFromName (argv[++i], width))
            {
                std::fprintf (stderr, "%s", usage);
                return 2;
            }

            if (! quillet::echo::hasWidth (width))
            {
                std::fprintf (stderr, "quillet-engine-bench: this processor's widest width is %s\n",
                              quillet::echo::widthName (quillet::echo::widestWidth()));
                return 2;
            }
        }
        else
        {
            std::fprintf (stderr, "%s", usage);
            return 2;
        }
    }

    const struct { const char* name; Motion motion; } motions[] = {
        { "settled", Motion::settled },
        { "time jumping every 30 ms (crossfades)", Motion::timeJumps },
        { "time gliding, 8-sample sub-blocks", Motion::timeGlides },
    };

    std::printf ("echo engine alone, 48 kHz, blocks of %d, ping-pong, tail 0.5, kernels of width %s; ns per sample\n\n", block,
                 quillet::echo::widthName (width));
    std::printf ("%-40s %5s %9s %12s %12s %8s\n", "road", "taps", "pendulum", "fast road", "per sample", "gain");

    for (const auto& m : motions)
        for (const auto taps : { 4, 9, 64 })
            for (const auto pendulum : { false, true })
            {
                // --only matches any part of a motion's name regardless of case, so "glid" keeps
                // only the gliding runs; a positive --taps other than 4, 9 or 64 skips every run.
                if ((only.isNotEmpty() && ! juce::String (m.name).containsIgnoreCase (only)) || (onlyTaps > 0 && taps != onlyTaps))
                    continue;

                const auto fast = timeRoad (taps, pendulum, m.motion, true, seconds, width);
                // With --fast-only the sample-by-sample road is not run, and its column and the
                // gain print as 0.
                const auto single = fastOnly ? 0.0 : timeRoad (taps, pendulum, m.motion, false, seconds, width);
                // The gain is the sample-by-sample time over the fast time: 40 ns against 10 ns
                // prints 4.00x.
                std::printf ("%-40s %5d %9s %12.1f %12.1f %7.2fx\n", m.name, taps, pendulum ? "on" : "off", fast, single,
                             single / fast);
                // Flushed after each row, so each result shows as soon as it is done even when
                // stdout is a pipe.
                std::fflush (stdout);
            }

    return 0;
}
