// The processor's block frame as a host drives it: clearing the echo at a transport start,
// fading out the held wet signal at a stop, and the reset when the effect is switched off.

#include "support/ModuleFixture.h"
#include "support/TestHome.h"
#include "TestSignals.h"

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 480;   // 10 ms

    struct FrameModule : ::testing::Test
    {
        quillet::host::PluginHost host;

        void load (bool clearOnStart, bool clearOnBypass = false)
        {
            quillet::test::clearMakerFolder();
            const auto settings = quillet::test::settingsFile ("Quillet.qzs");
            settings.create();
            settings.replaceWithText ("<Quillet_GLOBAL_SETTINGS ClearStart=\"" + juce::String (clearOnStart ? 1 : 0)
                                      + "\" ClearBypass=\"" + juce::String (clearOnBypass ? 1 : 0) + "\"/>");

            juce::String error;
            ASSERT_TRUE (host.load (QUILLET_VST3_PATH, error)) << error;
            ASSERT_TRUE (host.prepare (rate, block, 2, 2));

            // One tap, half an echo time of 250 ms, full wet: an impulse echoes once at 12000 samples.
            host.setParameterText ("Echo Sync", "FREE");
            host.setParameterText ("Echo Time", "250 ms");
            host.setParameter ("Echo Mix", 1.0f);
            host.setParameter ("Echo Tone", 1.0f);
            for (int t = 2; t <= 64; ++t)
                host.setParameter ("Echo Tap " + juce::String (t), 0.0f);
            host.setParameter ("Echo Tap 1", 0.5f);
        }

        void TearDown() override
        {
            if (host.isLoaded())
                host.release();
        }

        /** Runs blocks with the transport playing or not; returns the peak of the output. */
        float run (int blocks, bool playing, bool impulseFirst = false)
        {
            host.getTransport().playing = playing;
            float peak = 0.0f;

            for (int b = 0; b < blocks; ++b)
            {
                juce::AudioBuffer<float> buffer (2, block);
                buffer.clear();

                if (impulseFirst && b == 0)
                    for (int ch = 0; ch < 2; ++ch)
                        buffer.setSample (ch, 0, 1.0f);

                host.processBlock (buffer);
                peak = juce::jmax (peak, buffer.getMagnitude (0, block));
            }

            return peak;
        }

        /** A steady echo of noise, then the effect switched off while it sounds; returns that block. */
        juce::AudioBuffer<float> switchOffDuringTheEcho()
        {
            feedNoise (20, 35, 5);
            host.setParameter ("DSPBypass", 0.0f);

            juce::AudioBuffer<float> offBlock (2, block);
            offBlock.clear();
            host.processBlock (offBlock);
            return offBlock;
        }

        /** Feeds noiseBlocks blocks of noise, then silence, totalBlocks blocks in all. */
        void feedNoise (int noiseBlocks, int totalBlocks, juce::int64 seed)
        {
            const auto noise = quillet::host::makeNoise (2, noiseBlocks * block, 0.5f, seed);

            for (int b = 0; b < totalBlocks; ++b)
            {
                juce::AudioBuffer<float> buffer (2, block);
                buffer.clear();

                if (b < noiseBlocks)
                    for (int ch = 0; ch < 2; ++ch)
                        buffer.copyFrom (ch, 0, noise, ch, b * block, block);

                host.processBlock (buffer);
            }
        }
    };
}

TEST_F (FrameModule, aStartClearsTheEchoWhenAskedTo)
{
    load (true);
    run (1, false, true);                         // impulse while stopped
    const auto echo = run (30, true);             // start at 10 ms: the echo memory is emptied
    EXPECT_LT (echo, 1.0e-6f);
}

TEST_F (FrameModule, aStartLeavesTheEchoAloneWhenNotAsked)
{
    load (false);
    run (1, false, true);
    const auto echo = run (30, true);
    EXPECT_GT (echo, 0.2f);
}

TEST_F (FrameModule, aStopFadesTheHeldWetOutOverFiveMillisecondsAndClearsTheMemory)
{
    load (true);

    // 250 ms of noise while playing, then silence: its echo sounds from 250 ms to 500 ms.
    host.getTransport().playing = true;
    feedNoise (25, 30, 11);

    // Stop at 300 ms, in the middle of the echo: the held wet output fades over 240 samples
    // (5 ms at 48 kHz), then only the (silent) dry signal is left, and nothing echoes later.
    host.getTransport().playing = false;
    juce::AudioBuffer<float> stopBlock (2, block);
    stopBlock.clear();
    host.processBlock (stopBlock);

    EXPECT_GT (stopBlock.getMagnitude (0, 0, 8), 0.01f);
    EXPECT_LT (stopBlock.getMagnitude (0, 200, 39), stopBlock.getMagnitude (0, 0, 39));
    EXPECT_EQ (stopBlock.getMagnitude (240, block - 240), 0.0f);
    EXPECT_EQ (run (40, false), 0.0f);
}

TEST_F (FrameModule, withoutClearOnStartAStopKeepsTheEcho)
{
    load (false);
    run (1, true);
    run (1, true, true);
    run (10, true);
    EXPECT_GT (run (30, false), 0.2f);            // the echo at 250 ms still comes after the stop at ~120 ms
}

TEST_F (FrameModule, switchingTheEffectOffWithClearOnBypassResetsWithinTheBlock)
{
    load (true, true);
    const auto offBlock = switchOffDuringTheEcho();
    EXPECT_EQ (offBlock.getMagnitude (0, block), 0.0f);
}

TEST_F (FrameModule, switchingTheEffectOffWithoutClearOnBypassFadesTheWetOut)
{
    load (true, false);
    const auto offBlock = switchOffDuringTheEcho();
    EXPECT_GT (offBlock.getMagnitude (0, 0, 16), 0.01f);
    EXPECT_LT (offBlock.getMagnitude (0, block - 16, 16), offBlock.getMagnitude (0, 0, 16));
}
