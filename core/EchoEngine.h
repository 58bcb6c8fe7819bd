#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "DelayHistory.h"
#include "EngineParameters.h"

/** The multi-tap echo. (Placeholder: passes the dry signal until the engine lands.) */
class EchoEngine
{
public:
    static constexpr int maxTaps = 64;

    /** Preparing thread. */
    void prepare (double sampleRate, const quillet::EngineParameters& snapshot);

    /** Audio thread: processes numSamples from startSample in place. */
    void process (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, const quillet::EngineParameters& snapshot);

    void reset();
    void clear();

    /** Zeroes the on/off fade (value, target, countdown) before a reset, so the wet path fades in afresh. */
    void resetOnOffRamp();

    /** On a transport stop: keeps the last wet output and fades it out over 5 ms, then clears the memory. */
    void holdLastWetAndClear();

    void setNonRealtime (bool isNonRealtime) noexcept { nonRealtime = isNonRealtime; }

    float getTapMeter (int tap) const noexcept { return tapMeters[tap]; }
    void clearTapMeters() noexcept { std::fill (std::begin (tapMeters), std::end (tapMeters), 0.0f); }

    tamsel::DelayHistory<1>& getDelay() noexcept { return delay; }

    static double getTailLengthSeconds (const quillet::EngineParameters& snapshot);

private:
    tamsel::DelayHistory<1> delay;
    bool nonRealtime = false;
    float tapMeters[maxTaps] {};
};
