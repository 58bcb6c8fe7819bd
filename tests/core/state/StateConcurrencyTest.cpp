// A host may restore state on any thread while the window reads the processor's
// texts and waveforms and the audio thread plays: none of them may see a value that
// is half one state and half another.

#include <gtest/gtest.h>

#include "StateTestSupport.h"

using namespace quillet::test;

namespace
{
    juce::MemoryBlock stateWith (const juce::String& preset, const juce::String& locks, int shape)
    {
        QuilletProcessor source;
        source.setCurrentPresetName (preset);
        source.setLockedParameterText (locks);

        for (int k = 0; k < QuilletProcessor::numLfos; ++k)
            source.lfos[k].waveform.generate (shape, k);

        juce::MemoryBlock block;
        source.getStateInformation (block);
        return block;
    }

    /** True when every point is the same shape's point, as a whole record must be. */
    bool isOneShape (const LfoWaveform::Record& r)
    {
        float square[LfoWaveform::numPoints], saw[LfoWaveform::numPoints];
        LfoWaveform::makeShape (quillet::square, 0, square);
        LfoWaveform::makeShape (quillet::sawUp, 0, saw);

        auto matches = [&r] (const float* points)
        {
            for (int i = 0; i < LfoWaveform::numPoints; ++i)
                if (std::abs (r.points[i] - points[i]) > 1e-6f)
                    return false;

            return true;
        };

        return (r.waveform == quillet::square && matches (square)) || (r.waveform == quillet::sawUp && matches (saw));
    }
}

TEST (StateConcurrency, restoresOnAnotherThreadNeverShowHalfReplacedValues)
{
    const juce::String presetA ("/presets/User/" + juce::String::repeatedString ("A", 200) + ".qzp");
    const juce::String presetB ("/presets/Factory/" + juce::String::repeatedString ("b", 300) + ".qzp");
    const juce::String locksA ("Echo Mix|Echo Tap 3"), locksB ("LFO 1 Rate|Echo Tone|Echo Tap 64 Pan Flip");

    const auto stateA = stateWith (presetA, locksA, quillet::square);
    const auto stateB = stateWith (presetB, locksB, quillet::sawUp);

    QuilletProcessor p;
    p.prepareToPlay (44100.0, 256);
    p.setStateInformation (stateA.getData(), (int) stateA.getSize());

    std::atomic<bool> done { false };
    std::atomic<int> restores { 0 }, blocks { 0 };

    std::thread host ([&]
    {
        for (int i = 0; i < 60; ++i)
        {
            const auto& s = (i % 2) == 0 ? stateB : stateA;
            p.setStateInformation (s.getData(), (int) s.getSize());
            ++restores;
        }

        done = true;
    });

    // The audio thread as the VST3 layer runs it: under the callback lock, skipping
    // blocks while processing is suspended.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        while (! done)
        {
            buffer.clear();
            buffer.setSample (0, 0, 1.0f);

            const juce::ScopedLock sl (p.getCallbackLock());

            if (! p.isSuspended())
            {
                p.processBlock (buffer, midi);
                ++blocks;
            }
        }
    });

    // The window's side. Failures are collected, not asserted, so the threads are
    // always joined.
    int reads = 0;
    juce::StringArray failures;

    while (! done && failures.isEmpty())
    {
        const auto preset = p.getCurrentPresetName();
        const auto locks = p.getLockedParameterText();
        const auto names = p.getLockedParameterNames();

        if (preset != presetA && preset != presetB)      failures.add ("preset name " + preset.substring (0, 40));
        if (locks != locksA && locks != locksB)          failures.add ("lock text " + locks);
        if (const auto joined = names.joinIntoString ("|"); joined != locksA && joined != locksB)
            failures.add ("lock names " + joined);

        for (int k = 0; k < QuilletProcessor::numLfos; ++k)
            if (! isOneShape (p.lfos[k].waveform.getRecord()))
                failures.add ("waveform of LFO " + juce::String (k + 1));

        ++reads;
    }

    host.join();
    audio.join();

    EXPECT_TRUE (failures.isEmpty()) << failures.joinIntoString ("; ");

    EXPECT_EQ (restores.load(), 60);
    EXPECT_GT (reads, 0);
    EXPECT_EQ (p.getCurrentPresetName(), presetA);
    EXPECT_FALSE (p.isSuspended());
}

TEST (StateConcurrency, restoresRacingPresetLoadsAndPastesNeverLeaveProcessingSuspended)
{
    const juce::TemporaryFile presetFile (".qzp");
    QuilletProcessor source;
    source.echoMix->setValue (0.7f);
    ASSERT_TRUE (source.savePresetFile (presetFile.getFile().getFullPathName()).isEmpty());
    const auto text = source.createStateText();
    const auto state = stateWith ("/presets/User/Racing.qzp", "Echo Tone", quillet::sawUp);

    QuilletProcessor p;
    p.prepareToPlay (44100.0, 256);

    for (int round = 0; round < 4; ++round)
    {
        // The host restores on its thread while the window loads presets and pastes.
        std::thread host ([&]
        {
            for (int i = 0; i < 10; ++i)
                p.setStateInformation (state.getData(), (int) state.getSize());
        });

        for (int i = 0; i < 10; ++i)
        {
            if (i % 3 == 2)
                p.applyStateText (text);
            else
                p.loadPresetFile (presetFile.getFile().getFullPathName());
        }

        host.join();
        ASSERT_FALSE (p.isSuspended()) << "round " << round;
    }
}

TEST (StateConcurrency, aSaveTakesNoLockTheAudioThreadHolds)
{
    QuilletProcessor p;
    juce::WaitableEvent finished;
    juce::MemoryBlock block;
    std::thread saver;
    bool finishedWhileHeld = false;

    {
        // The VST3 layer holds this lock around every block.
        const juce::ScopedLock audioBlock (p.getCallbackLock());
        saver = std::thread ([&]
        {
            p.getStateInformation (block);
            finished.signal();
        });

        // Generous: a save takes a few milliseconds; one that waits for the lock never ends.
        finishedWhileHeld = finished.wait (30000);
    }

    saver.join();
    EXPECT_TRUE (finishedWhileHeld);
    EXPECT_GT (block.getSize(), 1000u);
}

TEST (StateConcurrency, savesBesideTheAudioAndTheWindowReadWholeStates)
{
    QuilletProcessor p;
    p.prepareToPlay (48000.0, 256);
    p.lfos[0].amount->setValue (0.9f);
    p.lfos[1].amount->setValue (0.1f);

    std::atomic<bool> done { false };
    juce::StringArray failures;

    // The host saves on its own thread, as autosave and undo points do.
    std::thread host ([&]
    {
        for (int i = 0; i < 40; ++i)
        {
            juce::MemoryBlock block;
            p.getStateInformation (block);
            const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

            if (xml == nullptr || xml->getNumAttributes() != QuilletProcessor::numParameters + 18)
                failures.add ("save " + juce::String (i));
            else if (xml->getStringAttribute ("Lfo1Points").isEmpty())
                failures.add ("points of save " + juce::String (i));
        }

        done = true;
    });

    // The audio thread as the CLAP layer runs it, with automation moving.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        for (int block = 0; ! done; ++block)
        {
            p.echoMix->setValue ((float) (block % 10) / 10.0f);
            buffer.clear();
            buffer.setSample (0, 0, 1.0f);
            p.processBlock (buffer, midi);
        }
    });

    // The window drawing waveforms and moving knobs.
    for (int i = 0; ! done; ++i)
    {
        p.lfos[i % QuilletProcessor::numLfos].waveform.generate ((i % 2) == 0 ? quillet::square : quillet::sawUp, i % 3);
        p.echoTime->setValueNotifyingHost ((float) (i % 7) / 7.0f);
    }

    host.join();
    audio.join();
    EXPECT_TRUE (failures.isEmpty()) << failures.joinIntoString ("; ");
}
