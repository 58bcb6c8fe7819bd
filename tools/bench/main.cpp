// quillet-bench: nanoseconds per sample and the real-time factor of the built module,
// per scenario, at 48 and 192 kHz with blocks of 128 and 512, each also as a multiple of
// what a pass-through module from the same JUCE with as many parameters costs (the
// floor: what the host layer itself costs), plus the memory one prepared instance holds.
//
//   quillet-bench [--plugin PATH] [--floor PATH] [--seconds 10] [--repeats 3] [--only NAME]
//                 [--rate HZ] [--block N] [--width sse2|avx2|avx512]
//   (--only takes a whole scenario name, or any text the wanted names hold; each figure is
//   the least disturbed of --repeats timed stretches of --seconds of audio each; --rate and
//   --block keep one of the rates and block sizes, for a profile of that one; --width runs the
//   module as on a processor whose widest kernels are of that width)
//
// The module chooses its kernels from the processor features the C library reports usable,
// so --width masks the wider ones off for the whole process with glibc's own switch
// (GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,...) and starts the benchmark again: the module
// ships no test hook and reads no setting of its own, and runs natively at full speed.

#include "PluginHost.h"
#include "TestSignals.h"

#include "engine/EchoWidth.h"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include <unistd.h>

namespace
{
using quillet::host::PluginHost;

struct Scenario
{
    const char* name;
    double target;                                  // real-time factor wanted at 48 kHz, 0 for none
    std::function<void (PluginHost&)> setUp;
    std::function<void (PluginHost&, double seconds)> automate;   // called before every block
    int instances = 1;                              // processed in turn; the figures are per instance
};

void fullPattern (PluginHost& host)
{
    for (int t = 1; t <= 64; ++t)
        host.setParameter ("Echo Tap " + juce::String (t), 1.0f);

    host.setParameter ("Echo Steps", 1.0f);
    host.setParameter ("Echo Tap Count", 1.0f);
    host.setParameter ("Echo Ping Pong", 1.0f);
    host.setParameterText ("Echo Tail", "50");
}

/** All three LFOs modulating, so the engine runs in 8-sample sub-blocks: a free echo time
    gliding, a scan across the taps and a moving tone, over the default pattern. */
void threeLfos (PluginHost& host)
{
    host.setParameter ("Echo Ping Pong", 1.0f);
    host.setParameterText ("Echo Tail", "50");
    host.setParameter ("Echo Sync", 0.0f);
    host.setParameterText ("Echo Time", "250 ms");

    // Destination items 0 "Echo Time", 6 "Taps" and 1 "Echo Tone" of the 72.
    const struct { int destination; float amount; const char* rate; } lfos[] = {
        { 0, 0.6f, "0.5" }, { 6, 0.9f, "2" }, { 1, 0.2f, "5" },
    };

    for (int k = 0; k < 3; ++k)
    {
        const auto prefix = "LFO " + juce::String (k + 1) + " ";
        host.setParameter (prefix + "Destination", (float) lfos[k].destination / 71.0f);
        host.setParameter (prefix + "Amount", lfos[k].amount);
        host.setParameterText (prefix + "Rate", lfos[k].rate);
    }
}

/** The default pattern with the three LFOs at their fastest (20 Hz, free) and full
    positive amount: the echo time, the taps scan and the end point all move. */
void fastestLfos (PluginHost& host)
{
    // Destination items 0 "Echo Time", 6 "Taps" and 71 "End Point" of the 72.
    const int destinations[] { 0, 6, 71 };

    for (int k = 0; k < 3; ++k)
    {
        const auto prefix = "LFO " + juce::String (k + 1) + " ";
        host.setParameter (prefix + "Destination", (float) destinations[k] / 71.0f);
        host.setParameter (prefix + "Amount", 1.0f);
        host.setParameter (prefix + "Sync", 0.0f);
        host.setParameter (prefix + "Rate", 1.0f);
    }
}

void pendulumPattern (PluginHost& host)
{
    fullPattern (host);
    host.setParameter ("Echo Pendulum", 1.0f);
}

std::vector<Scenario> makeScenarios()
{
    return {
        { "defaults", 1500.0, [] (PluginHost&) {}, nullptr },
        { "defaults, 32 instances", 0.0, [] (PluginHost&) {}, nullptr, 32 },
        { "64 taps, ping-pong, tail 0.5", 100.0, fullPattern, nullptr },
        { "64 taps, ping-pong, tail 0.5, pendulum", 160.0, pendulumPattern, nullptr },
        { "64 taps, ping-pong, tail 0.5, pendulum, time moving every 30 ms", 100.0,
          [] (PluginHost& h) { pendulumPattern (h); h.setParameter ("Echo Sync", 0.0f); },
          [] (PluginHost& h, double seconds)
          {
              const auto step = (int) (seconds / 0.03);
              h.setParameter ("Echo Time", step % 2 == 0 ? 0.35f : 0.42f);
          } },
        { "ping-pong, tail 0.5, three LFOs on time, taps and tone", 150.0, threeLfos, nullptr },
        { "64 taps, ping-pong, tail 0.5, three LFOs on time, taps and tone", 60.0,
          [] (PluginHost& h) { threeLfos (h); fullPattern (h); }, nullptr },
        { "default pattern, three LFOs at 20 Hz, +100 % on time, taps and end point", 50.0, fastestLfos, nullptr },
        { "effect off", 7000.0, [] (PluginHost& h) { h.setParameter ("DSPBypass", 0.0f); }, nullptr },
    };
}

/** The features glibc masks off so that a process sees a processor of at most `width`. */
const char* featuresAbove (quillet::echo::Width width)
{
    switch (width)
    {
        case quillet::echo::Width::sse2:   return "-AVX,-AVX2,-FMA,-AVX512F,-AVX512VL,-AVX512DQ,-AVX512BW";
        case quillet::echo::Width::avx2:   return "-AVX512F,-AVX512VL,-AVX512DQ,-AVX512BW";
        case quillet::echo::Width::avx512: return "";
    }

    return "";
}

/** Starts this benchmark again with the features above `width` masked off, once: glibc reads
    its tunables as a process starts. Returns only when nothing needs masking or the start fails. */
void restartCappedAt (quillet::echo::Width width, char** argv)
{
    const juce::String mask (featuresAbove (width));

    if (mask.isEmpty() || quillet::echo::widestWidth() <= width || std::getenv ("QUILLET_BENCH_CAPPED") != nullptr)
        return;

    const juce::String existing (std::getenv ("GLIBC_TUNABLES"));
    const auto tunables = (existing.isNotEmpty() ? existing + ":" : juce::String()) + "glibc.cpu.hwcaps=" + mask;
    ::setenv ("GLIBC_TUNABLES", tunables.toRawUTF8(), 1);
    ::setenv ("QUILLET_BENCH_CAPPED", "1", 1);
    ::execv ("/proc/self/exe", argv);
    std::fprintf (stderr, "quillet-bench: cannot start again with the wider kernels masked off\n");
    std::exit (1);
}

long residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4096L;
}

struct Result
{
    double nsPerSample = 0, realTime = 0;
};

Result runOne (const juce::String& plugin, const Scenario& scenario, double rate, int block, double seconds, int repeats)
{
    std::vector<std::unique_ptr<PluginHost>> hosts;

    for (int i = 0; i < scenario.instances; ++i)
    {
        auto host = std::make_unique<PluginHost>();
        juce::String error;

        if (! host->load (plugin, error) || ! host->prepare (rate, block))
        {
            std::fprintf (stderr, "quillet-bench: cannot load %s: %s\n", plugin.toRawUTF8(), error.toRawUTF8());
            std::exit (1);
        }

        if (scenario.setUp)
            scenario.setUp (*host);

        hosts.push_back (std::move (host));
    }

    const auto input = quillet::host::makeNoise (2, (int) rate, 0.3f, 1234);
    juce::AudioBuffer<float> buffer (2, block);
    const auto totalBlocks = (int) (seconds * rate / block);
    // 17 s of warm-up: ramps settle, pages are made, and the line is filled out to the farthest
    // read (the pendulum's mirror of 64 taps at a quarter note, 16.4 s), as in steady playback.
    const auto warmUpBlocks = (int) (17.0 * rate / block);

    // The thread's own CPU time: other work on the machine does not inflate the figures. A
    // read of that clock is a system call costing about 1.5 us on some virtual machines (as
    // much as a quiet block of 512), so the clock is read around the whole timed stretch, not
    // around every block, and the input copies are timed alone the same way and taken off.
    auto cpuNow = []
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1.0e9 + (double) t.tv_nsec;
    };

    int inputPos = 0;

    auto run = [&] (int firstBlock, int blocks, bool process)
    {
        for (int b = firstBlock; b < firstBlock + blocks; ++b)
        {
            for (auto& host : hosts)
            {
                for (int ch = 0; ch < 2; ++ch)
                    buffer.copyFrom (ch, 0, input, ch, inputPos, block);

                if (! process)
                    continue;

                if (scenario.automate)
                    scenario.automate (*host, (double) b * block / rate);

                host->processBlock (buffer);
            }

            inputPos = (inputPos + block) % (input.getNumSamples() - block);
        }
    };

    run (0, warmUpBlocks, true);

    // A virtual machine's neighbours slow some stretches down: the least disturbed one counts.
    auto ns = 0.0;

    for (int r = 0; r < repeats; ++r)
    {
        const auto first = warmUpBlocks + r * totalBlocks;
        const auto begin = cpuNow();
        run (first, totalBlocks, true);
        const auto processed = cpuNow();
        run (first, totalBlocks, false);
        const auto copied = cpuNow();

        const auto stretch = juce::jmax (1.0, (processed - begin) - (copied - processed));
        ns = r == 0 ? stretch : juce::jmin (ns, stretch);
    }

    const auto frames = (double) totalBlocks * block * scenario.instances;
    return { ns / frames, (frames / rate) / (ns * 1.0e-9) };
}

void reportMemory (const juce::String& plugin)
{
    PluginHost host;
    juce::String error;

    if (! host.load (plugin, error))
        return;

    const auto before = residentBytes();
    host.prepare (48000.0, 512);
    const auto after = residentBytes();
    std::printf ("memory held by one prepared instance at 48 kHz (defaults): %.1f MiB resident\n",
                 (double) (after - before) / (1024.0 * 1024.0));
}
} // namespace

int main (int argc, char** argv)
{
    // Before anything else starts: --width may start the process again.
    for (int i = 1; i + 1 < argc; ++i)
    {
        auto width = quillet::echo::Width::avx512;

        if (juce::String (argv[i]) == "--width" && quillet::echo::widthFromName (argv[i + 1], width))
            restartCappedAt (width, argv);
    }

    juce::ScopedJuceInitialiser_GUI juceInit;

   #ifdef QUILLET_VST3_PATH
    juce::String plugin = QUILLET_VST3_PATH;
   #else
    juce::String plugin;
   #endif
   #ifdef QUILLET_FLOOR_PATH
    juce::String floor = QUILLET_FLOOR_PATH;
   #else
    juce::String floor;
   #endif
    const char* usage = "usage: quillet-bench [--plugin PATH] [--floor PATH] [--seconds 10] [--repeats 3] [--only NAME]"
                        " [--rate HZ] [--block N] [--width sse2|avx2|avx512]\n"
                        "  --width  run the module as on a processor whose widest kernels are of that width"
                        " (at most this one's; glibc masks the wider features off for the process)\n";
    double seconds = 10.0, onlyRate = 0.0;
    int repeats = 3, onlyBlock = 0;
    juce::String only;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        auto next = [&] { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };

        if (arg == "--plugin")       plugin = next();
        else if (arg == "--floor")   floor = next();
        else if (arg == "--seconds") seconds = juce::jmax (1.0, next().getDoubleValue());
        else if (arg == "--repeats") repeats = juce::jlimit (1, 20, next().getIntValue());
        else if (arg == "--only")    only = next();
        else if (arg == "--rate")    onlyRate = next().getDoubleValue();
        else if (arg == "--block")   onlyBlock = next().getIntValue();
        else if (arg == "--width")
        {
            auto width = quillet::echo::Width::avx512;

            if (! quillet::echo::widthFromName (next().toRawUTF8(), width))
            {
                std::fprintf (stderr, "%s", usage);
                return 2;
            }

            if (quillet::echo::widestWidth() != width)
            {
                std::fprintf (stderr, "quillet-bench: this processor's widest width is %s\n",
                              quillet::echo::widthName (quillet::echo::widestWidth()));
                return 2;
            }
        }
        else if (arg == "--help")
        {
            std::printf ("%s", usage);
            return 0;
        }
        else
        {
            std::fprintf (stderr, "%s", usage);
            return 2;
        }
    }

    if (plugin.isEmpty())
    {
        std::fprintf (stderr, "quillet-bench: no module given (--plugin)\n");
        return 2;
    }

    std::printf ("module: %s\nfloor: %s\nkernel width: %s\naudio per figure: the least disturbed of %d stretches of %.0f s of stereo noise\n\n",
                 plugin.toRawUTF8(), floor.isEmpty() ? "(none)" : floor.toRawUTF8(), quillet::echo::widthName (quillet::echo::widestWidth()),
                 repeats, seconds);
    reportMemory (plugin);

    // The floor at every rate and block size: the pass-through module, nothing set.
    std::map<std::pair<double, int>, double> floorNs;

    auto wanted = [&] (double rate, int block)
    {
        return (onlyRate <= 0.0 || rate == onlyRate) && (onlyBlock <= 0 || block == onlyBlock);
    };

    if (floor.isNotEmpty())
        for (const auto rate : { 48000.0, 192000.0 })
            for (const auto block : { 128, 512 })
            {
                if (! wanted (rate, block))
                    continue;

                const auto r = runOne (floor, { "floor", 0.0, nullptr, nullptr }, rate, block, seconds, repeats);
                floorNs[{ rate, block }] = r.nsPerSample;
                std::printf ("floor at %6.0f Hz, block %4d: %7.1f ns/sample, %8.1fx real time\n", rate, block, r.nsPerSample,
                             r.realTime);
            }

    std::printf ("\n%-74s %7s %6s %10s %12s %8s %s\n", "scenario", "rate", "block", "ns/sample", "x real time", "x floor",
                 "target at 48 kHz");

    const auto scenarios = makeScenarios();
    // A name given whole picks that scenario alone; any other text picks every name holding it.
    const auto exact = std::any_of (scenarios.begin(), scenarios.end(),
                                    [&] (const Scenario& s) { return only.equalsIgnoreCase (s.name); });

    for (const auto& scenario : scenarios)
    {
        if (only.isNotEmpty() && ! (exact ? only.equalsIgnoreCase (scenario.name) : juce::String (scenario.name).containsIgnoreCase (only)))
            continue;

        for (const auto rate : { 48000.0, 192000.0 })
        {
            for (const auto block : { 128, 512 })
            {
                if (! wanted (rate, block))
                    continue;

                const auto r = runOne (plugin, scenario, rate, block, seconds, repeats);
                juce::String verdict;

                if (scenario.target > 0.0 && rate == 48000.0)
                    verdict = juce::String (scenario.target, 0) + "x: " + (r.realTime >= scenario.target ? "met" : "MISSED")
                              + " (" + juce::String (r.realTime / scenario.target, 2) + " of it)";

                const auto found = floorNs.find ({ rate, block });
                const auto overFloor = found != floorNs.end() ? r.nsPerSample / found->second : 0.0;

                std::printf ("%-74s %7.0f %6d %10.1f %12.1f %8.1f %s\n", scenario.name, rate, block, r.nsPerSample, r.realTime,
                             overFloor, verdict.toRawUTF8());
                std::fflush (stdout);
            }
        }
    }

    return 0;
}
