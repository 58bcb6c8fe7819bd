// The block routine: runs the three LFOs on their 8-sample grid, the echo engine once
// per block (or once per sub-block while an LFO modulates), publishes the tap meters
// and the LFO displays, and clips the output when the settings ask for it.

#include "processor/QuilletProcessor.h"

#include "params/NoteValues.h"

#include <cstring>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
    constexpr float modulationThreshold = 1.0e-5f;
}

void QuilletProcessor::resetLfos()
{
    for (int k = 0; k < numLfos; ++k)
    {
        lfoRuntimes[k].prepare (currentSampleRate);
        lfoRuntimes[k].reset (k);
        seenChangeCount[k] = 0;
        shownStepsVersion[k] = 0;
        lastValue[k] = 0.0f;

        lfos[k].displayPhase.store (-1.0f);
        lfos[k].displayOutput.store (0.0f);
        lfos[k].displayValue.store (0.0f);
    }
}

void QuilletProcessor::processEngine (juce::AudioBuffer<float>& buffer, int startSample, const EchoEngine::SubBlock* blocks,
                                      int count)
{
    engine.processBlock (buffer, startSample, blocks, count);
}

QuilletProcessor::BlockControls& QuilletProcessor::readBlockControls() noexcept
{
    auto& c = blockControls;

    // The count is read before the values, so a change made meanwhile shows next block.
    const auto changes = parameterChanges.get();
    const auto tempo = publishedTempo.load();

    if (c.valid && changes == c.changes && tempo == c.tempo)
        return c;

    c.valid = true;
    c.changes = changes;
    c.tempo = tempo;
    c.maxTaps = getTapCount();
    c.whole.snapshot = getEngineParameters (c.maxTaps);
    c.modulating = false;

    for (int k = 0; k < numLfos; ++k)
    {
        const auto& lfo = lfos[k];

        if (lfo.sync->isOn())
        {
            const auto index = quillet::NoteValues::indexForNormalised (lfo.rate->getValue());
            c.rates[k] = (tempo / 60.0) / (double) quillet::NoteValues::beats (index);
        }
        else
        {
            c.rates[k] = (double) lfo.rate->getPlainValue();
        }

        c.amounts[k] = lfo.enabled->isOn() ? 2.0f * lfo.amount->getValue() - 1.0f : 0.0f;
        c.destinations[k] = lfo.destination->getIndex();
        c.modulating = c.modulating || std::abs (c.amounts[k]) > modulationThreshold;
    }

    if (c.modulating)
        c.plan.prepare (c.whole.snapshot, c.maxTaps, c.amounts, c.destinations, getModulationSources());

    return c;
}

void QuilletProcessor::copyChangedWaveforms() noexcept
{
    for (int k = 0; k < numLfos; ++k)
    {
        const auto& waveform = lfos[k].waveform;

        // Copy the waveform only when it changed; a copy caught mid-write is retried next block.
        const auto count = waveform.getChangeCount();

        if (count != seenChangeCount[k])
        {
            LfoWaveform::Record record;

            if (waveform.tryCopy (record))
            {
                std::copy (std::begin (record.points), std::end (record.points), audioPoints[k]);
                audioLoopStart[k] = record.loopStart;
                audioLoopEnd[k] = record.loopEnd;
                audioShape[k] = record.waveform;
                seenChangeCount[k] = count;
            }
        }
    }
}

void QuilletProcessor::renderBlock (juce::AudioBuffer<float>& buffer, int numSamples)
{
    auto& controls = readBlockControls();
    const auto& base = controls.whole.snapshot;
    const auto* amounts = controls.amounts;
    const auto* rates = controls.rates;
    copyChangedWaveforms();

    float outputs[numLfos];
    bool stepsModes[numLfos];

    for (int k = 0; k < numLfos; ++k)
    {
        outputs[k] = amounts[k] * lastValue[k];
        stepsModes[k] = audioShape[k] == quillet::randomSteps;
    }

    if (controls.modulating)
    {
        // The LFOs run on a grid of 8-sample segments that carries on across host blocks, so
        // a sub-block ends at a segment boundary or at the end of the block, whatever the
        // host's block size; the modulation is constant within a sub-block. The engine gets
        // the sub-blocks of a whole stretch at once, so it can work out what moves across it.
        for (int pos = 0; pos < numSamples;)
        {
            const auto stretchStart = pos;
            int count = 0;

            while (pos < numSamples && count < maxSubBlocks)
            {
                auto len = numSamples - pos;

                for (int k = 0; k < numLfos; ++k)
                {
                    auto& lfo = lfoRuntimes[k];

                    if (lfo.samplesLeft <= 0)
                    {
                        lfo.startSegment (audioPoints[k], audioLoopStart[k], audioLoopEnd[k], stepsModes[k], rates[k], amounts[k]);
                        outputs[k] = lfo.output;
                        lastValue[k] = lfo.value;
                    }

                    len = juce::jmin (len, lfo.samplesLeft);
                }

                subBlocks[count].length = len;
                subBlocks[count].levelsAsBefore = count > 0 && ! controls.plan.movesLevels();
                controls.plan.apply (subBlocks[count].snapshot, outputs, lastValue);
                ++count;

                for (auto& lfo : lfoRuntimes)
                    lfo.advance (len);

                pos += len;
            }

            processEngine (buffer, stretchStart, subBlocks, count);
        }
    }
    else
    {
        controls.whole.length = numSamples;
        processEngine (buffer, 0, &controls.whole, 1);

        // Nothing modulates: the LFOs still run on their grid, but only the segment in play
        // at the end of the block (what the displays and the next block read) is looked up.
        advanceIdleLfos (numSamples, rates, amounts, stepsModes);
    }

    publishLfoDisplays (amounts);
    publishTapMeters();

    if (base.effectOn)
        clipOutput (buffer, numSamples);
}

void QuilletProcessor::advanceIdleLfos (int numSamples, const double* rates, const float* amounts, const bool* stepsModes) noexcept
{
    constexpr auto segment = LfoRuntime::segmentLength;
    int pos[numLfos];

    // The LFOs are independent of one another, so each step is taken for all three before the
    // next: their long look-up chains then overlap instead of waiting on one another.
    for (int k = 0; k < numLfos; ++k)
    {
        auto& lfo = lfoRuntimes[k];
        pos[k] = 0;

        // The values of the segment already in play are what the displays show should it
        // last to the end of the block; if a later one starts, only its phase counts.
        if (lfo.samplesLeft > 0)
        {
            pos[k] = juce::jmin (numSamples, lfo.samplesLeft);

            if (pos[k] == numSamples)
                lfo.advance (numSamples);
            else
                lfo.advancePhase (pos[k]);
        }

        // Whole segments that end before the last one of the block starts: nobody reads
        // their values, and each would start exactly as the first, so one start covers them.
        const auto left = numSamples - pos[k];
        const auto hidden = left > segment ? (left - 1) / segment * segment : 0;

        if (hidden > 0)
        {
            lfo.startSilentSegment (audioLoopStart[k], audioLoopEnd[k], stepsModes[k], rates[k]);
            lfo.advancePhase (hidden);
            lfo.samplesLeft = 0;
            pos[k] += hidden;
        }
    }

    for (int k = 0; k < numLfos; ++k)
    {
        if (pos[k] < numSamples)
        {
            lfoRuntimes[k].startSegment (audioPoints[k], audioLoopStart[k], audioLoopEnd[k], stepsModes[k], rates[k], amounts[k]);
            lastValue[k] = lfoRuntimes[k].value;
        }
    }

    for (int k = 0; k < numLfos; ++k)
        if (pos[k] < numSamples)
            lfoRuntimes[k].advance (numSamples - pos[k]);
}

void QuilletProcessor::publishLfoDisplays (const float* amounts) noexcept
{
    for (int k = 0; k < numLfos; ++k)
    {
        const auto& runtime = lfoRuntimes[k];
        auto& display = lfos[k];

        const auto phase = ((double) (runtime.loopEnd - runtime.loopStart) * runtime.phase + runtime.loopStart) / 127.0;
        display.displayPhase.store ((float) phase, std::memory_order_relaxed);
        display.displayOutput.store (amounts[k] * runtime.value, std::memory_order_relaxed);
        display.displayValue.store (runtime.value, std::memory_order_relaxed);

        if (runtime.stepsMode && runtime.stepsVersion != shownStepsVersion[k])
        {
            for (int i = 0; i < LfoWaveform::numPoints; ++i)
                display.displaySteps[i].store (runtime.steps[i], std::memory_order_relaxed);

            shownStepsVersion[k] = runtime.stepsVersion;
        }
    }
}

void QuilletProcessor::publishTapMeters() noexcept
{
    // No meter is ever below 0, so only the taps whose peak is above 0 can raise one: most
    // blocks have a few and an idle engine none, found four at a time. Whether any peak is
    // not 0 tells the next block whether the engine's meters need clearing.
    float peaks[quillet::numTaps];
    juce::uint32 peakBits = 0;

    for (int i = 0; i < quillet::numTaps; ++i)
    {
        peaks[i] = engine.getTapMeter (i);
        juce::uint32 bits;
        std::memcpy (&bits, peaks + i, sizeof (bits));
        peakBits |= bits;
    }

    engineMetersRaised = peakBits != 0;

    juce::uint64 raised = 0;

   #if defined (__SSE2__)
    for (int i = 0; i < quillet::numTaps; i += 4)
        raised |= (juce::uint64) _mm_movemask_ps (_mm_cmpgt_ps (_mm_loadu_ps (peaks + i), _mm_setzero_ps())) << i;
   #else
    for (int i = 0; i < quillet::numTaps; ++i)
        raised |= (juce::uint64) (peaks[i] > 0.0f) << i;
   #endif

    for (; raised != 0; raised &= raised - 1)
    {
        const auto i = __builtin_ctzll (raised);
        const auto peak = peaks[i];
        auto stored = tapMeters[i].load (std::memory_order_relaxed);

        // Atomic maximum: the window may take the meter (exchange for 0) at any moment.
        while (stored < peak && ! tapMeters[i].compare_exchange_weak (stored, peak, std::memory_order_relaxed))
        {
        }
    }
}

void QuilletProcessor::clipOutput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const auto hard = hardClip.load (std::memory_order_relaxed);

    if (! hard && ! softClip.load (std::memory_order_relaxed))
        return;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);

        if (hard)
            juce::FloatVectorOperations::clip (data, data, -1.0f, 1.0f, numSamples);
        else
            for (int i = 0; i < numSamples; ++i)
                data[i] = std::tanh (data[i]);
    }
}
