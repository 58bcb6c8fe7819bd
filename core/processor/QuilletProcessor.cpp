/*
 * Builds the processor and runs its lifecycle and per-block entry points. The constructor loads
 * settings, creates the look-and-feel, creates the parameters, applies the init preset and checks
 * notifications, in that order, so the preset always finds the parameters. Before renderBlock,
 * processBlock publishes the host tempo and clears the engine on transport changes. It also copies
 * a mono input to the right channel, follows the bypass parameter and runs a pending reset.
 * getEngineParameters turns the current parameter values into the engine's unsmoothed snapshot,
 * with synced echo time derived from the published tempo.
 */
#include "processor/QuilletProcessor.h"

#include "params/NoteValues.h"

#include "editor/shell/QuilletEditor.h"
#include "gui/look/SharedImages.h"
#include "gui/look/VornelLookAndFeel.h"

QuilletProcessor::QuilletProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      VornelProcessor ("Quillet", "Corvane"),
      notifications ("Quillet"),
      backgroundImage (getSharedBackgroundImage())
{
    loadSettings();
    lookAndFeel = std::make_unique<vornel::VornelLookAndFeel>();
    // The parameters must exist before loadInitPreset assigns their values and makes them the
    // defaults.
    createParameters();
    loadInitPreset();
    notifications.checkNotifications();
}

QuilletProcessor::~QuilletProcessor()
{
    backgroundImage.reset();
    lookAndFeel.reset();
}

void QuilletProcessor::notifyWaveformEdited()
{
    // Told at once rather than through a posted message: the format layers coalesce the notices
    // themselves, and a message queue that a plug-in layer has shut down would drop a posted one.
    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

juce::AudioProcessorEditor* QuilletProcessor::createEditor()
{
    return new QuilletEditor (*this);
}

//==============================================================================
void QuilletProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // A zero, negative or non-finite rate falls back to 44100, and a block size below 1 to 256.
    currentSampleRate = (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 44100.0;
    currentBlockSize = maximumExpectedSamplesPerBlock >= 1 ? maximumExpectedSamplesPerBlock : 256;

    // The snapshot passed here is limited to the current tap count.
    engine.prepare (currentSampleRate, getEngineParameters (getTapCount()));
    resetLfos();
    // Cleared so that a transport already playing counts as a start in the next block and, with
    // clear-on-start set, resets the engine.
    lastTransportState = false;
    reset();
}

void QuilletProcessor::releaseResources()
{
    engine.getDelay().release();
    resetEngine();
}

void QuilletProcessor::reset()
{
    // The engine is cleared on a host reset only when clear-on-reset is set; the LFOs are always
    // reset.
    if (clearOnReset.load())
        engineReset();

    resetLfos();
}

void QuilletProcessor::engineReset()
{
    engine.resetOnOffRamp();
    engine.reset();
}

void QuilletProcessor::resetEngine()
{
    engineReset();
    lastTransportState = false;
    resetLfos();
}

void QuilletProcessor::setDspBypassed (bool shouldBeBypassed)
{
    VornelProcessor::setDspBypassed (shouldBeBypassed);

    // Only a switch to bypassed marks the reset; the next processBlock performs it on the audio
    // thread.
    if (shouldBeBypassed)
        pendingReset = true;
}

//==============================================================================
void QuilletProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const auto numInputs = getTotalNumInputChannels();
    const auto numSamples = buffer.getNumSamples();

    // Output channels with no matching input are cleared before the engine writes to them.
    for (auto ch = numInputs; ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto position = hostPlayHead->getPosition())
        {
            // Stored only when it changes: a store that orders everything costs a block a fence.
            if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0
                                                      && *bpm != publishedTempo.load (std::memory_order_relaxed))
                publishedTempo.store (*bpm, std::memory_order_release);

            const auto playing = position->getIsPlaying();

            // Acts only on a change of transport state: a start resets the engine, and a stop
            // holds the last wet signal, clears the engine and zeroes the window's tap meters.
            if (playing != lastTransportState && clearOnStart.load())
            {
                if (playing)
                {
                    engineReset();
                }
                else
                {
                    engine.holdLastWetAndClear();

                    for (auto& meter : tapMeters)
                        meter.store (0.0f, std::memory_order_relaxed);
                }
            }

            lastTransportState = playing;
        }
    }

    // A mono input is copied to the right channel so the engine sees stereo.
    if (numInputs == 1 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    // The effect is on at 0.5 or above, so a value below 0.5 means bypassed; setDspBypassed runs
    // only when this differs from the stored state.
    const auto nowBypassed = dspBypass->getValue() < 0.5f;

    if (nowBypassed != bypassed)
        setDspBypassed (nowBypassed);

    if (pendingReset)
    {
        // The pending reset is always consumed, but the engine is cleared only when
        // clear-on-bypass is set.
        if (clearOnBypass.load())
            engineReset();

        pendingReset = false;
    }

    engine.setNonRealtime (isNonRealtime());
    // The engine's meters change only while it processes: after a block that left them all
    // at 0 they need no clearing.
    if (engineMetersRaised)
        engine.clearTapMeters();

    // Runs before renderBlock, so this block's engine work sees the pages that are ready.
    engine.getDelay().publishReadyPages();

    renderBlock (buffer, numSamples);
}

void QuilletProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The host's bypass passes the dry signal on every output channel: a mono input
    // feeds both sides of a stereo output.
    const auto numInputs = getTotalNumInputChannels();

    // A mono input is copied to every other channel; otherwise only channels beyond the inputs are
    // cleared.
    if (numInputs == 1)
    {
        for (auto ch = 1; ch < buffer.getNumChannels(); ++ch)
            buffer.copyFrom (ch, 0, buffer, 0, 0, buffer.getNumSamples());
    }
    else
    {
        for (auto ch = numInputs; ch < buffer.getNumChannels(); ++ch)
            buffer.clear (ch, 0, buffer.getNumSamples());
    }
}

//==============================================================================
int QuilletProcessor::getTapCount() const
{
    // Before createParameters sets the pointer, the full tap count is reported.
    if (echoTapCount == nullptr)
        return quillet::numTaps;

    // Rounded and clamped: a plain value of 0.4 rounds to 0 and gives 1.
    return juce::jlimit (1, quillet::numTaps, juce::roundToInt (echoTapCount->getPlainValue()));
}

quillet::EngineParameters QuilletProcessor::getEngineParameters (int maxTaps) const
{
    quillet::EngineParameters p;

    // Uses the same 0.5 threshold that processBlock uses to detect bypass.
    p.effectOn = dspBypass->getValue() >= 0.5f;

    if (echoSync->isOn())
    {
        const auto index = quillet::NoteValues::indexForNormalised (echoTime->getValue());
        // The note length in beats times seconds per beat: 1 beat at 120 BPM gives 0.5 seconds.
        p.time = (float) (quillet::NoteValues::beats (index) * 60.0 / publishedTempo.load());
    }
    else
    {
        p.time = echoTime->getPlainValue();
    }

    // Tone, mix, swing and ducking are passed in normalised form; time, tail and the counts are
    // passed as plain values.
    p.tone = echoTone->getValue();
    p.mix = echoMix->getValue();
    p.swing = echoSwing->getValue();
    p.ducking = echoDucking->getValue();
    p.tail = echoTail->getPlainValue();
    // The step count never exceeds maxTaps: 40 steps with maxTaps 16 gives 16.
    p.tapCount = juce::jmin (juce::roundToInt (echoSteps->getPlainValue()), maxTaps);
    p.pingPong = echoPingPong->isOn();
    p.pendulum = echoPendulum->isOn();

    // Every tap's level and pan flip is copied, whatever the step count.
    for (int i = 0; i < quillet::numTaps; ++i)
    {
        p.tapLevels[i] = tapLevels[i]->getPlainValue();
        p.panFlips[i] = panFlips[i]->isOn();
    }

    return p;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuilletProcessor();
}
