// Soft and hard clipping of the built module's output, switched by the product settings
// file the way the settings menu leaves it.

#include <gtest/gtest.h>

#include "support/TestHome.h"

#include "PluginHost.h"

using quillet::host::PluginHost;

namespace
{
    // Writes each switch as a 1 or 0 attribute into the product settings file. The folder is made
    // first so the write can succeed after the folder has been cleared, and a failed write fails
    // the test.
    void writeProductSettings (bool softClip, bool hardClip)
    {
        juce::XmlElement settings ("Quillet_GLOBAL_SETTINGS");
        settings.setAttribute ("SoftClip", softClip ? 1 : 0);
        settings.setAttribute ("HardClip", hardClip ? 1 : 0);

        const auto file = quillet::test::settingsFile ("Quillet.qzs");
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (settings.writeTo (file));
    }

    /** The module's output for a few steady input levels, each held for one block, long
        before the first echo (0.5 s at the defaults) can add anything. */
    std::vector<float> outputsFor (bool softClip, bool hardClip, bool effectOn, const std::vector<float>& levels)
    {
        // Clearing first and writing before the module is loaded means the host sees only this
        // case's switches.
        quillet::test::clearMakerFolder();
        writeProductSettings (softClip, hardClip);

        PluginHost host;
        juce::String error;
        EXPECT_TRUE (host.load (QUILLET_VST3_PATH, error)) << error;
        EXPECT_TRUE (host.prepare (48000.0, 256));
        // DSPBypass is sent 1 when the effect should run and 0 when it should not.
        host.setParameter ("DSPBypass", effectOn ? 1.0f : 0.0f);

        std::vector<float> result;
        juce::AudioBuffer<float> block (2, 256);

        for (auto level : levels)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (block.getWritePointer (ch), level, 256);

            host.processBlock (block);
            // Only the last sample of the left channel is kept, and the right channel must equal
            // it exactly.
            result.push_back (block.getSample (0, 255));
            EXPECT_EQ (block.getSample (1, 255), block.getSample (0, 255));
        }

        host.release();
        // Clearing again leaves no settings behind for the next case or test.
        quillet::test::clearMakerFolder();
        return result;
    }
}

TEST (ClippingModule, softAndHardClipFollowTheSettingsWhileTheEffectRuns)
{
    struct Case { const char* what; bool soft, hard, effectOn; std::vector<float> expected; };

    const std::vector<float> levels = { 0.5f, 2.0f, -3.0f, 1.0f };
    // The soft clip values are tanh of each level, e.g. tanh(2) = 0.96402758. Hard clip clamps to
    // ±1, so 0.5 passes and -3 becomes -1. With both on, 0.5 stays 0.5 rather than becoming
    // tanh(0.5), so only the hard clip applies. With the effect off, neither clip touches the
    // levels.
    const Case cases[] = {
        { "no clipping", false, false, true, { 0.5f, 2.0f, -3.0f, 1.0f } },
        { "soft clip (tanh)", true, false, true, { 0.46211717f, 0.96402758f, -0.99505475f, 0.76159416f } },
        { "hard clip", false, true, true, { 0.5f, 1.0f, -1.0f, 1.0f } },
        { "both: hard clip wins", true, true, true, { 0.5f, 1.0f, -1.0f, 1.0f } },
        { "soft clip, effect off", true, false, false, { 0.5f, 2.0f, -3.0f, 1.0f } },
        { "hard clip, effect off", false, true, false, { 0.5f, 2.0f, -3.0f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        const auto out = outputsFor (c.soft, c.hard, c.effectOn, levels);
        ASSERT_EQ (out.size(), c.expected.size());

        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR (out[i], c.expected[i], 1.0e-7f) << c.what << ", input " << levels[i];
    }
}
