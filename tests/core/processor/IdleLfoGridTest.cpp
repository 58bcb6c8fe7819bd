// While nothing modulates, the block routine looks up only the LFO segment in play at
// the end of each block. What the window and the next block see must be what stepping
// every segment in full gives.

#include <gtest/gtest.h>

#include "lfo/LfoRuntime.h"
#include "processor/QuilletProcessor.h"

TEST (IdleLfoGrid, displaysMatchEverySegmentSteppedInFull)
{
    constexpr double rate = 48000.0;

    for (const auto shape : { quillet::sine, quillet::randomSteps })
    {
        SCOPED_TRACE (shape);
        QuilletProcessor p;

        for (int k = 0; k < 3; ++k)
        {
            p.lfos[k].waveform.generate (shape, k);
            p.lfos[k].amount->setValueNotifyingHost (0.5f);   // enabled, no amount: nothing modulates
            p.lfos[k].rate->setValueNotifyingHost (0.3f + 0.2f * (float) k);
        }

        p.prepareToPlay (rate, 4096);

        // The same LFOs, every segment looked up in full.
        LfoRuntime reference[3];
        float points[3][LfoWaveform::numPoints];

        for (int k = 0; k < 3; ++k)
        {
            reference[k].prepare (rate);
            reference[k].reset (k);
            p.lfos[k].waveform.copyPoints (points[k]);
        }

        juce::MidiBuffer midi;

        for (const auto block : { 1, 7, 64, 512, 4096, 3, 500 })
        {
            SCOPED_TRACE (block);
            juce::AudioBuffer<float> buffer (2, block);
            buffer.clear();
            p.processBlock (buffer, midi);

            for (int k = 0; k < 3; ++k)
            {
                auto& lfo = reference[k];
                const auto hz = (double) p.lfos[k].rate->getPlainValue();

                for (int pos = 0; pos < block;)
                {
                    if (lfo.samplesLeft <= 0)
                        lfo.startSegment (points[k], 0, LfoWaveform::numPoints - 1, shape == quillet::randomSteps, hz, 0.0f);

                    const auto len = juce::jmin (block - pos, lfo.samplesLeft);
                    lfo.advance (len);
                    pos += len;
                }

                EXPECT_EQ (p.lfos[k].displayValue.load(), lfo.value) << k;
                EXPECT_EQ (p.lfos[k].displayPhase.load(), (float) (127.0 * lfo.phase / 127.0)) << k;

                if (shape == quillet::randomSteps)
                {
                    for (int i = 0; i < LfoWaveform::numPoints; ++i)
                        ASSERT_EQ (p.lfos[k].displaySteps[i].load(), lfo.steps[i]) << k << " " << i;
                }
            }
        }
    }
}
