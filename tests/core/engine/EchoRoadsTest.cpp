// The engine's fast roads (staged runs while the controls settle or only the time
// crossfade moves, and whole blocks handed over with the snapshots of their stretches)
// against its sample-by-sample road, at every kernel width the processor has, through
// moving echo times, glides, scanned levels, ping-pong or none, pendulum, moving tap counts,
// a reset mid-run and an input falling silent, for any block size.

#include <gtest/gtest.h>

#include "engine/EchoEngine.h"
#include "support/RoadComparison.h"
#include "support/Widths.h"

#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>

namespace
{
constexpr double rate = 48000.0;
constexpr int length = 60000;

std::vector<float> noise (unsigned seed, int frames)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    std::vector<float> v ((size_t) frames);

    for (auto& x : v)
        x = dist (rng);

    return v;
}

struct Scenario
{
    const char* id;     // in the test's name
    const char* name;
    int taps;
    float time, swing, tail;
    bool pingPong, pendulum;
    int channels;
    int segment;                                                  // the snapshot may change at multiples of this
    std::function<void (quillet::EngineParameters&, int)> at;    // the snapshot for the segment starting at a sample
    int resetAt = -1;                                             // a reset (as on a restored state) at this sample
    float ducking = 0.3f;
    bool defaults = false;                                        // the default pattern and controls, not the scenario's levels
    double sampleRate = rate;
    int frames = length;
    int silentFrom = -1;                                          // the input falls silent here, for the silence bound
    bool offline = false;                                         // rendered as a host renders offline
};

constexpr float defaultLevels[] = { 0.77272725f, 0, 0, 0, 0.56060606f, 0, 0, 0, 0.34848487f, 0, 0, 0, 0.22727275f };

quillet::EngineParameters baseSnapshot (const Scenario& s)
{
    quillet::EngineParameters p;
    p.time = s.time;
    p.tapCount = s.taps;

    if (s.defaults)
    {
        std::copy (std::begin (defaultLevels), std::end (defaultLevels), p.tapLevels);
        return p;
    }

    for (int i = 0; i < s.taps; ++i)
        p.tapLevels[i] = i % 3 == 1 ? 0.0f : 0.2f + 0.7f * (float) ((i * 7) % 10) / 10.0f;

    p.panFlips[5] = true;
    p.swing = s.swing;
    p.tail = s.tail;
    p.pingPong = s.pingPong;
    p.pendulum = s.pendulum;
    p.ducking = s.ducking;
    return p;
}

struct Rendered
{
    std::vector<float> left, right, meters;
};

/** How the engine is driven: one call per sample on the sample-by-sample road, one call per
    stretch where the snapshot may change (split into calls of at most the block size), or
    blocks handed over whole: with a sub-block per stretch, or as the processor's block loop
    hands them while an LFO modulates, in sub-blocks on the LFOs' 8-sample grid, at most
    maxSubBlocks to a call. */
enum class Road { sampleBySample, callPerStretch, subBlockPerStretch, lfoGrid };

constexpr int lfoSegment = 8, maxSubBlocks = 64;

const char* roadName (Road road)
{
    switch (road)
    {
        case Road::sampleBySample:     return "sample by sample";
        case Road::callPerStretch:     return "a call per stretch";
        case Road::subBlockPerStretch: return "whole blocks, a sub-block per stretch";
        case Road::lfoGrid:            return "whole blocks in sub-blocks on the LFOs' grid";
    }

    return "";
}

/** Blocks of at most blockSize samples, split where the snapshot may change, at a width. */
Rendered render (const Scenario& s, int blockSize, Road road, quillet::echo::Width width)
{
    const auto fast = road != Road::sampleBySample;
    const auto whole = road == Road::subBlockPerStretch || road == Road::lfoGrid;
    const auto frames = s.frames;
    auto inL = noise (31, frames), inR = noise (32, frames);

    if (s.silentFrom >= 0)
        for (auto* in : { &inL, &inR })
            std::fill (in->begin() + s.silentFrom, in->end(), 0.0f);
    EchoEngine engine;
    engine.setStagedRuns (fast);
    engine.forceWidth (width);
    auto p = baseSnapshot (s);
    engine.prepare (s.sampleRate, p);
    engine.setNonRealtime (s.offline);
    EXPECT_EQ (engine.getWidth(), width);

    juce::AudioBuffer<float> buffer (s.channels, frames);
    buffer.copyFrom (0, 0, inL.data(), frames);

    if (s.channels > 1)
        buffer.copyFrom (1, 0, inR.data(), frames);

    Rendered r;
    std::vector<EchoEngine::SubBlock> subBlocks;

    auto hand = [&] (int at)
    {
        if (! subBlocks.empty())
        {
            engine.processBlock (buffer, at, subBlocks.data(), (int) subBlocks.size());
            subBlocks.clear();
        }
    };

    for (int pos = 0; pos < frames && whole;)
    {
        if (pos == s.resetAt)
            engine.reset();

        auto end = juce::jmin (frames, pos + blockSize);

        if (s.resetAt > pos)
            end = juce::jmin (end, s.resetAt);

        engine.getDelay().publishReadyPages();
        auto first = pos;

        for (int at = pos; at < end;)
        {
            auto len = juce::jmin (end - at, s.segment - at % s.segment);

            if (road == Road::lfoGrid)
                len = juce::jmin (len, lfoSegment - at % lfoSegment);

            EchoEngine::SubBlock sub { len, baseSnapshot (s) };

            if (s.at)
                s.at (sub.snapshot, at - at % s.segment);

            subBlocks.push_back (sub);
            at += len;

            if (road == Road::lfoGrid && (int) subBlocks.size() == maxSubBlocks)
            {
                hand (first);
                first = at;
            }
        }

        hand (first);
        pos = end;
    }

    for (int pos = 0; pos < frames && ! whole;)
    {
        if (pos == s.resetAt)
            engine.reset();

        auto len = juce::jmin (blockSize, frames - pos, s.segment - pos % s.segment);

        if (s.resetAt > pos)
            len = juce::jmin (len, s.resetAt - pos);

        auto q = baseSnapshot (s);

        if (s.at)
            s.at (q, pos - pos % s.segment);

        engine.getDelay().publishReadyPages();
        engine.process (buffer, pos, len, q);
        pos += len;
    }

    // Meters are never cleared here: each holds the loudest level its tap showed.
    for (int i = 0; i < quillet::numTaps; ++i)
        r.meters.push_back (engine.getTapMeter (i));

    r.left.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + frames);
    r.right.assign (buffer.getReadPointer (s.channels - 1), buffer.getReadPointer (s.channels - 1) + frames);
    return r;
}

/** The echo time jumping between two values every 30 ms: a crossfade, then a short rest. */
void movingTime (quillet::EngineParameters& p, int sample)
{
    p.time = (sample / 1440) % 2 == 0 ? p.time : p.time * 1.37f;
}

/** An LFO on the time: the base stays, the modulated time glides. */
void glidingTime (quillet::EngineParameters& p, int sample)
{
    p.timeModulationBase = p.time;
    p.time = p.time * (1.0f + 0.2f * std::sin ((float) sample * 0.0004f));
    p.tone = 0.5f + 0.3f * std::sin ((float) sample * 0.001f);
}

/** An LFO scanning across the taps on its 8-sample grid while the time glides: every
    tap's level moves. */
void scannedLevels (quillet::EngineParameters& p, int sample)
{
    const auto centre = 0.5f + 0.5f * std::sin ((float) sample * 0.0007f);

    for (int i = 0; i < p.tapCount; ++i)
    {
        const auto distance = std::abs ((float) i / (float) (p.tapCount - 1) - centre);
        p.tapLevels[i] = distance < 0.14f ? 1.0f : p.tapLevels[i] * 0.5f;
    }

    glidingTime (p, sample);
}

/** An LFO on the time alone, as on the default settings. */
void lfoOnTime (quillet::EngineParameters& p, int sample)
{
    p.timeModulationBase = p.time;
    p.time = p.time * (1.0f + 0.3f * std::sin ((float) sample * 0.0003f));
}

/** The time, the tap count, a pan flip, the swing and the pendulum moving on the LFO
    grid, with the effect off for a while (the wet path fades out and the engine resets). */
void everythingMoving (quillet::EngineParameters& p, int sample)
{
    glidingTime (p, sample);
    p.tapCount = 6 + (sample / 4000) % 7;
    p.panFlips[2] = (sample / 3000) % 2 == 0;
    p.swing = 0.25f * (float) ((sample / 5000) % 3);
    p.pendulum = (sample / 9000) % 2 == 0;
    p.effectOn = sample < 30000 || sample > 36000;
}

const Scenario scenarios[] = {
    { "pendulumTimeMoving", "64 taps, ping-pong, pendulum, time moving", 64, 0.0313f, 0.4f, 0.5f, true, true, 2, 1440, movingTime },
    { "wholeFrames", "whole frames, time moving", 16, 0.125f, 0.0f, 0.6f, true, false, 2, 1440, movingTime },
    { "monoPendulum", "mono, pendulum, time moving", 12, 0.0217f, 0.2f, 0.7f, false, true, 1, 1440, movingTime },
    { "gliding", "64 taps, gliding time and tone", 64, 0.0251f, 0.3f, 0.5f, true, true, 2, 8, glidingTime },
    { "settledReset", "settled, no ducking, reset mid-run", 40, 0.0217f, 0.3f, 0.8f, true, true, 2, length, nullptr, 31111, 0.0f },
    { "timeMovingReset", "time moving, reset mid-run", 24, 0.0187f, 0.6f, 0.4f, true, true, 2, 1440, movingTime, 20000 },
    { "scanned", "64 taps, levels scanned, gliding", 64, 0.0113f, 0.5f, 0.5f, true, true, 2, 8, scannedLevels },
    { "scannedNoPendulum", "40 taps, levels scanned, gliding, no pendulum", 40, 0.0151f, 0.2f, 0.6f, true, false, 2, 8, scannedLevels },
    { "monoScanned", "mono, levels scanned, gliding", 20, 0.0217f, 0.1f, 0.3f, false, false, 1, 8, scannedLevels },
    // Ping-pong weighs nothing of a mono signal: the fast roads' stereo kernels must leave it out too.
    { "monoPingPong", "mono with ping-pong on, pendulum, levels scanned, gliding", 24, 0.0173f, 0.3f, 0.5f, true, true, 1, 8, scannedLevels },
    { "everythingMoving", "tap count, flips, swing, pendulum and on/off moving", 12, 0.0131f, 0.0f, 0.6f, true, true, 2, 8, everythingMoving },
    { "noPingPong", "stereo without ping-pong, pendulum, levels scanned, gliding", 24, 0.0173f, 0.3f, 0.5f, false, true, 2, 8, scannedLevels },
    // The feedback's one read (5 taps of 3276 frames at 26208 Hz: a pattern of 4095, where
    // only the silent tap 2 reads) first reaches the line's first frame at sample 4095, the
    // last of a run for blocks of 64 and up.
    { "feedbackFrontier", "feedback reaching the line's start at a run's end", 5, 0.125f, 0.0f, 0.6f, true, false, 2, length,
      nullptr, -1, 0.3f, false, 26208.0, 12000 },
    // The last taps still sounding the input well into a silence, until the silence bound stops them.
    { "scannedIntoSilence", "40 taps, levels scanned, gliding, the input silent after 0.6 s", 40, 0.0151f, 0.2f, 0.6f, true, false, 2, 8,
      scannedLevels, -1, 0.3f, false, rate, length, 30000 },
    { "offlineScanned", "offline, 64 taps, levels scanned, gliding", 64, 0.0113f, 0.5f, 0.5f, true, true, 2, 8, scannedLevels,
      -1, 0.3f, false, rate, length, -1, true },
    // The default pattern and controls (no ping-pong, no tail) at a sixteenth note of 120 bpm.
    { "defaultsUnderAnLfo", "defaults under an LFO on the time", 64, 0.125f, 0.0f, 0.0f, false, false, 2, 8, lfoOnTime, -1, 0.0f, true },
};

/** The sample-by-sample road of a scenario: the same at every width, so rendered once. */
const Rendered& reference (size_t scenario)
{
    static std::map<size_t, Rendered> rendered;
    auto found = rendered.find (scenario);

    if (found == rendered.end())
        found = rendered.emplace (scenario, render (scenarios[scenario], 1, Road::sampleBySample, quillet::echo::Width::sse2)).first;

    return found->second;
}

/** A width and a scenario: EveryWidth/EchoRoads.fastRoads.../avx2_defaultsUnderAnLfo. */
using WidthAndScenario = std::tuple<quillet::echo::Width, size_t>;
class EchoRoads : public testing::TestWithParam<WidthAndScenario> {};

std::string nameOf (const testing::TestParamInfo<WidthAndScenario>& info)
{
    return std::string (quillet::echo::widthName (std::get<0> (info.param))) + "_" + scenarios[std::get<1> (info.param)].id;
}
} // namespace

TEST_P (EchoRoads, fastRoadsGiveTheSamplesOfTheSampleBySampleRoad)
{
    const auto [width, k] = GetParam();
    // SSE2 keeps the sample-by-sample road's operations and their order: its bits. AVX2 with
    // FMA and AVX-512 fuse and add in another order.
    const auto exact = width == quillet::echo::Width::sse2;
    const auto& s = scenarios[k];
    SCOPED_TRACE (s.name);
    const auto& want = reference (k);

    for (const auto road : { Road::callPerStretch, Road::subBlockPerStretch, Road::lfoGrid })
    {
        SCOPED_TRACE (roadName (road));

        for (const auto block : { 1, 7, 64, 512, 4096 })
        {
            SCOPED_TRACE (block);
            const auto fast = render (s, block, road, width);
            echoroads::expectClose (fast.left, want.left, exact, "left");
            echoroads::expectClose (fast.right, want.right, exact, "right");
            echoroads::expectClose (fast.meters, want.meters, exact, "meters");
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryWidth, EchoRoads,
                          testing::Combine (testing::ValuesIn (quillet::echo::processorWidths()), testing::Range (size_t { 0 }, std::size (scenarios))),
                          nameOf);

/** The longest free times at 192 kHz under an LFO, at a width: EveryWidth/EchoLongReads.../avx2. */
class EchoLongReads : public testing::TestWithParam<quillet::echo::Width> {};

TEST_P (EchoLongReads, wideRoadsReadTheLongestTimesAt192kHzWhereTheSampleBySampleRoadReads)
{
    // At 192 kHz a 4 s echo reads about 768000 frames back, where one float step is 1/16 of a
    // frame: a wide road whose glide rounds the time otherwise than the sample-by-sample road
    // moves a whole read by that step now and then (about once in a million samples). An LFO at
    // full amount and 20 Hz keeps the glide of a 4 s time above 2^19 frames; each phase is one
    // at which a glide taken a piece at once (in closed form) strayed within the first 40000
    // frames that tap 1 reads.
    constexpr double highRate = 192000.0;
    const auto width = GetParam();

    const auto lfoFrom = [] (double phase)
    {
        return [phase] (quillet::EngineParameters& p, int sample)
        {
            p.timeModulationBase = p.time;
            const auto lfo = std::sin (juce::MathConstants<double>::twoPi * (20.0 * sample / highRate + phase));
            // The plain value of the normalised time 1 + lfo, as the time's skewed range gives it.
            p.time = (float) (0.001 + 3.999 * std::pow (juce::jlimit (0.0, 1.0, 1.0 + lfo), 1.0 / 0.38119));
        };
    };

    const Scenario longReads[] = {
        { "tail", "4 s, tail", 2, 4.0f, 0.0f, 0.5f, false, false, 2, 8, lfoFrom (1842.0 / 4096.0), -1, 0.0f, false, highRate, 806000 },
        { "pendulum", "4 s, ping-pong, pendulum", 2, 4.0f, 0.0f, 0.6f, true, true, 2, 8, lfoFrom (2075.0 / 4096.0), -1, 0.3f, false, highRate, 818000 },
    };

    for (const auto& s : longReads)
    {
        SCOPED_TRACE (s.name);
        const auto want = render (s, 1, Road::sampleBySample, quillet::echo::Width::sse2);
        const auto fast = render (s, 512, Road::subBlockPerStretch, width);
        const auto exact = width == quillet::echo::Width::sse2;
        echoroads::expectClose (fast.left, want.left, exact, "left");
        echoroads::expectClose (fast.right, want.right, exact, "right");
    }
}

INSTANTIATE_TEST_SUITE_P (EveryWidth, EchoLongReads, testing::ValuesIn (quillet::echo::processorWidths()), echowidths::Name {});

TEST (EchoOfflineBlocks, makeEveryPageTheirReachNeedsAtOnce)
{
    // 64 taps of 3 s reach past the 256 pages the memory starts with; offline, an LFO taking
    // the time to 3.6 s within one block needs more, and no page may be missing for a block.
    EchoEngine engine;
    quillet::EngineParameters p;
    p.time = 3.0f;
    p.tapCount = 64;
    engine.prepare (rate, p);
    engine.setNonRealtime (true);
    const auto before = engine.getDelay().getUsableFrames();
    ASSERT_GE (before, EchoEngine::getReach (p, rate));

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    std::vector<EchoEngine::SubBlock> subBlocks;

    for (int at = 0; at < buffer.getNumSamples(); at += 8)
    {
        EchoEngine::SubBlock sub { 8, p };
        sub.snapshot.timeModulationBase = 3.0f;
        sub.snapshot.time = 3.0f + 0.6f * (float) (at + 8) / (float) buffer.getNumSamples();
        subBlocks.push_back (sub);
    }

    for (int block = 0; block < 2; ++block)
        engine.processBlock (buffer, 0, subBlocks.data(), (int) subBlocks.size());

    EXPECT_GT (engine.getDelay().getUsableFrames(), before);
    EXPECT_GE (engine.getDelay().getUsableFrames(), EchoEngine::getReach (subBlocks.back().snapshot, rate));
}
