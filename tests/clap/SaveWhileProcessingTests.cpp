// Hosts save often (autosave, undo points) on their main thread while the audio runs: a save must never hold a block back or let one pass dry, so the output of a
// run with saves is the output of the same run without them, sample for sample.

#include "ClapTestSupport.h"

#include <thread>

namespace quillet::claptest
{
namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int numBlocks = 1200;

    /** Every feature of the echo at work, with the three LFOs moving time, swing and tail. */
    std::vector<Setting> everyFeature()
    {
        return {
            { "Echo Sync", "FREE" },
            { "Echo Time", "125 ms" },
            { "Echo Tap Count", "20" },
            { "Echo Tap 2", "", 0.7f }, { "Echo Tap 7", "", 0.5f }, { "Echo Tap 12", "", 0.6f }, { "Echo Tap 19", "", 0.4f },
            { "Echo Tap 7 Pan Flip", "SWAPPED" },
            { "Echo Swing", "", 0.5f },
            { "Echo Ducking", "", 0.3f },
            { "Echo Tail", "", 0.6f },
            { "Echo Tone", "", 0.4f },
            { "Echo Ping Pong", "PING PONG" },
            { "Echo Pendulum", "ON" },
            { "LFO 1 Destination", "Echo Time" }, { "LFO 1 Amount", "", 0.8f }, { "LFO 1 Rate", "3 Hz" },
            { "LFO 2 Destination", "Echo Swing" }, { "LFO 2 Amount", "", 0.2f }, { "LFO 2 Rate", "0.7 Hz" },
            { "LFO 3 Destination", "Echo Tail" }, { "LFO 3 Amount", "", 0.9f }, { "LFO 3 Rate", "5 Hz" },
        };
    }

    /** The host's automation of the mix for one block. */
    float mixAt (int block) { return 0.3f + 0.6f * (float) ((block * 37) % 100) / 100.0f; }

    /** Plays every block on an audio thread of its own while this thread, the host's main
        thread, saves every millisecond or so (when asked); returns the number of saves. */
    template <typename PlayBlock, typename Save>
    int playWhileSaving (bool withSaves, PlayBlock playBlock, Save save)
    {
        std::atomic<bool> played { false };
        std::thread audio ([&]
        {
            for (int b = 0; b < numBlocks; ++b)
                playBlock (b);

            played = true;
        });

        int saves = 0;

        while (! played.load())
        {
            if (withSaves)
            {
                save();
                ++saves;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        audio.join();
        return saves;
    }

    juce::AudioBuffer<float> runClap (bool withSaves, int& saves)
    {
        ClapTestHost clap (builtModule());
        EXPECT_TRUE (clap.create());
        applyToClap (clap, everyFeature());

        // Offline, the delay memory grows on the audio thread itself, so two runs are alike
        // whenever the background thread would have made its pages.
        clap.extension<clap_plugin_render_t> (CLAP_EXT_RENDER)->set (clap.plugin, CLAP_RENDER_OFFLINE);
        EXPECT_TRUE (clap.activate (rate, blockSize, 2, 2));

        const auto input = quillet::host::makeNoise (2, blockSize * numBlocks, 0.4f, 5);
        juce::AudioBuffer<float> output (2, blockSize * numBlocks);
        const auto mix = clap.idOf ("Echo Mix");

        saves = playWhileSaving (withSaves, [&] (int b)
        {
            InputEvents automation;
            automation.addParamValue (mix, mixAt (b));
            clap.process (input, output, b * blockSize, blockSize, &automation);
        },
        [&clap] { clap.saveState(); });

        return output;
    }

    juce::AudioBuffer<float> runVst3 (bool withSaves, int& saves)
    {
        auto vst3 = loadVst3();

        if (vst3 == nullptr)
            return {};

        applyToVst3 (*vst3, everyFeature());

        // The host plays, as a host does while it automates: JUCE's hosting also hands each
        // automated value to the edit controller, late, at the next save, and JUCE's wrapper
        // lets that late value through to the processor only while the transport is stopped.
        quillet::host::Transport transport;
        transport.playing = true;
        vst3->setTransport (transport);
        vst3->getInstance().setNonRealtime (true);
        EXPECT_TRUE (vst3->prepare (rate, blockSize));

        auto signal = quillet::host::makeNoise (2, blockSize * numBlocks, 0.4f, 5);
        juce::AudioBuffer<float> block (2, blockSize);

        // JUCE's hosting saves a VST3 state on the message thread, which this thread is.
        saves = playWhileSaving (withSaves, [&] (int b)
        {
            vst3->setParameter ("Echo Mix", mixAt (b));

            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, signal, ch, b * blockSize, blockSize);

            vst3->processBlock (block);

            for (int ch = 0; ch < 2; ++ch)
                signal.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
        },
        [&vst3] { vst3->getState(); });

        return signal;
    }

    void expectSameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
        ASSERT_EQ (a.getNumChannels(), b.getNumChannels());

        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << ", sample " << i
                                                                     << " (block " << i / blockSize << ")";
    }
}

TEST (SaveWhileProcessing, SavesBesideTheAudioThreadChangeNoSampleOfEitherModule)
{
    for (const auto& [format, run] : { std::pair { "CLAP", &runClap }, std::pair { "VST3", &runVst3 } })
    {
        SCOPED_TRACE (format);
        int unused = 0, saves = 0;
        const auto plain = run (false, unused);
        const auto saved = run (true, saves);

        EXPECT_GT (saves, 0);
        EXPECT_GT (plain.getMagnitude (0, plain.getNumSamples()), 0.1f);
        expectSameSamples (plain, saved);
    }
}
} // namespace quillet::claptest
