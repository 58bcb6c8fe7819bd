// The engine's fast roads (staged runs while the controls settle or only the time
// crossfade moves, and whole blocks handed over with the snapshots of their stretches)
// against its sample-by-sample road, through moving echo times, glides,
// scanned levels, ping-pong, pendulum, moving tap counts and a reset mid-run, for any
// block size.

#include <gtest/gtest.h>

#include "engine/EchoEngine.h"
#include "engine/EchoWideBlockTap.h"
#include "support/RoadComparison.h"

#include <functional>
#include <random>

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
    const char* name;
    int taps;
    float time, swing, tail;
    bool pingPong, pendulum;
    int channels;
    int segment;                                                  // the snapshot may change at multiples of this
    std::function<void (quillet::EngineParameters&, int)> at;    // the snapshot for the segment starting at a sample
    int resetAt = -1;                                             // a reset (as on a restored state) at this sample
    float ducking = 0.3f;
    double sampleRate = rate;
    int frames = length;
};

quillet::EngineParameters baseSnapshot (const Scenario& s)
{
    quillet::EngineParameters p;
    p.time = s.time;
    p.tapCount = s.taps;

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
    the block handed over whole with the snapshot of each of its stretches, on the kernels
    the processor chooses, on the four-samples-per-register ones, or on the two-samples-per-
    register ones that serve without AVX. */
enum class Road { sampleBySample, callPerStretch, wholeBlock, wholeBlockFourWide, wholeBlockNarrow };

const char* roadName (Road road)
{
    switch (road)
    {
        case Road::sampleBySample:     return "sample by sample";
        case Road::callPerStretch:     return "a call per stretch";
        case Road::wholeBlock:         return "whole blocks";
        case Road::wholeBlockFourWide: return "whole blocks, taps four samples to a register";
        case Road::wholeBlockNarrow:   return "whole blocks, kernels without AVX";
    }

    return "";
}

/** Blocks of at most blockSize samples, split where the snapshot may change. */
Rendered render (const Scenario& s, int blockSize, Road road)
{
    const auto fast = road != Road::sampleBySample;
    const auto whole = road != Road::sampleBySample && road != Road::callPerStretch;
    const auto frames = s.frames;
    const auto inL = noise (31, frames), inR = noise (32, frames);
    EchoEngine engine;
    engine.setStagedRuns (fast);
    engine.setWideKernels (road != Road::wholeBlockNarrow);
    engine.setWidestKernels (road != Road::wholeBlockFourWide);
    auto p = baseSnapshot (s);
    engine.prepare (s.sampleRate, p);

   #if defined (__x86_64__)
    // Where the processor has AVX, the two block roads run different kernels.
    EXPECT_EQ (engine.usesWideKernels(), road != Road::wholeBlockNarrow && __builtin_cpu_supports ("avx"));
   #endif

    juce::AudioBuffer<float> buffer (s.channels, frames);
    buffer.copyFrom (0, 0, inL.data(), frames);

    if (s.channels > 1)
        buffer.copyFrom (1, 0, inR.data(), frames);

    Rendered r;
    std::vector<EchoEngine::SubBlock> subBlocks;

    for (int pos = 0; pos < frames && whole;)
    {
        if (pos == s.resetAt)
            engine.reset();

        auto end = juce::jmin (frames, pos + blockSize);

        if (s.resetAt > pos)
            end = juce::jmin (end, s.resetAt);

        subBlocks.clear();

        for (int at = pos; at < end;)
        {
            const auto len = juce::jmin (end - at, s.segment - at % s.segment);
            EchoEngine::SubBlock sub { len, baseSnapshot (s) };

            if (s.at)
                s.at (sub.snapshot, at - at % s.segment);

            subBlocks.push_back (sub);
            at += len;
        }

        engine.getDelay().publishReadyPages();
        engine.processBlock (buffer, pos, subBlocks.data(), (int) subBlocks.size());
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
    for (int i = 0; i < EchoEngine::maxTaps; ++i)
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
} // namespace

TEST (EchoRoads, fastRoadsGiveTheSamplesOfTheSampleBySampleRoad)
{
    const Scenario scenarios[] = {
        { "64 taps, ping-pong, pendulum, time moving", 64, 0.0313f, 0.4f, 0.5f, true, true, 2, 1440, movingTime },
        { "whole frames, time moving", 16, 0.125f, 0.0f, 0.6f, true, false, 2, 1440, movingTime },
        { "mono, pendulum, time moving", 12, 0.0217f, 0.2f, 0.7f, false, true, 1, 1440, movingTime },
        { "64 taps, gliding time and tone", 64, 0.0251f, 0.3f, 0.5f, true, true, 2, 8, glidingTime },
        { "settled, no ducking, reset mid-run", 40, 0.0217f, 0.3f, 0.8f, true, true, 2, length, nullptr, 31111, 0.0f },
        { "time moving, reset mid-run", 24, 0.0187f, 0.6f, 0.4f, true, true, 2, 1440, movingTime, 20000 },
        { "64 taps, levels scanned, gliding", 64, 0.0113f, 0.5f, 0.5f, true, true, 2, 8, scannedLevels },
        { "40 taps, levels scanned, gliding, no pendulum", 40, 0.0151f, 0.2f, 0.6f, true, false, 2, 8, scannedLevels },
        { "mono, levels scanned, gliding", 20, 0.0217f, 0.1f, 0.3f, false, false, 1, 8, scannedLevels },
        { "tap count, flips, swing, pendulum and on/off moving", 12, 0.0131f, 0.0f, 0.6f, true, true, 2, 8, everythingMoving },
    };

    for (const auto& s : scenarios)
    {
        SCOPED_TRACE (s.name);
        const auto reference = render (s, 1, Road::sampleBySample);

        for (const auto road : { Road::callPerStretch, Road::wholeBlock, Road::wholeBlockFourWide, Road::wholeBlockNarrow })
        {
            // On a processor without AVX-512 the first two whole-block roads are the same.
            if (road == Road::wholeBlockFourWide && ! quillet::echo::wide::hasWidestKernels())
                continue;

            SCOPED_TRACE (roadName (road));

            for (const auto block : { 1, 7, 64, 512, 4096 })
            {
                SCOPED_TRACE (block);
                const auto fast = render (s, block, road);

                // The kernels without AVX keep the sample-by-sample road's operations and
                // their order: its bits. The wider ones add in another order.
                const auto exact = road == Road::wholeBlockNarrow;
                echoroads::expectClose (fast.left, reference.left, exact, "left");
                echoroads::expectClose (fast.right, reference.right, exact, "right");
                echoroads::expectClose (fast.meters, reference.meters, exact, "meters");
            }
        }
    }
}

TEST (EchoRoads, wideRoadsReadTheLongestTimesAt192kHzWhereTheSampleBySampleRoadReads)
{
    // At 192 kHz a 4 s echo reads about 768000 frames back, where one float step is 1/16 of a
    // frame: a wide road whose glide rounds the time otherwise than the sample-by-sample road
    // moves a whole read by that step now and then (about once in a million samples). An LFO at
    // full amount and 20 Hz keeps the glide of a 4 s time above 2^19 frames; each phase is one
    // at which a glide taken a piece at once (in closed form) strayed within the first 40000
    // frames that tap 1 reads.
    constexpr double highRate = 192000.0;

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

    const Scenario scenarios[] = {
        { "4 s, tail", 2, 4.0f, 0.0f, 0.5f, false, false, 2, 8, lfoFrom (1842.0 / 4096.0), -1, 0.0f, highRate, 806000 },
        { "4 s, ping-pong, pendulum", 2, 4.0f, 0.0f, 0.6f, true, true, 2, 8, lfoFrom (2075.0 / 4096.0), -1, 0.3f, highRate, 818000 },
    };

    for (const auto& s : scenarios)
    {
        SCOPED_TRACE (s.name);
        const auto reference = render (s, 1, Road::sampleBySample);

        for (const auto road : { Road::wholeBlock, Road::wholeBlockFourWide, Road::wholeBlockNarrow })
        {
            if (road == Road::wholeBlockFourWide && ! quillet::echo::wide::hasWidestKernels())
                continue;

            SCOPED_TRACE (roadName (road));
            const auto fast = render (s, 512, road);
            const auto exact = road == Road::wholeBlockNarrow;
            echoroads::expectClose (fast.left, reference.left, exact, "left");
            echoroads::expectClose (fast.right, reference.right, exact, "right");
        }
    }
}
