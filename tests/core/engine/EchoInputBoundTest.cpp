// Inputs far beyond any real signal that are finite all the same (what a broken plug-in
// earlier in a chain can send): on every road and width the output stays finite, and once
// their echoes and the ducking they keyed have passed, the engine sounds as if they had
// been silence.

#include <gtest/gtest.h>

#include "engine/EchoEngine.h"
#include "engine/EchoWidth.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{
struct Case
{
    const char* name;
    double rate;
    int taps;
    float level;                   // every tap's, unless levels says otherwise
    std::vector<float> levels;
    float time, tail, ducking;
    bool pingPong, pendulum;
    int channels;
    int length, impulseAt;         // the render's length, and a clean impulse after the hostile input
    int recoveredBy;               // from here on the hostile render is the clean one's
    std::optional<double> firstTap;    // the first tap's normalised level: its echo is worked from the formulas
    bool gliding = false;          // an LFO on the time, on its 8-sample grid
};

quillet::EngineParameters snapshotAt (const Case& c, int sample)
{
    quillet::EngineParameters p;
    p.time = c.time;
    p.tapCount = c.taps;

    for (int i = 0; i < c.taps; ++i)
        p.tapLevels[i] = i < (int) c.levels.size() ? c.levels[(size_t) i] : c.level;

    p.tail = c.tail;
    p.tone = 1.0f;
    p.mix = 0.5f;
    p.ducking = c.ducking;
    p.pingPong = c.pingPong;
    p.pendulum = c.pendulum;

    if (c.gliding)
    {
        p.timeModulationBase = p.time;
        p.time = p.time * (1.0f + 0.2f * std::sin ((float) (sample - sample % 8) * 0.0004f));
    }

    return p;
}

enum class Road { sampleBySample, callPerStretch, wholeBlocks };

struct Drive
{
    Road road;
    std::string name;
    quillet::echo::Width width = quillet::echo::Width::sse2;   // the width of the staged and block roads
};

/** Every road, at every width this processor has. */
std::vector<Drive> drives()
{
    std::vector<Drive> d { { Road::sampleBySample, "sample by sample" } };

    for (auto width : quillet::echo::processorWidths())
    {
        const std::string name = quillet::echo::widthName (width);
        d.push_back ({ Road::callPerStretch, "a call per stretch, " + name, width });
        d.push_back ({ Road::wholeBlocks, "whole blocks, " + name, width });
    }

    return d;
}

/** Blocks of 512, split into stretches of 8 while the time glides, as the processor drives the engine. */
juce::AudioBuffer<float> render (const Case& c, const Drive& d, juce::AudioBuffer<float> buffer)
{
    // As the processor runs it: the decaying echoes of the bound would otherwise crawl through denormals.
    const juce::ScopedNoDenormals noDenormals;
    EchoEngine engine;
    engine.setStagedRuns (d.road != Road::sampleBySample);
    engine.forceWidth (d.width);
    engine.prepare (c.rate, snapshotAt (c, 0));

    const auto segment = c.gliding ? 8 : 512;
    std::vector<EchoEngine::SubBlock> subBlocks;

    for (int pos = 0; pos < c.length;)
    {
        const auto end = juce::jmin (c.length, pos + 512);
        engine.getDelay().publishReadyPages();
        subBlocks.clear();

        for (int at = pos; at < end; at += segment)
            subBlocks.push_back ({ juce::jmin (segment, end - at), snapshotAt (c, at) });

        if (d.road == Road::wholeBlocks)
        {
            engine.processBlock (buffer, pos, subBlocks.data(), (int) subBlocks.size());
        }
        else
        {
            auto at = pos;

            for (const auto& sub : subBlocks)
            {
                engine.process (buffer, at, sub.length, sub.snapshot);
                at += sub.length;
            }
        }

        pos = end;
    }

    return buffer;
}

double duckGain (double ducking, int samplesAfterImpulse, double rate)
{
    // The follower rises by its attack on the impulse, then falls by its release every sample.
    const auto attack = 1.0 - std::exp (-1.0 / (rate * 0.005)), release = 1.0 - std::exp (-1.0 / (rate * 0.2));
    const auto envelope = attack * std::pow (1.0 - release, samplesAfterImpulse);
    return 1.0 + ducking * (1.0 / (1.0 + 15.0 * envelope) - 1.0);
}

double toneCoefficient (double tone, double rate)
{
    const auto fc = std::fmin (0.45 * rate, 700.0 * std::pow (34.285713, tone));
    return 1.0 - std::exp (-2.0 * M_PI * fc / rate);
}
} // namespace

TEST (EchoInputBound, hugeFiniteInputsLeaveTheOutputFiniteAndTheEchoRecovers)
{
    // Echo times of 1/128 s at 48 kHz and 1/64 s at 8 kHz are 375 and 125 whole frames. Mix 0.5:
    // dry and wet at gain 1; tone 1. The long recoveries run at low rates, to keep the test short.
    const Case cases[] = {
        // Levels 1, 0.5, 0.5, 0.25: normalised by 1 / 1.25.
        { "4 taps, tail 0.5, stereo", 48000.0, 4, 0.0f, { 1.0f, 0.5f, 0.5f, 0.25f }, 1.0f / 128, 0.5f, 0.0f, false, false, 2,
          38000, 37000, 36000, 0.8 },
        // The squares sum to less than 1: no normalisation. The ducking key saw the bound: with
        // 200 ms of release a time constant, it lets go after about 7 s.
        { "mono, ping-pong, pendulum, tail 0.7, ducking", 8000.0, 4, 0.0f, { 0.6f, 0.3f, 0.3f, 0.3f }, 1.0f / 64, 0.7f, 0.5f, true, true, 1,
          60000, 58000, 56800, 0.6 },
        // The loudest sums: 64 taps at full level with the mirror reads, fed back as far as the
        // tail goes, which takes some 230 patterns to fade below 1e-6 of the bound.
        { "64 taps at full level, tail 0.85, ping-pong, pendulum", 8000.0, 64, 1.0f, {}, 0.001f, 0.85f, 0.0f, true, true, 2,
          34000, 33000, 32000, std::nullopt },
        // Every stretch of 8 with its own time: the block road's per-sample positions.
        { "12 taps, tail 0.3, ping-pong, time gliding", 16000.0, 12, 0.7f, {}, 0.01f, 0.3f, 0.0f, true, false, 2,
          26000, 25000, 24000, std::nullopt, true },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);

        juce::AudioBuffer<float> clean (k.channels, k.length);
        clean.clear();

        for (int ch = 0; ch < k.channels; ++ch)
            clean.setSample (ch, k.impulseAt, 1.0f);

        // One sample of 1e30, the next of -3e38 on the left at 0.1 s; then 5 ms of 3e38 on every channel at 0.2 s.
        auto hostile = clean;
        const auto first = (int) (k.rate * 0.1), stretch = (int) (k.rate * 0.2);
        hostile.setSample (0, first, 1.0e30f);
        hostile.setSample (0, first + 1, -3.0e38f);

        for (int ch = 0; ch < k.channels; ++ch)
            for (int i = stretch; i < stretch + (int) (k.rate * 0.005); ++i)
                hostile.setSample (ch, i, 3.0e38f);

        for (const auto& d : drives())
        {
            SCOPED_TRACE (d.name);
            const auto out = render (k, d, hostile);
            const auto expected = render (k, d, clean);

            for (int ch = 0; ch < k.channels; ++ch)
            {
                float largest = 0.0f;

                for (int i = 0; i < k.length; ++i)
                {
                    const auto v = out.getSample (ch, i);
                    ASSERT_TRUE (std::isfinite (v)) << "channel " << ch << " at " << i;
                    largest = juce::jmax (largest, std::abs (v));

                    if (i >= k.recoveredBy)
                    {
                        ASSERT_NEAR (v, expected.getSample (ch, i), 1.0e-6) << "channel " << ch << " at " << i;
                    }
                }

                // However the taps, the mirror and the feedback add up, far from the float limit.
                EXPECT_LT (largest, 1.0e12f) << "channel " << ch;

                if (k.firstTap)
                {
                    const auto frames = (int) (k.time * k.rate), at = k.impulseAt + frames;
                    const auto c = toneCoefficient (1.0, k.rate);
                    const auto echo = *k.firstTap * c * duckGain (k.ducking, frames, k.rate);
                    EXPECT_NEAR (out.getSample (ch, at), echo, 2.0e-5) << "channel " << ch;
                    EXPECT_NEAR (out.getSample (ch, at + 1), echo * (1.0 - c), 2.0e-5) << "channel " << ch;

                    for (int i = k.impulseAt + 1; i < at; ++i)
                        ASSERT_NEAR (out.getSample (ch, i), 0.0f, 1.0e-9f) << "channel " << ch << " at " << i;
                }
            }
        }
    }
}
