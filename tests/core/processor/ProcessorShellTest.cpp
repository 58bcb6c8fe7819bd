// What the processor answers the plug-in layers: buses, programs, preparation, tempo.

#include <gtest/gtest.h>

#include "processor/QuilletProcessor.h"
#include "support/TestHome.h"

namespace
{
    using Set = juce::AudioChannelSet;

    // With withInput false, inputBuses stays empty, giving an output-only layout.
    juce::AudioProcessor::BusesLayout makeLayout (const Set& in, const Set& out, bool withInput = true)
    {
        juce::AudioProcessor::BusesLayout layout;
        if (withInput)
            layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    }

    // bpm is optional, so a position can come without a tempo. With givePosition false, the play
    // head returns no position at all, as a host without one would.
    struct FakePlayHead : juce::AudioPlayHead
    {
        juce::Optional<double> bpm;
        bool playing = false;
        bool givePosition = true;

        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! givePosition)
                return {};

            PositionInfo info;
            info.setBpm (bpm);
            info.setIsPlaying (playing);
            return info;
        }
    };
}

// Accepted layouts are mono to mono, mono to stereo and stereo to stereo. Stereo to mono, a
// disabled or missing input, three-channel LCR and a 5.1 output are all refused.
TEST (ProcessorShell, acceptsOnlyMonoAndStereoLayouts)
{
    QuilletProcessor p;

    EXPECT_TRUE (p.isBusesLayoutSupported (makeLayout (Set::mono(), Set::mono())));
    EXPECT_TRUE (p.isBusesLayoutSupported (makeLayout (Set::mono(), Set::stereo())));
    EXPECT_TRUE (p.isBusesLayoutSupported (makeLayout (Set::stereo(), Set::stereo())));

    EXPECT_FALSE (p.isBusesLayoutSupported (makeLayout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (p.isBusesLayoutSupported (makeLayout (Set::disabled(), Set::stereo())));
    EXPECT_FALSE (p.isBusesLayoutSupported (makeLayout (Set::mono(), Set::stereo(), false)));
    EXPECT_FALSE (p.isBusesLayoutSupported (makeLayout (Set::createLCR(), Set::createLCR())));
    EXPECT_FALSE (p.isBusesLayoutSupported (makeLayout (Set::stereo(), Set::create5point1())));
}

TEST (ProcessorShell, programsMidiAndName)
{
    QuilletProcessor p;

    EXPECT_EQ (p.getName(), "Quillet");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // An out-of-range program index is ignored, and the program stays 0.
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    // Any index gets the name "Default".
    EXPECT_EQ (p.getProgramName (5), "Default");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    // "(Init)" is the preset name before one is set. The race test below also accepts it.
    EXPECT_EQ (p.getCurrentPresetName(), "(Init)");
}

// NaN, zero and negative values fall back to 44100 and 256. The fallback does not stick, because a
// later valid call replaces it.
TEST (ProcessorShell, invalidPreparationFallsBackTo44100And256)
{
    QuilletProcessor p;

    p.prepareToPlay (std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_EQ (p.currentSampleRate, 44100.0);
    EXPECT_EQ (p.currentBlockSize, 256);

    p.prepareToPlay (-48000.0, -5);
    EXPECT_EQ (p.currentSampleRate, 44100.0);
    EXPECT_EQ (p.currentBlockSize, 256);

    p.prepareToPlay (96000.0, 64);
    EXPECT_EQ (p.currentSampleRate, 96000.0);
    EXPECT_EQ (p.currentBlockSize, 64);
    p.releaseResources();
}

TEST (ProcessorShell, tempoIsKeptUntilAValidOneArrives)
{
    QuilletProcessor p;
    p.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    FakePlayHead head;
    // Each run clears the buffer, so every block is silence.
    auto run = [&] { buffer.clear(); p.processBlock (buffer, midi); };

    run();   // no play head at all
    EXPECT_EQ (p.publishedTempo.load(), 120.0);

    p.setPlayHead (&head);
    head.givePosition = false;
    run();
    EXPECT_EQ (p.publishedTempo.load(), 120.0);

    head.givePosition = true;
    // Zero, negative, NaN and infinite tempos are all rejected, and the last good tempo stays
    // published.
    for (auto bad : { 0.0, -10.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        head.bpm = bad;
        run();
        EXPECT_EQ (p.publishedTempo.load(), 120.0);
    }

    // A position with no tempo at all also keeps the old value.
    head.bpm = {};
    run();
    EXPECT_EQ (p.publishedTempo.load(), 120.0);

    head.bpm = 93.5;
    run();
    EXPECT_EQ (p.publishedTempo.load(), 93.5);

    // Once 93.5 is accepted, a bad tempo keeps 93.5 rather than going back to 120.
    head.bpm = 0.0;
    run();
    EXPECT_EQ (p.publishedTempo.load(), 93.5);

    // The synced echo time follows the published tempo: 1/4 at 93.5 BPM.
    EXPECT_NEAR (p.getEngineParameters (64).time, 60.0 / 93.5, 1.0e-6);

    // head is a local destroyed before p, so it is detached first and p keeps no pointer to it.
    p.setPlayHead (nullptr);
    p.releaseResources();
}

// getEngineParameters reads the parameter values directly, so a setValue shows at once, with no
// smoothing.
TEST (ProcessorShell, snapshotTakesTheUnsmoothedParameterValues)
{
    QuilletProcessor p;
    auto e = p.getEngineParameters (p.getTapCount());

    EXPECT_TRUE (e.effectOn);
    EXPECT_NEAR (e.time, 0.5f, 1.0e-6f);   // 1/4 at 120 BPM
    EXPECT_FLOAT_EQ (e.tone, 0.68f);
    EXPECT_FLOAT_EQ (e.mix, 0.36f);
    EXPECT_EQ (e.tapCount, 64);
    EXPECT_FLOAT_EQ (e.tapLevels[0], 0.772727251f);
    EXPECT_FLOAT_EQ (e.tapLevels[12], 0.227272749f);
    EXPECT_FALSE (e.pingPong);

    // With sync off, the time comes from the free time parameter instead of the tempo.
    p.echoSync->setValue (0.0f);
    p.echoSteps->setValue (p.echoSteps->convertTo0to1 (40.0f));
    p.echoTapCount->setValue (p.echoTapCount->convertTo0to1 (12.0f));
    // A bypass value of 0.2 reads as effect off.
    p.dspBypass->setValue (0.2f);
    e = p.getEngineParameters (p.getTapCount());

    EXPECT_NEAR (e.time, 0.362f, 1.0e-6f);
    EXPECT_EQ (e.tapCount, 12);   // steps are capped by the tap count
    EXPECT_FALSE (e.effectOn);
}

// The writer alternates a long value and a short one, while the reader checks that each read is
// one whole value.
TEST (ProcessorShell, presetNameAndLockTextAreNeverSeenHalfWritten)
{
    QuilletProcessor p;
    // a is 200 copies of "Echo Mix|" followed by "Echo Tail", which makes 201 names split on "|".
    // b is a single name.
    const juce::String a = juce::String::repeatedString ("Echo Mix|", 200) + "Echo Tail";
    const juce::String b = "LFO 1 Amount";
    std::atomic<bool> stop { false };

    std::thread writer ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            p.setLockedParameterText (i % 2 == 0 ? a : b);
            p.setCurrentPresetName (i % 2 == 0 ? a : b);
        }
    });

    for (int i = 0; i < 20000; ++i)
    {
        const auto text = p.getLockedParameterText();
        const auto names = p.getLockedParameterNames();
        const auto preset = p.getCurrentPresetName();
        // An empty text, and "(Init)" for the preset, can still be read before the writer's first
        // call.
        ASSERT_TRUE (text == a || text == b || text.isEmpty());
        // Name counts are 201 for a and 1 for b, or 0 before anything is written.
        ASSERT_TRUE (names.size() == 201 || names.size() == 1 || names.isEmpty());
        ASSERT_TRUE (preset == a || preset == b || preset == "(Init)");
    }

    stop = true;
    writer.join();

    // The names are joined with "|" to form the text.
    p.setLockedParameterNames ({ "Echo Mix", "Echo Tail" });
    EXPECT_EQ (p.getLockedParameterText(), "Echo Mix|Echo Tail");
    EXPECT_TRUE (p.isParameterLocked ("Echo Tail"));
    // Only whole names match. "Echo" is a prefix of both locked names, yet it is not locked.
    EXPECT_FALSE (p.isParameterLocked ("Echo"));
}
