// The processor's audio thread allocates nothing in real time: every block of the echo,
// the LFOs, transport changes, bypass edges and automation, counted by the binary's
// counting allocator (HeapCountHooks.cpp).

#include <gtest/gtest.h>

#include "processor/QuilletProcessor.h"
#include "support/HeapCount.h"

#include <random>

namespace
{
// A play head whose fields the test flips between blocks, so processBlock sees the transport stop
// and start again. Each call builds a fresh position.
struct TogglingPlayHead : juce::AudioPlayHead
{
    bool playing = true;
    double bpm = 120.0;

    // Only tempo and play state are set. Every other field of the position is left empty.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        return info;
    }
};

// A linear search by parameter name, with names cut to 100 characters. The first match wins, and
// it returns nullptr when no name matches.
juce::AudioProcessorParameter* find (QuilletProcessor& p, const juce::String& name)
{
    for (auto* parameter : p.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}

// ASSERT_NE in a void helper returns only from this function, so a missing name fails the test but
// the caller keeps running.
void set (QuilletProcessor& p, const juce::String& name, float value)
{
    auto* parameter = find (p, name);
    ASSERT_NE (parameter, nullptr) << name;
    parameter->setValueNotifyingHost (value);
}
}

// Proves the counter sees heap calls at all. Without this, a zero in the real-time test could just
// mean counting is off. make_unique alone is one heap call.
TEST (ProcessorAllocation, countingSeesAllocations)
{
    if (! heapcount::available)
        GTEST_SKIP() << "the sanitizer runtime owns the allocator";

    heapcount::Scope scope;
    auto text = std::make_unique<juce::String> ("a string long enough to need the heap");
    EXPECT_GT (scope.count(), 0);
}

TEST (ProcessorAllocation, realTimeBlocksAllocateNothing)
{
    if (! heapcount::available)
        GTEST_SKIP() << "the sanitizer runtime owns the allocator";

    QuilletProcessor p;
    TogglingPlayHead head;
    p.setPlayHead (&head);
    p.clearOnBypass = true;
    p.clearOnReset = true;
    p.prepareToPlay (48000.0, 512);

    // Tap levels are (t * 29) % 100 / 100. For example, t = 1 gives 0.29 and t = 4 gives 116 % 100
    // = 16, so 0.16. Since 29 and 100 share no factor, all 64 levels differ.
    for (int t = 1; t <= 64; ++t)
        set (p, "Echo Tap " + juce::String (t), (float) ((t * 29) % 100) / 100.0f);

    set (p, "Echo Ping Pong", 1.0f);
    set (p, "Echo Pendulum", 1.0f);
    set (p, "Echo Tail", 0.9f);
    set (p, "Echo Swing", 0.5f);
    set (p, "Echo Ducking", 0.6f);
    set (p, "Echo Sync", 0.0f);

    // Each LFO gets its own destination: LFO 1 drives Echo Time, LFO 2 drives Taps and LFO 3
    // drives End Point. getValueForText turns the choice text into its normalized value.
    const char* destinations[] = { "Echo Time", "Taps", "End Point" };

    for (int k = 1; k <= 3; ++k)
    {
        const auto prefix = "LFO " + juce::String (k) + " ";
        set (p, prefix + "Enabled", 1.0f);
        set (p, prefix + "Amount", k == 2 ? 0.1f : 0.95f);
        set (p, prefix + "Rate", 0.7f);
        auto* destination = find (p, prefix + "Destination");
        ASSERT_NE (destination, nullptr);
        destination->setValueNotifyingHost (destination->getValueForText (destinations[k - 1]));
    }

    std::mt19937 rng (5);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    long total = 0;

    for (int b = 0; b < 600; ++b)
    {
        // Echo Time cycles through 11 values, from 0.1 up to 0.1 + 0.2 * 10 / 11 ≈ 0.282.
        // Automation therefore changes inside the counted real-time blocks.
        set (p, "Echo Time", 0.1f + 0.2f * (float) (b % 11) / 11.0f);
        set (p, "Echo Mix", (float) (b % 10) / 10.0f);
        set (p, "Echo Steps", (float) (b % 64) / 63.0f);
        set (p, "Echo Tap " + juce::String (1 + b % 64) + " Pan Flip", (float) (b % 2));
        // 0.0 turns the effect off for 4 blocks in every 101. Combined with clearOnBypass, this
        // gives a bypass edge at each end.
        set (p, "DSPBypass", b % 101 < 4 ? 0.0f : 1.0f);
        // The transport stops for 10 of every 170 blocks, when b % 170 is 160 to 169.
        head.playing = b % 170 < 160;

        // Block sizes are random, from 1 to 512, and never exceed the 512 passed to prepareToPlay.
        const auto n = (int) (rng() % 512) + 1;
        // The view refers to the first n samples of block without copying them.
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, n);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                view.setSample (ch, i, (float) ((int) (rng() % 2001) - 1000) / 2000.0f);

        // The scope covers only processBlock. Parameter changes and buffer filling happen outside
        // it, so only audio-thread heap calls are counted.
        heapcount::Scope scope;
        p.processBlock (view, midi);
        total += scope.count();
    }

    EXPECT_EQ (total, 0) << "heap calls on the audio thread during real-time playback";
    p.releaseResources();
}

TEST (ProcessorAllocation, offlineRenderingMayMakePagesOnTheRenderingThread)
{
    if (! heapcount::available)
        GTEST_SKIP() << "the sanitizer runtime owns the allocator";

    QuilletProcessor p;
    p.prepareToPlay (48000.0, 512);

    // 64 taps at 4 s reach beyond the 256 pages made at preparation.
    set (p, "Echo Sync", 0.0f);
    set (p, "Echo Time", 1.0f);
    set (p, "Echo Steps", 1.0f);

    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    juce::MidiBuffer midi;

    // Only in non-real-time mode may processBlock allocate pages.
    p.setNonRealtime (true);
    heapcount::Scope scope;
    p.processBlock (block, midi);
    EXPECT_GT (scope.count(), 0);
    // Worked number: 32.875 * 4.0 * 48000 = 6,312,000, and 6,312,000 / 16384 = 385.25, which ceil
    // raises to 386 ready pages at least.
    EXPECT_GE (p.engine.getDelay().getReadyPages(), (int) std::ceil (32.875 * 4.0 * 48000.0 / 16384.0));
}
