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
