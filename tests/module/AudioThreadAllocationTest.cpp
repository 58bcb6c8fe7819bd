// The audio thread allocates nothing while the real module plays in real time.
//
// This binary's counting allocator (HeapCountHooks.cpp) is exported, so the loaded
// module's heap calls land in it too. Counting is per thread and only while armed, so the
// module's own background page allocator does not count.
//
// JUCE 7.0.5's VST3 client layer copies a channel mapping (with a std::vector inside) for
// every input bus of every block, before the processor is called; that pair of heap calls
// is the layer's, not the product's. The block test therefore compares with the layer's own
// bypass, which runs the same wrapper code and none of ours.

#include "support/HeapCount.h"
#include "support/ModuleFixture.h"
#include "TestSignals.h"

namespace
{
using AudioThreadAllocation = quillet::test::ModuleFixture;

void setEveryFeatureMoving (quillet::host::PluginHost& host)
{
    for (int t = 1; t <= 64; ++t)
        host.setParameter ("Echo Tap " + juce::String (t), (float) ((t * 37) % 100) / 100.0f);

    host.setParameter ("Echo Steps", 1.0f);
    host.setParameter ("Echo Tap Count", 1.0f);
    host.setParameter ("Echo Ping Pong", 1.0f);
    host.setParameter ("Echo Pendulum", 1.0f);
    host.setParameter ("Echo Tail", 0.8f);
    host.setParameter ("Echo Swing", 0.4f);
    host.setParameter ("Echo Ducking", 0.5f);
    host.setParameter ("Echo Sync", 0.0f);
    host.setParameter ("Echo Time", 0.2f);

    // Three LFOs at full depth, on the echo time, the tap scan and the end point.
    const char* destinations[] = { "Echo Time", "Taps", "End Point" };

    for (int k = 1; k <= 3; ++k)
    {
        const auto prefix = "LFO " + juce::String (k) + " ";
        host.setParameter (prefix + "Enabled", 1.0f);
        host.setParameter (prefix + "Amount", k == 2 ? 0.0f : 1.0f);
        host.setParameter (prefix + "Rate", 0.6f);
        host.setParameterText (prefix + "Destination", destinations[k - 1]);
    }
}
}

TEST_F (AudioThreadAllocation, countingSeesTheModulesAllocations)
{
    if (! heapcount::available)
        GTEST_SKIP() << "the sanitizer runtime owns the allocator";

    // Positive control: asking the module for its state allocates inside the module.
    heapcount::Scope scope;
    const auto state = host.getState();
    EXPECT_GT (scope.count(), 0);
    EXPECT_GT (state.getSize(), 0u);
}

TEST_F (AudioThreadAllocation, realTimeBlocksAllocateNoMoreThanTheLayersOwnBypass)
{
    if (! heapcount::available)
        GTEST_SKIP() << "the sanitizer runtime owns the allocator";

    ASSERT_TRUE (host.prepare (48000.0, 512));
    setEveryFeatureMoving (host);

    const auto input = quillet::host::makeNoise (2, 48000, 0.5f, 7);
    juce::AudioBuffer<float> block (2, 512);
    const std::vector<int> sizes { 512, 1, 77, 256, 13, 500, 8 };

    auto run = [&] (int blocks, bool automate)
    {
        long total = 0;

        for (int b = 0; b < blocks; ++b)
        {
            if (automate)
            {
                // Automation between blocks, as a host applies it; counted only inside the block.
                host.setParameter ("Echo Time", 0.15f + 0.1f * (float) (b % 7) / 7.0f);
                host.setParameter ("Echo Mix", (float) (b % 10) / 10.0f);
                host.setParameter ("Echo Tone", (float) (b % 5) / 5.0f);
                host.setParameter ("Echo Tap " + juce::String (1 + b % 64) + " Pan Flip", (float) (b % 2));
                host.setParameter ("Echo Steps", (float) (b % 64) / 63.0f);
                host.setParameter ("DSPBypass", b % 97 < 3 ? 0.0f : 1.0f);
                host.getTransport().playing = b % 150 < 140;
            }

            const auto n = sizes[(size_t) b % sizes.size()];
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, n);

            for (int ch = 0; ch < 2; ++ch)
                view.copyFrom (ch, 0, input, ch, (b * 512) % (48000 - 512), n);

            heapcount::Scope scope;
            host.processBlock (view);
            total += scope.count();
        }

        return total;
    };

    // Warm up: the host's own queues settle, the first automation reaches the module.
    run (50, true);

    ASSERT_TRUE (host.setParameter ("Bypass", 1.0f));
    run (5, false);
    const auto layerOnly = run (400, false);

    ASSERT_TRUE (host.setParameter ("Bypass", 0.0f));
    run (5, true);
    const auto everything = run (400, true);

    EXPECT_EQ (everything, layerOnly) << "heap calls of the product on the audio thread during real-time playback ("
                                      << layerOnly << " in 400 blocks are the VST3 layer's own)";
}
