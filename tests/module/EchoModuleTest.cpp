// The echo through the built module, as a host drives it, checked against numbers
// worked from the echo's formulas.

#include "support/ModuleFixture.h"
#include "TestSignals.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
using EchoModule = quillet::test::ModuleFixture;

// One-pole tone low-pass coefficient for a tone setting at a rate.
double toneCoefficient (double tone, double rate)
{
    const auto fc = std::fmin (0.45 * rate, 700.0 * std::pow (34.285713, tone));
    return 1.0 - std::exp (-2.0 * M_PI * fc / rate);
}

/** Three LFOs at 5 Hz and 0.9 on Taps, Echo Tone and Echo Mix: the engine stays on its block
    road while the echo time and the reach stay put. */
void moveThreeLfos (quillet::host::PluginHost& h)
{
    const char* destinations[] { "Taps", "Echo Tone", "Echo Mix" };

    for (int k = 0; k < 3; ++k)
    {
        const auto prefix = "LFO " + juce::String (k + 1) + " ";
        ASSERT_TRUE (h.setParameterText (prefix + "Destination", destinations[k]));
        ASSERT_TRUE (h.setParameter (prefix + "Amount", 0.9f));
        ASSERT_TRUE (h.setParameterText (prefix + "Rate", "5"));
    }
}

juce::AudioBuffer<float> impulse (int channels, int length, float leftValue = 1.0f, float rightValue = 1.0f)
{
    juce::AudioBuffer<float> b (channels, length);
    b.clear();
    b.setSample (0, 0, leftValue);

    if (channels > 1)
        b.setSample (1, 0, rightValue);

    return b;
}

double rms (const juce::AudioBuffer<float>& b, int start, int length)
{
    double sum = 0;

    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = start; i < start + length; ++i)
            sum += (double) b.getSample (ch, i) * b.getSample (ch, i);

    return std::sqrt (sum / (length * b.getNumChannels()));
}
}

TEST_F (EchoModule, defaultPatternEchoesWhereAndHowLoudTheFormulasSay)
{
    ASSERT_TRUE (host.prepare (48000.0, 512));
    const auto out = host.render (impulse (2, 100000));

    // A quarter note at 120 BPM is 24000 frames. Taps 1, 5, 9 and 13 sound 1..4 echo times late,
    // normalised by 1 / sqrt (sum of squares) = 0.96026, through the tone filter and the wet gain 0.72.
    const double c = toneCoefficient (0.68, 48000.0);
    const double levels[] = { 0.772727251, 0.560606062, 0.348484874, 0.227272749 };

    EXPECT_EQ (out.getSample (0, 0), 1.0f);

    for (int k = 0; k < 4; ++k)
    {
        const auto at = 24000 * (k + 1);
        const double peak = levels[k] * 0.96026 * c * 0.72;

        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_NEAR (out.getSample (ch, at), peak, 2.0e-5) << "echo " << k + 1;
            EXPECT_NEAR (out.getSample (ch, at + 1), peak * (1.0 - c), 2.0e-5) << "echo " << k + 1;
            EXPECT_NEAR (out.getSample (ch, at - 1), 0.0, 1.0e-9) << "only the tone filter's decay before echo " << k + 1;
        }
    }

    for (int i = 1; i < 24000; ++i)
        ASSERT_EQ (out.getSample (0, i), 0.0f) << i;

    EXPECT_DOUBLE_EQ (host.getTailLengthSeconds(), 8.375);
}

TEST_F (EchoModule, tailLengthFollowsTheRepeats)
{
    ASSERT_TRUE (host.prepare (48000.0, 512));
    ASSERT_TRUE (host.setParameterText ("Echo Sync", "FREE"));
    ASSERT_TRUE (host.setParameterText ("Echo Time", "1000 ms"));
    ASSERT_TRUE (host.setParameter ("Echo Steps", 3.0f / 63.0f));       // 4 taps
    ASSERT_TRUE (host.setParameter ("Echo Tail", 0.5f / 0.85f));        // tail 0.5: 7 repeats

    // 4 taps * 1 s * 0.25 * 7 + 1.75 s.
    EXPECT_NEAR (host.getTailLengthSeconds(), 8.75, 1.0e-4);

    ASSERT_TRUE (host.setParameter ("DSPBypass", 0.0f));
    EXPECT_EQ (host.getTailLengthSeconds(), 0.0);
}

TEST_F (EchoModule, mixZeroReturnsTheInputBitForBit)
{
    ASSERT_TRUE (host.prepare (48000.0, 256));
    ASSERT_TRUE (host.setParameter ("Echo Mix", 0.0f));
    ASSERT_TRUE (host.setParameter ("Echo Tail", 1.0f));
    ASSERT_TRUE (host.setParameter ("Echo Ping Pong", 1.0f));
    ASSERT_TRUE (host.setParameterText ("Echo Time", "1/64"));

    const auto in = quillet::host::makeNoise (2, 48000, 0.5f, 3);
    const auto out = host.render (in, { 256, 1, 100, 33 });

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < in.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (ch, i), in.getSample (ch, i)) << ch << " " << i;
}

TEST_F (EchoModule, effectOffFadesTheWetOverTwentyMillisecondsThenPassesTheInput)
{
    ASSERT_TRUE (host.prepare (48000.0, 480));
    ASSERT_TRUE (host.setParameter ("Echo Mix", 1.0f));
    ASSERT_TRUE (host.setParameterText ("Echo Time", "1/64"));
    host.render (quillet::host::makeNoise (2, 9600, 0.5f, 4));

    ASSERT_TRUE (host.setParameter ("DSPBypass", 0.0f));
    const auto in = quillet::host::makeNoise (2, 4800, 0.5f, 5);
    const auto out = host.render (in);

    // The on/off ramp falls over 960 samples; from its last step on the input passes unchanged.
    for (int i = 0; i < 950; ++i)
        ASSERT_NE (out.getSample (0, i), in.getSample (0, i)) << i;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 959; i < 4800; ++i)
            ASSERT_EQ (out.getSample (ch, i), in.getSample (ch, i)) << ch << " " << i;
}

TEST_F (EchoModule, everyRateAndBlockSizePlacesTheFirstEchoExactly)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const auto block : { 1, 61, 4096 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (block));
            ASSERT_TRUE (host.prepare (rate, block));
            // Notes whose length is a whole number of frames: 1/8 (0.25 s) or 1/32 (62.5 ms) at 120 BPM.
            const auto seconds = rate > 50000.0 ? 0.0625 : 0.25;
            ASSERT_TRUE (host.setParameterText ("Echo Time", rate > 50000.0 ? "1/32" : "1/8"));

            const auto first = (int) (rate * seconds);
            const auto out = host.render (impulse (2, first + 64));

            for (int i = 1; i < first; ++i)
                ASSERT_EQ (out.getSample (0, i), 0.0f) << i;

            EXPECT_NEAR (out.getSample (0, first), 0.772727251 * 0.96026 * toneCoefficient (0.68, rate) * 0.72, 2.0e-5);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < out.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (out.getSample (ch, i)));
        }
    }
}

TEST_F (EchoModule, monoInputEchoesOnBothSidesOfAStereoOutput)
{
    ASSERT_TRUE (host.prepare (48000.0, 512, 1, 2));
    ASSERT_TRUE (host.setParameterText ("Echo Time", "1/8"));
    const auto out = host.render (impulse (1, 13000));
    const double peak = 0.772727251 * 0.96026 * toneCoefficient (0.68, 48000.0) * 0.72;
    EXPECT_NEAR (out.getSample (0, 12000), peak, 2.0e-5);
    EXPECT_NEAR (out.getSample (1, 12000), peak, 2.0e-5);
}

TEST_F (EchoModule, pingPongSendsAlternateTapsToAlternateSides)
{
    // Taps 1 and 3 sound, tap 2 is silent: tap 1 left, tap 3 right; a flip moves tap 1 right.
    for (const bool flip : { false, true })
    {
        SCOPED_TRACE (flip ? "tap 1 flipped" : "no flips");
        ASSERT_TRUE (host.prepare (48000.0, 512));

        for (int t = 1; t <= 64; ++t)
            ASSERT_TRUE (host.setParameter ("Echo Tap " + juce::String (t), t == 1 || t == 3 ? 1.0f : 0.0f));

        ASSERT_TRUE (host.setParameter ("Echo Ping Pong", 1.0f));
        ASSERT_TRUE (host.setParameter ("Echo Tap 1 Pan Flip", flip ? 1.0f : 0.0f));
        ASSERT_TRUE (host.setParameter ("Echo Mix", 0.5f));
        ASSERT_TRUE (host.setParameter ("Echo Tone", 1.0f));
        ASSERT_TRUE (host.setParameterText ("Echo Time", "1/8"));

        const auto out = host.render (impulse (2, 20000, 1.0f, 0.0f));

        // Left-only impulse: mid 0.5 goes to the tap's side; norm 1/sqrt 2; tone 1 filters at 0.45 of the rate.
        const double peak = 0.5 / std::sqrt (2.0) * toneCoefficient (1.0, 48000.0);
        EXPECT_NEAR (out.getSample (0, 12000), flip ? 0.0 : peak, 1.0e-5);
        EXPECT_NEAR (out.getSample (1, 12000), flip ? peak : 0.0, 1.0e-5);
        EXPECT_NEAR (out.getSample (1, 18000), peak, 1.0e-5);
        EXPECT_NEAR (out.getSample (0, 18000), 0.0, 1.0e-3);
    }
}

TEST_F (EchoModule, longNoiseAtFullTailStaysFiniteAndDecays)
{
    ASSERT_TRUE (host.prepare (44100.0, 1024));

    for (int t = 1; t <= 64; ++t)
        ASSERT_TRUE (host.setParameter ("Echo Tap " + juce::String (t), 1.0f));

    ASSERT_TRUE (host.setParameter ("Echo Tail", 1.0f));   // 0.85
    ASSERT_TRUE (host.setParameter ("Echo Pendulum", 1.0f));
    ASSERT_TRUE (host.setParameter ("Echo Ping Pong", 1.0f));
    ASSERT_TRUE (host.setParameterText ("Echo Time", "1/64"));   // pattern 0.5 s

    const int rate = 44100;
    auto in = quillet::host::makeNoise (2, rate * 72, 0.5f, 6);
    in.clear (rate * 60, rate * 12);
    const auto out = host.render (in);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (ch, i))) << ch << " " << i;

    const auto during = rms (out, rate * 50, rate * 10);
    const auto soon = rms (out, rate * 61, rate);
    const auto late = rms (out, rate * 71, rate);
    EXPECT_GT (during, 0.01);
    EXPECT_LT (soon, during);
    EXPECT_LT (late, 0.2 * soon);
}

TEST_F (EchoModule, nonFiniteInputWhileLfosMoveCountsAsSilence)
{
    // LFOs on the taps, the tone and the mix keep the engine on its block road, whose wide
    // kernels take the input eight samples at a time; the echo time and the reach stay put.
    auto setUp = [] (quillet::host::PluginHost& h)
    {
        ASSERT_TRUE (h.prepare (48000.0, 512));
        moveThreeLfos (h);
    };

    auto clean = quillet::host::makeNoise (2, 96000, 0.3f, 8);
    auto hostile = clean;
    const auto nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

    // Single samples, a whole eight of one channel, and a whole block of both.
    const struct { int channel, from, count; float value; } stretches[] = {
        { 0, 1001, 1, nan }, { 1, 1003, 1, inf }, { 0, 2000, 1, -inf }, { 1, 3000, 8, nan }, { 0, 4096, 512, nan }, { 1, 4096, 512, -inf },
    };

    for (const auto& s : stretches)
        for (int i = s.from; i < s.from + s.count; ++i)
        {
            hostile.setSample (s.channel, i, s.value);
            clean.setSample (s.channel, i, 0.0f);
        }

    setUp (host);
    const auto out = host.render (hostile);
    auto other = quillet::test::loadModule();
    ASSERT_NE (other, nullptr);
    setUp (*other);
    const auto expected = other->render (clean);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out.getSample (ch, i))) << ch << " " << i;
            ASSERT_EQ (out.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;
        }

    EXPECT_GT (rms (out, 24000, 24000), 0.01);
}

TEST_F (EchoModule, hugeFiniteInputsLeaveTheOutputFiniteAndTheEchoRecovers)
{
    // The defaults, on the staged road; then a short fed-back pattern with LFOs on the taps,
    // the tone and the mix, on the block road.
    struct Setup
    {
        const char* name;
        std::function<void (quillet::host::PluginHost&)> apply;
        int length, recoveredBy;
        double firstEcho;   // of the impulse at recoveredBy, one echo time (24000 frames) later; 0: not worked out
    };

    const Setup setups[] = {
        { "defaults", [] (quillet::host::PluginHost&) {}, 150000, 120000, 0.772727251 * 0.96026 * toneCoefficient (0.68, 48000.0) * 0.72 },
        { "4 taps at 1/64, tail 0.5, LFOs moving",
          [] (quillet::host::PluginHost& h)
          {
              ASSERT_TRUE (h.setParameterText ("Echo Time", "1/64"));
              ASSERT_TRUE (h.setParameter ("Echo Steps", 3.0f / 63.0f));
              ASSERT_TRUE (h.setParameter ("Echo Tail", 0.5f / 0.85f));
              moveThreeLfos (h);
          },
          150000, 100000, 0.0 },
    };

    for (const auto& s : setups)
    {
        SCOPED_TRACE (s.name);

        // One sample of 1e30, the next of -3e38 on the left, then 5 ms of 3e38 on both sides;
        // a clean impulse once their echoes have passed.
        auto clean = impulse (2, s.length);
        clean.clear();
        clean.setSample (0, s.recoveredBy, 1.0f);
        clean.setSample (1, s.recoveredBy, 1.0f);
        auto hostile = clean;
        hostile.setSample (0, 1000, 1.0e30f);
        hostile.setSample (0, 1001, -3.0e38f);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 2000; i < 2240; ++i)
                hostile.setSample (ch, i, 3.0e38f);

        auto first = quillet::test::loadModule(), second = quillet::test::loadModule();
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);

        for (auto* h : { first.get(), second.get() })
        {
            ASSERT_TRUE (h->prepare (48000.0, 512));
            s.apply (*h);
        }

        const auto out = first->render (hostile);
        const auto expected = second->render (clean);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                ASSERT_TRUE (std::isfinite (out.getSample (ch, i))) << ch << " " << i;

                if (i >= s.recoveredBy)
                    ASSERT_NEAR (out.getSample (ch, i), expected.getSample (ch, i), 1.0e-6) << ch << " " << i;
            }

        if (s.firstEcho != 0.0)
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR (out.getSample (ch, s.recoveredBy + 24000), s.firstEcho, 2.0e-5) << ch;

        EXPECT_GT (rms (out, s.recoveredBy, s.length - s.recoveredBy), 0.001);
    }
}

TEST_F (EchoModule, swingDelaysTheOddIndexedTapsByUpToAnEighthEchoTime)
{
    // 48 kHz, a quarter note at 120 BPM (24000 frames), taps 1..4 at full level.
    // Offsets in echo times: (i + (i odd ? swing / 2 : 0)) / 4 + 1 for i counted from zero.
    struct Case { float swing; int positions[4]; };
    const Case cases[] = {
        { 0.0f, { 24000, 30000, 36000, 42000 } },
        { 0.5f, { 24000, 31500, 36000, 43500 } },
        { 1.0f, { 24000, 33000, 36000, 45000 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("swing " + juce::String (c.swing));
        ASSERT_TRUE (host.prepare (48000.0, 512));

        for (int t = 1; t <= 64; ++t)
            ASSERT_TRUE (host.setParameter ("Echo Tap " + juce::String (t), t <= 4 ? 1.0f : 0.0f));

        ASSERT_TRUE (host.setParameter ("Echo Steps", 3.0f / 63.0f));
        ASSERT_TRUE (host.setParameter ("Echo Swing", c.swing));
        ASSERT_TRUE (host.setParameter ("Echo Mix", 0.5f));
        ASSERT_TRUE (host.setParameter ("Echo Tone", 1.0f));

        const auto out = host.render (impulse (2, 46000));

        // Four taps at level 1: normalised by 1/2; mix 0.5 passes the wet at gain 1.
        const double peak = 0.5 * toneCoefficient (1.0, 48000.0);

        for (const auto at : c.positions)
        {
            EXPECT_NEAR (out.getSample (0, at), peak, 2.0e-5) << at;
            EXPECT_NEAR (out.getSample (0, at - 1), 0.0, 1.0e-6) << at;
        }
    }
}
