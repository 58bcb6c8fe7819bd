// Host restores that meet playback: the built VST3 module plays while the host restores a
// state between blocks and from its message thread while another thread plays.

#include <gtest/gtest.h>

#include "HostStateBlocks.h"
#include "support/ModuleFixture.h"

#include "PluginHost.h"
#include "TestSignals.h"

#include <atomic>
#include <thread>

using quillet::host::PluginHost;
using namespace quillet::test;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 64;

    /** A sound far from the defaults: a 250 ms ping-pong echo with a tail, LFO 1 (a drawn
        waveform over a loop) gliding the echo time, LFO 2 moving the tone, plus the page,
        preset name and lock list that only the state carries. */
    std::unique_ptr<juce::XmlElement> soundElement()
    {
        auto source = loadModule();

        if (source == nullptr)
            return nullptr;

        source->setParameter ("Echo Sync", 0.0f);
        source->setParameterText ("Echo Time", "250 ms");
        source->setParameter ("Echo Mix", 0.6f);
        source->setParameterText ("Echo Tail", "50");
        source->setParameter ("Echo Ping Pong", 1.0f);
        source->setParameter ("Echo Tap 2", 0.5f);
        source->setParameter ("Echo Tap 3 Pan Flip", 1.0f);
        source->setParameter ("LFO 1 Destination", 0.0f);
        source->setParameter ("LFO 1 Amount", 0.8f);
        source->setParameterText ("LFO 1 Rate", "3");
        source->setParameter ("LFO 2 Destination", 1.0f / 71.0f);
        source->setParameter ("LFO 2 Amount", 0.25f);

        auto xml = stateElement (source->getState());

        if (xml == nullptr)
            return nullptr;

        juce::StringArray points;

        for (int i = 0; i < 128; ++i)
            points.add (juce::String ((i % 16) / 8.0 - 1.0, 9)); // exact in single precision

        xml->setAttribute ("Lfo1Points", points.joinIntoString (","));
        xml->setAttribute ("Lfo1LoopStart", 8);
        xml->setAttribute ("Lfo1LoopEnd", 71);
        xml->setAttribute ("Lfo1Waveform", -1);
        xml->setAttribute ("ControlPage", 1);
        xml->setAttribute ("Preset", "/presets/User/Restored.qzp");
        xml->setAttribute ("ParameterLock", "Echo Mix|LFO 2 Rate");
        return xml;
    }

    /** Other settings for the instance that plays before the restore. */
    void setUpOtherSound (PluginHost& host)
    {
        host.setParameter ("Echo Sync", 0.0f);
        host.setParameterText ("Echo Time", "125 ms");
        host.setParameter ("Echo Mix", 0.3f);
        host.setParameter ("Echo Pendulum", 1.0f);
        host.setParameter ("LFO 3 Amount", 0.9f);
    }

    std::unique_ptr<PluginHost> playingModule()
    {
        auto host = loadModule();

        if (host == nullptr || ! host->prepare (sampleRate, blockSize))
            return nullptr;

        host->getTransport().playing = true;
        return host;
    }

    /** Plays blocks [first, first + count) of the input, appending the output to out. */
    void play (PluginHost& host, const juce::AudioBuffer<float>& input, int first, int count, juce::AudioBuffer<float>& out)
    {
        juce::AudioBuffer<float> block (2, blockSize);

        for (int b = first; b < first + count; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, input, ch, b * blockSize, blockSize);

            host.processBlock (block);

            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
        }
    }

    /** The first sample at which two renders differ, -1 when they are the same. */
    int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from, int to)
    {
        for (int i = from; i < to; ++i)
            for (int ch = 0; ch < 2; ++ch)
                if (a.getSample (ch, i) != b.getSample (ch, i))
                    return i;

        return -1;
    }

    bool sameState (PluginHost& host, const juce::XmlElement& expected)
    {
        const auto saved = stateElement (host.getState());
        return saved != nullptr && saved->isEquivalentTo (&expected, false);
    }
}

//==============================================================================
TEST (RestoreWhilePlaying, aRestoreBetweenBlocksPlaysOnAsAnInstanceThatStartedFromThatState)
{
    const auto sound = soundElement();
    ASSERT_NE (sound, nullptr);
    const auto state = hostStateWithElement (*sound);

    constexpr int before = 300, after = 600; // 0.4 s of the other sound, 0.8 s after: echoes of both
    const auto input = quillet::host::makeNoise (2, (before + after) * blockSize, 0.4f, 9);

    auto played = playingModule();
    ASSERT_NE (played, nullptr);
    setUpOtherSound (*played);

    juce::AudioBuffer<float> out (2, input.getNumSamples()), reference (2, input.getNumSamples());
    play (*played, input, 0, before, out);
    played->setState (state);

    // Every value of the state is in place before the next block plays.
    EXPECT_TRUE (sameState (*played, *sound));
    play (*played, input, before, after, out);

    // The restore starts the sound afresh: no echo of the earlier sound, the LFOs from the
    // start of their waveforms, so the rest is what an instance restored at rest plays.
    auto fresh = playingModule();
    ASSERT_NE (fresh, nullptr);
    fresh->setState (state);
    play (*fresh, input, before, after, reference);

    EXPECT_EQ (firstDifference (out, reference, before * blockSize, (before + after) * blockSize), -1);
    EXPECT_TRUE (sameState (*played, *sound));
}

TEST (RestoreWhilePlaying, aRefusedBlockChangesNeitherTheStateNorTheSound)
{
    const auto sound = soundElement();
    ASSERT_NE (sound, nullptr);
    const auto state = hostStateWithElement (*sound);

    juce::MemoryBlock ours;
    juce::AudioProcessor::copyXmlToBinary (*sound, ours);

    juce::MemoryBlock cutShort (ours);
    cutShort.setSize (ours.getSize() * 3 / 5);

    auto oversized = std::make_unique<juce::XmlElement> (*sound);
    oversized->setAttribute ("Padding", juce::String::repeatedString ("x", 300 * 1024));
    juce::MemoryBlock tooLarge;
    juce::AudioProcessor::copyXmlToBinary (*oversized, tooLarge);

    juce::XmlElement foreign ("Quillet_SETTING");
    foreign.setAttribute ("EchoMix", 0.05);
    foreign.setAttribute ("Preset", "/elsewhere.qzp");
    juce::MemoryBlock foreignBlock;
    juce::AudioProcessor::copyXmlToBinary (foreign, foreignBlock);

    juce::MemoryBlock noise (4096);
    juce::Random (5).fillBitsRandomly (noise.getData(), noise.getSize());

    const auto rawText = sound->toString();

    struct Case { const char* what; juce::MemoryBlock data; };
    const Case cases[] = {
        { "a block cut short", cutShort },
        { "a text over the size cap", tooLarge },
        { "another element name", foreignBlock },
        { "the text without the binary header", juce::MemoryBlock (rawText.toRawUTF8(), rawText.getNumBytesAsUTF8()) },
        { "random bytes", noise },
    };

    constexpr int before = 300, after = 400;
    const auto input = quillet::host::makeNoise (2, (before + after) * blockSize, 0.4f, 3);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Two instances in the same state play the same input; one is handed the block.
        auto refused = playingModule(), untouched = playingModule();
        ASSERT_NE (refused, nullptr);
        ASSERT_NE (untouched, nullptr);
        refused->setState (state);
        untouched->setState (state);

        juce::AudioBuffer<float> out (2, input.getNumSamples()), reference (2, input.getNumSamples());
        play (*refused, input, 0, before, out);
        play (*untouched, input, 0, before, reference);

        refused->setState (hostStateWithComponentData (c.data));

        play (*refused, input, before, after, out);
        play (*untouched, input, before, after, reference);

        EXPECT_EQ (firstDifference (out, reference, 0, input.getNumSamples()), -1);
        EXPECT_TRUE (sameState (*refused, *sound));
    }
}

TEST (RestoreWhilePlaying, restoresFromTheMessageThreadLandWholeWhileAnotherThreadPlays)
{
    const auto sound = soundElement();
    ASSERT_NE (sound, nullptr);

    auto other = std::make_unique<juce::XmlElement> (*sound);
    other->setAttribute ("EchoTone", 0.125);
    other->setAttribute ("Lfo1LoopStart", 0);
    other->setAttribute ("ControlPage", 3);
    other->setAttribute ("Preset", "(Init)");
    other->setAttribute ("ParameterLock", "");

    const auto stateA = hostStateWithElement (*sound), stateB = hostStateWithElement (*other);

    auto host = playingModule();
    ASSERT_NE (host, nullptr);

    const auto input = quillet::host::makeNoise (2, 64 * blockSize, 0.4f, 21);
    std::atomic<bool> stop { false }, allFinite { true };
    std::atomic<int> blocks { 0 };

    // The audio thread plays as fast as it can; the host restores from the message thread.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, blockSize);

        for (int b = 0; ! stop.load(); ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, input, ch, (b % 64) * blockSize, blockSize);

            host->processBlock (block);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (block.getSample (ch, i)))
                        allFinite = false;

            ++blocks;
        }
    });

    constexpr int restores = 40;

    for (int r = 0; r < restores; ++r)
    {
        // Each restore meets playback: the audio thread has moved on since the last one.
        const auto seen = blocks.load();

        while (blocks.load() < seen + 3)
            std::this_thread::yield();

        host->setState (r % 2 == 0 ? stateA : stateB);
    }

    // A few more blocks after the last restore, then the audio thread stops.
    const auto seen = blocks.load();

    while (blocks.load() < seen + 3)
        std::this_thread::yield();

    stop = true;
    audio.join();

    EXPECT_TRUE (allFinite.load());
    EXPECT_TRUE (sameState (*host, *other));

    // Processing runs again: the dry noise comes through.
    juce::AudioBuffer<float> block (2, blockSize);

    for (int ch = 0; ch < 2; ++ch)
        block.copyFrom (ch, 0, input, ch, 0, blockSize);

    host->processBlock (block);
    EXPECT_GT (block.getMagnitude (0, blockSize), 0.1f);
}
