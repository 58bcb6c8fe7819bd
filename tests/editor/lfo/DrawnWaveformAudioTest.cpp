// A waveform drawn in the editor is what the LFO plays: drawn as a square on LFO 1 and aimed
// at Echo Mix, it gates the processor's dry signal at the LFO's rate.

#include <gtest/gtest.h>

#include "support/Mouse.h"

#include "editor/lfo/LfoWaveformBinding.h"
#include "processor/QuilletProcessor.h"

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;

    juce::Point<float> at (int index, float value)   // the editor at 336 x 176
    {
        return { 10.0f + (float) index * 249.0f / 127.0f, 89.0f - 49.5f * value };
    }
}

TEST (DrawnWaveformAudio, aDrawnSquareOnEchoMixGatesTheOutputAtTheLfosRate)
{
    QuilletProcessor processor;
    LfoWaveformEditor editor;
    editor.setSize (336, 176);
    LfoWaveformBinding binding (processor, 0, editor);
    quillet::test::Mouse mouse (editor);

    // The upper half from the middle out past the left edge and on to point 63, then the lower
    // half from point 100 back to 64 and out past the right edge.
    mouse.stroke ({ at (20, 1.0f), { -50.0f, 0.0f }, at (63, 1.2f) });
    mouse.stroke ({ at (100, -1.0f), at (64, -1.2f), { 400.0f, 300.0f } });

    float square[128], drawn[128];
    LfoWaveform::makeShape (quillet::square, 0, square);
    processor.lfos[0].waveform.copyPoints (drawn);
    ASSERT_TRUE (std::equal (square, square + 128, drawn));
    ASSERT_EQ (processor.lfos[0].waveform.getWaveform(), -1);

    // No taps: the output is the dry part alone. Mix 0.36 + the LFO's +-1 is 1 in the first
    // half of each cycle (dry gain min (2 (1 - mix), 1) = 0) and 0 in the second (dry gain 1).
    for (auto* tap : processor.tapLevels)
        tap->setValueNotifyingHost (0.0f);

    auto& lfo = processor.lfos[0];
    lfo.enabled->setValueNotifyingHost (1.0f);
    lfo.destination->setValueNotifyingHost (2.0f / 71.0f);   // Echo Mix
    lfo.amount->setValueNotifyingHost (1.0f);                // +1
    lfo.sync->setValueNotifyingHost (0.0f);
    lfo.rate->setValueNotifyingHost (lfo.rate->convertTo0to1 (2.0f));   // 0.5 s per cycle

    processor.prepareToPlay (sampleRate, blockSize);

    const int total = (int) (1.5 * sampleRate);
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int done = 0; done < total; done += blockSize)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, blockSize);

        processor.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }

    processor.releaseResources();

    // The square flips at each half cycle. The mix ramps linearly over 20 ms, so the output
    // (0.5 times the dry gain) passes 0.25 at mix 0.75: 5 ms after a flip to mix 0 and 15 ms
    // after a flip back to mix 1.
    std::vector<double> crossings;
    for (size_t i = 1; i < out.size(); ++i)
        if ((out[i - 1] < 0.25f) != (out[i] < 0.25f))
            crossings.push_back ((double) i / sampleRate);

    const std::vector<double> flips = { 0.25, 0.5, 0.75, 1.0, 1.25 };
    ASSERT_EQ (crossings.size(), flips.size());

    for (size_t i = 0; i < flips.size(); ++i)
        EXPECT_NEAR (crossings[i], flips[i] + (i % 2 == 0 ? 0.005 : 0.015), 0.002) << "crossing " << i;

    EXPECT_NEAR (out[(size_t) (0.1 * sampleRate)], 0.0f, 1.0e-6f) << "gated at mix 1";
    EXPECT_NEAR (out[(size_t) (0.4 * sampleRate)], 0.5f, 1.0e-6f) << "open at mix 0";
}
