// quillet-restore-bench: what host restores cost a real-time playback. The built module plays
// stereo noise with the echo on at real-time pace (each block waits for its deadline) on a
// thread pinned to one core at real-time priority, while the message thread restores a state
// every 200 ms, as a host does when it switches snapshots. Per block size it prints the number
// of restores, the blocks that came out all zero (processing was suspended: an audible click)
// and the longest a block that met a restore took, against the longest of the other blocks.
//
//   quillet-restore-bench [--plugin PATH] [--seconds 30] [--rate 48000] [--blocks 64,512]
//                         [--interval 200] [--core N]

#include "PluginHost.h"
#include "TestSignals.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
using quillet::host::PluginHost;
using Clock = std::chrono::steady_clock;

// -1 for core means no core was given, and the last core is used.
struct Options
{
    juce::String plugin;
    double seconds = 30.0, rate = 48000.0, intervalMs = 200.0;
    std::vector<int> blocks { 64, 512 };
    int core = -1; // -1: the last core
};

// One processBlock or setState on the steady clock; spans from both threads are compared to find
// blocks that overlapped a restore.
struct Span
{
    Clock::time_point begin, end;
};

// metBlocks overlapped a restore in time; lateBlocks began after their deadline; pinned and
// realtime record whether the affinity and SCHED_FIFO calls succeeded.
struct Figures
{
    int restores = 0, blocks = 0, silentBlocks = 0, metBlocks = 0, lateBlocks = 0;
    double longestMetUs = 0.0, longestOtherUs = 0.0, longestRestoreUs = 0.0, medianRestoreUs = 0.0;
    bool realtime = false, pinned = false;
};

double microseconds (Clock::duration d)
{
    return std::chrono::duration<double, std::micro> (d).count();
}

/** Two states of the same echo that differ in tone, so every restore changes something. */
std::pair<juce::MemoryBlock, juce::MemoryBlock> makeStates (PluginHost& host)
{
    host.setParameter ("Echo Sync", 0.0f);
    host.setParameterText ("Echo Time", "250 ms");
    host.setParameter ("Echo Mix", 0.5f);
    host.setParameterText ("Echo Tail", "50");
    host.setParameter ("Echo Tone", 0.3f);
    auto a = host.getState();
    host.setParameter ("Echo Tone", 0.7f);
    auto b = host.getState();
    // The host is left in state a, and the first restore loads b, so even the first restore
    // changes the tone.
    host.setState (a);
    return { a, b };
}

Figures runOne (const Options& options, int block)
{
    PluginHost host;
    juce::String error;

    // If either step fails, the whole program ends with status 1 and the same message.
    if (! host.load (options.plugin, error) || ! host.prepare (options.rate, block))
    {
        std::fprintf (stderr, "quillet-restore-bench: cannot load %s: %s\n", options.plugin.toRawUTF8(), error.toRawUTF8());
        std::exit (1);
    }

    const auto [stateA, stateB] = makeStates (host);
    host.getTransport().playing = true;

    const auto input = quillet::host::makeNoise (2, (int) options.rate, 0.3f, 77);
    // At 30 s, 48 kHz and blocks of 512 this is 30 * 48000 / 512 = 2812 blocks after truncation.
    const auto totalBlocks = (int) (options.seconds * options.rate / block);
    // The real-time length of one block: 512 / 48000 s, about 10.67 ms.
    const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (block / options.rate));

    // Both vectors are written only by the audio thread, one slot per block, and read only after
    // the join.
    std::vector<Span> blockSpans ((size_t) totalBlocks);
    std::vector<char> silent ((size_t) totalBlocks, 0);
    std::atomic<bool> finished { false };
    Figures figures;

    // Start 50 ms from now, so both threads can get ready before the first deadline.
    const auto start = Clock::now() + std::chrono::milliseconds (50);

    std::thread audio ([&]
    {
        const auto cores = (int) std::thread::hardware_concurrency();
        cpu_set_t set;
        CPU_ZERO (&set);
        // --core wraps by the core count, so 9 on an 8-core machine pins core 1; without --core
        // the last core is used.
        CPU_SET (options.core >= 0 ? options.core % juce::jmax (1, cores) : juce::jmax (0, cores - 1), &set);
        figures.pinned = pthread_setaffinity_np (pthread_self(), sizeof (set), &set) == 0;

        sched_param param {};
        param.sched_priority = 80;
        // The result is only recorded: the run goes on at normal priority if the call fails.
        figures.realtime = pthread_setschedparam (pthread_self(), SCHED_FIFO, &param) == 0;

        juce::AudioBuffer<float> buffer (2, block);
        int inputPos = 0;

        for (int b = 0; b < totalBlocks; ++b)
        {
            // Deadlines count from start, not from the previous block, so one late block does not
            // push back the later deadlines.
            const auto deadline = start + b * period;

            // A block that begins past its deadline is counted late, except the first.
            if (Clock::now() < deadline)
                std::this_thread::sleep_until (deadline);
            else if (b > 0)
                ++figures.lateBlocks;

            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, input, ch, inputPos, block);

            // Wraps at getNumSamples() - block, so the next copy of block samples stays inside the
            // noise.
            inputPos = (inputPos + block) % (input.getNumSamples() - block);

            const auto begin = Clock::now();
            host.processBlock (buffer);
            blockSpans[(size_t) b] = { begin, Clock::now() };

            bool allZero = true;

            // A block is silent only when every channel's minimum and maximum are both zero.
            for (int ch = 0; ch < 2 && allZero; ++ch)
                allZero = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (ch), block) == juce::Range<float>();

            silent[(size_t) b] = allZero ? 1 : 0;
        }

        // Tells the restore loop to stop; being atomic, the store is seen by the message thread.
        finished = true;
    });

    // The host's restores, on the message thread as the format requires, the first one
    // after a second of playback so that the delay memory has been made.
    std::vector<Span> restoreSpans;
    const auto interval = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double, std::milli> (options.intervalMs));

    // The first restore comes one second after start. Later ones are scheduled from the planned
    // time, not from the end of the previous one, so a slow restore does not stretch the interval.
    for (auto next = start + std::chrono::seconds (1); ! finished; next += interval)
    {
        std::this_thread::sleep_until (next);

        // Checked again after the sleep, so no restore is begun once the audio thread has marked
        // the run finished.
        if (finished)
            break;

        const auto begin = Clock::now();
        // Alternates b, a, b, ... by the number of restores made so far.
        host.setState ((restoreSpans.size() % 2) == 0 ? stateB : stateA);
        restoreSpans.push_back ({ begin, Clock::now() });
    }

    audio.join();

    figures.restores = (int) restoreSpans.size();
    figures.blocks = totalBlocks;
    std::vector<double> restoreUs;

    for (const auto& r : restoreSpans)
        restoreUs.push_back (microseconds (r.end - r.begin));

    if (! restoreUs.empty())
    {
        std::sort (restoreUs.begin(), restoreUs.end());
        // The upper median: with four sorted times it is the one at index 2.
        figures.medianRestoreUs = restoreUs[restoreUs.size() / 2];
        figures.longestRestoreUs = restoreUs.back();
    }

    size_t r = 0;

    for (int b = 0; b < totalBlocks; ++b)
    {
        const auto& span = blockSpans[(size_t) b];

        // Blocks and restores are both in time order, so r only moves forward, past restores that
        // ended before this block began.
        while (r < restoreSpans.size() && restoreSpans[r].end < span.begin)
            ++r;

        // The first restore not yet ended began before this block ended, so the two spans overlap.
        const auto met = r < restoreSpans.size() && restoreSpans[r].begin <= span.end;
        const auto us = microseconds (span.end - span.begin);

        figures.silentBlocks += silent[(size_t) b];

        if (met)
        {
            ++figures.metBlocks;
            figures.longestMetUs = juce::jmax (figures.longestMetUs, us);
        }
        else if (b > 0)
        {
            // The first block is left out of the other blocks' longest, as it is left out of the
            // late count.
            figures.longestOtherUs = juce::jmax (figures.longestOtherUs, us);
        }
    }

    host.release();
    return figures;
}
} // namespace

int main (int argc, char** argv)
{
    // Started on this thread, which thereby becomes the message thread that makes the restores.
    juce::ScopedJuceInitialiser_GUI juceInit;
    Options options;

   #ifdef QUILLET_VST3_PATH
    // A path given by the build is the default; --plugin replaces it.
    options.plugin = QUILLET_VST3_PATH;
   #endif

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        // Takes the following argument, or an empty string when none is left; the empty string
        // reads as 0 and is then clamped, so a bare --seconds gives 2 s.
        auto next = [&] { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };

        // --core gets no upper limit here; runOne wraps it by the core count.
        if (arg == "--plugin")        options.plugin = next();
        else if (arg == "--seconds")  options.seconds = juce::jlimit (2.0, 3600.0, next().getDoubleValue());
        else if (arg == "--rate")     options.rate = juce::jlimit (8000.0, 384000.0, next().getDoubleValue());
        else if (arg == "--interval") options.intervalMs = juce::jlimit (10.0, 10000.0, next().getDoubleValue());
        else if (arg == "--core")     options.core = juce::jmax (0, next().getIntValue());
        else if (arg == "--blocks")
        {
            options.blocks.clear();

            // Each comma-separated size is clamped to 16..8192, so "32,100000" gives 32 and 8192.
            for (const auto& token : juce::StringArray::fromTokens (next(), ",", ""))
                options.blocks.push_back (juce::jlimit (16, 8192, token.getIntValue()));
        }
        else
        {
            std::fprintf (stderr, "usage: quillet-restore-bench [--plugin PATH] [--seconds 30] [--rate 48000] "
                                  "[--blocks 64,512] [--interval 200] [--core N]\n");
            return 2;
        }
    }

    if (options.plugin.isEmpty() || options.blocks.empty())
    {
        std::fprintf (stderr, "quillet-restore-bench: no module given (--plugin)\n");
        return 2;
    }

    std::printf ("module: %s\n%.0f s of stereo noise at %.0f Hz with the echo on, a restore every %.0f ms\n\n",
                 options.plugin.toRawUTF8(), options.seconds, options.rate, options.intervalMs);
    std::printf ("%6s %9s %8s %14s %12s %16s %18s %16s %s\n", "block", "restores", "blocks", "silent blocks", "met blocks",
                 "longest met us", "longest other us", "restore us", "audio thread");

    for (const auto block : options.blocks)
    {
        const auto f = runOne (options, block);
        // Restore times print as median/longest; the late blocks are named only when there were
        // any.
        std::printf ("%6d %9d %8d %14d %12d %16.0f %18.0f %7.0f/%-8.0f %s%s%s\n", block, f.restores, f.blocks, f.silentBlocks,
                     f.metBlocks, f.longestMetUs, f.longestOtherUs, f.medianRestoreUs, f.longestRestoreUs,
                     f.pinned ? "pinned" : "not pinned", f.realtime ? ", real-time" : ", normal priority",
                     f.lateBlocks > 0 ? (", " + juce::String (f.lateBlocks) + " late").toRawUTF8() : "");
        std::fflush (stdout);
    }

    return 0;
}
