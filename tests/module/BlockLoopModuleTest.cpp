// The built VST3 module's block loop, driven as a host drives it: the output does not
// depend on the host's block size, with or without modulation, and an LFO that is off or
// at amount 0 changes nothing.

#include "LfoModuleSupport.h"

using namespace quillet::test::lfo;

//==============================================================================
TEST (BlockLoopModule, outputDoesNotDependOnTheHostBlockSize)
{
    // Each setting carries a name for failure messages and applies its parameters to a freshly
    // prepared host before it renders.
    struct Setting { const char* what; std::function<void (PluginHost&)> setUp; };

    // The first setting leaves every LFO at its defaults; the second runs three LFOs at different
    // amounts, rates and destinations, one of them synced, so modulation passes through the block
    // loop too.
    const Setting settings[] = {
        { "defaults, no modulation", [] (PluginHost& h) { h.setParameterText ("Echo Tail", "60"); } },
        { "three LFOs on time, taps and tone",
          [] (PluginHost& h)
          {
              h.setParameter ("Echo Sync", 0.0f);
              h.setParameterText ("Echo Time", "125 ms");
              h.setParameterText ("Echo Tail", "60");
              h.setParameter ("Echo Ping Pong", 1.0f);
              h.setParameter ("LFO 1 Destination", destinationValue (0));
              h.setParameter ("LFO 1 Amount", 0.6f);
              h.setParameterText ("LFO 1 Rate", "3");
              h.setParameter ("LFO 2 Destination", destinationValue (6));
              h.setParameter ("LFO 2 Amount", 0.9f);
              h.setParameterText ("LFO 2 Rate", "5");
              h.setParameter ("LFO 3 Destination", destinationValue (1));
              h.setParameter ("LFO 3 Amount", 0.1f);
              h.setParameter ("LFO 3 Sync", 1.0f);
              h.setParameter ("LFO 3 Rate", 14.0f / 20.0f);   // "1/16"
          } },
    };

    // Every render gets this same noise; its length is 0.65 s counted in frames at sampleRate,
    // which is where the energy window below ends.
    const auto input = quillet::host::makeNoise (2, (int) (0.65 * sampleRate), 0.4f, 7);
    // The first entry, one frame per block, is the reference; the last list mixes uneven sizes
    // within a single render.
    const std::vector<int> blockSizes[] = { { 1 }, { 7 }, { 64 }, { 512 }, { 3, 500, 17, 1, 64 } };

    for (const auto& setting : settings)
    {
        std::vector<juce::AudioBuffer<float>> outputs;

        for (const auto& sizes : blockSizes)
        {
            // A new host for each render keeps echo and LFO state from one block-size run out of
            // the next.
            auto host = loadPrepared();
            ASSERT_NE (host, nullptr);
            setting.setUp (*host);
            outputs.push_back (host->render (input, sizes));
        }

        // This guards against a trivial pass, since two silent outputs would match at any block
        // size.
        ASSERT_GT (energy (outputs[0], 0.2, 0.65), 1.0f) << "the echo sounds";

        // Outputs may differ by up to 1.0e-6 rather than not at all. The message names only the
        // first size of each list, so the mixed list shows as blocks of 3.
        for (size_t i = 1; i < outputs.size(); ++i)
            EXPECT_LE (maxDifference (outputs[0], outputs[i]), 1.0e-6f)
                << setting.what << ": blocks of " << blockSizes[i][0] << " against blocks of 1";
    }
}

TEST (BlockLoopModule, lfoOffOrAmountHalfChangesNothing)
{
    const auto input = quillet::host::makeNoise (2, (int) (0.7 * sampleRate), 0.4f, 3);

    auto reference = loadPrepared();
    ASSERT_NE (reference, nullptr);
    const auto expected = reference->render (input);

    // The first variant leaves LFO 1 on at normalised amount 0.5. The second sets LFO 2 to full
    // amount but switches it off. The third switches LFO 3 off and also sets its amount to 0.
    const std::function<void (PluginHost&)> variants[] = {
        [] (PluginHost& h) { h.setParameter ("LFO 1 Destination", destinationValue (2)); h.setParameter ("LFO 1 Amount", 0.5f); },
        [] (PluginHost& h) { h.setParameter ("LFO 2 Destination", destinationValue (0)); h.setParameter ("LFO 2 Amount", 1.0f);
                             h.setParameter ("LFO 2 Enabled", 0.0f); },
        [] (PluginHost& h) { h.setParameter ("LFO 3 Destination", destinationValue (6));
                             h.setParameter ("LFO 3 Enabled", 0.0f); h.setParameter ("LFO 3 Amount", 0.0f); },
    };

    for (size_t v = 0; v < std::size (variants); ++v)
    {
        auto host = loadPrepared();
        ASSERT_NE (host, nullptr);
        variants[v] (*host);
        // Each variant must match the reference bit for bit, with no tolerance.
        EXPECT_EQ (maxDifference (host->render (input), expected), 0.0f) << "variant " << v;
    }
}
