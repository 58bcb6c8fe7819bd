// What a host sees of the built VST3 module: parameters, layouts, bypass.

#include "support/ModuleFixture.h"
#include "support/ToolRun.h"
#include "TestSignals.h"
#include "WavFiles.h"

using quillet::test::ModuleFixture;

namespace
{
    using HostView = ModuleFixture;

    // Compares one channel of a with one channel of b exactly, sample by sample, over a's length,
    // so b must hold at least as many samples as a.
    bool equalChannels (const juce::AudioBuffer<float>& a, int chA, const juce::AudioBuffer<float>& b, int chB)
    {
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (chA, i) != b.getSample (chB, i))
                return false;
        return true;
    }
}

TEST_F (HostView, sees155ParametersThenTheLayersBypass)
{
    const auto params = host.listParameters();
    // 156 in all; the last, at index 155, is "Bypass", which the bypass test below sets.
    ASSERT_EQ (params.size(), 156u);

    EXPECT_EQ (params[0].name, "Echo Time");
    EXPECT_EQ (params[0].text, "1/4");
    // The tolerance allows for single-precision rounding of the default, whose text reads "1/4".
    EXPECT_NEAR (params[0].defaultValue, 0.39982f, 2.0e-5f);
    EXPECT_EQ (params[1].name, "Echo Sync");
    EXPECT_EQ (params[5].name, "Echo Tap 1");
    EXPECT_EQ (params[5].text, "77%");
    EXPECT_EQ (params[132].name, "Echo Tap 64 Pan Flip");
    EXPECT_EQ (params[132].text, "NORMAL");
    EXPECT_EQ (params[136].name, "DSPBypass");
    EXPECT_EQ (params[136].text, "on");
    EXPECT_EQ (params[143].name, "LFO 1 Destination");
    EXPECT_EQ (params[143].text, "Echo Time");
    EXPECT_EQ (params[154].name, "LFO 3 Enabled");
    EXPECT_EQ (params[155].name, "Bypass");

    // Percent texts truncate in single precision.
    ASSERT_TRUE (host.setParameter ("Echo Mix", 0.29f));
    EXPECT_EQ (host.getParameterText ("Echo Mix"), "29%");

    // Texts go through the plug-in's own parser.
    ASSERT_TRUE (host.setParameterText ("Echo Sync", "FREE"));
    ASSERT_TRUE (host.setParameterText ("Echo Time", "250 MS"));
    EXPECT_EQ (host.getParameterText ("Echo Time"), "250 ms");
    ASSERT_TRUE (host.setParameterText ("Echo Ping Pong", "PING PONG"));
    EXPECT_EQ (host.getParameterText ("Echo Ping Pong"), "PING PONG");
    // "nan" holds no number, so Echo Mix keeps the 29% set above.
    ASSERT_TRUE (host.setParameterText ("Echo Mix", "nan"));
    EXPECT_EQ (host.getParameterText ("Echo Mix"), "29%");
}

TEST_F (HostView, acceptsMonoAndStereoLayoutsOnly)
{
    // Arguments are input and output channel counts: mono to mono, mono to stereo and stereo to
    // stereo are taken, while stereo to mono and three channels are refused.
    EXPECT_TRUE (host.prepare (48000.0, 256, 1, 1));
    EXPECT_TRUE (host.prepare (48000.0, 256, 1, 2));
    EXPECT_TRUE (host.prepare (48000.0, 256, 2, 2));
    EXPECT_FALSE (host.prepare (48000.0, 256, 2, 1));
    EXPECT_FALSE (host.prepare (48000.0, 256, 3, 3));
}

TEST_F (HostView, monoInputFeedsBothSidesOfAStereoOutput)
{
    ASSERT_TRUE (host.prepare (48000.0, 128, 1, 2));
    const auto input = quillet::host::makeNoise (1, 48000, 0.5f, 7);
    const auto output = host.render (input);

    ASSERT_EQ (output.getNumChannels(), 2);
    EXPECT_TRUE (equalChannels (output, 0, output, 1));
    // Channel 1 must carry real signal, so the match with channel 0 cannot come from two silent
    // channels.
    EXPECT_GT (output.getMagnitude (1, 0, output.getNumSamples()), 0.1f);
}

TEST_F (HostView, hostBypassOfAMonoToStereoInstancePassesTheDrySignalOnBothSides)
{
    ASSERT_TRUE (host.prepare (48000.0, 128, 1, 2));
    ASSERT_TRUE (host.setParameter ("Bypass", 1.0f));

    const auto input = quillet::host::makeNoise (1, 4800, 0.5f, 3);
    const auto output = host.render (input);

    // With Bypass at 1, both output channels equal the mono input exactly.
    EXPECT_TRUE (equalChannels (output, 0, input, 0));
    EXPECT_TRUE (equalChannels (output, 1, input, 0));
}

TEST (HostTool, rendersASignalThroughTheModuleIntoAWavFile)
{
    const auto out = juce::File::createTempFile (".wav");
    const auto state = juce::File::createTempFile (".bin");
    // A 1 s impulse at 44100 Hz, processed in blocks of 100, must come out as exactly 44100
    // samples.
    const auto run = quillet::test::runTool ({ QUILLET_HOST_TOOL, "--plugin", QUILLET_VST3_PATH, "--rate", "44100", "--block", "100",
                                               "--layout", "mono-stereo", "--set", "Echo Mix=0.5", "--signal", "impulse",
                                               "--seconds", "1", "--output", out.getFullPathName(), "--state-out",
                                               state.getFullPathName() });
    ASSERT_EQ (run.status, 0u) << run.output;
    EXPECT_TRUE (run.output.startsWith ("rendered 44100 samples, 2 channels, peak ")) << run.output;

    juce::AudioBuffer<float> rendered;
    double rate = 0;
    ASSERT_TRUE (quillet::host::readWav (out, rendered, rate));
    EXPECT_EQ (rate, 44100.0);
    EXPECT_EQ (rendered.getNumChannels(), 2);
    EXPECT_EQ (rendered.getNumSamples(), 44100);
    // A state file of more than 8 bytes shows that --state-out wrote something.
    EXPECT_GT (state.getSize(), 8);

    out.deleteFile();
    state.deleteFile();
}
