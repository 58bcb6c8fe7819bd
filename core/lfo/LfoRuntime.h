#pragma once

#include "lfo/LfoWaveform.h"

/** What the audio thread keeps of one LFO while it runs: its phase, the current
    8-sample segment (value and amount-scaled output with their per-sample steps) and
    its own table of random steps, re-rolled every cycle while the random-steps shape
    plays. Audio thread only (prepare and reset run while no block is processed).
*/
struct LfoRuntime
{
    static constexpr int segmentLength = 8;

    float steps[LfoWaveform::numPoints] {};
    double sampleRate = 44100.0;
    double phase = 0.0, increment = 0.0;
    float value = 0.0f, valueStep = 0.0f, output = 0.0f, outputStep = 0.0f;
    juce::uint32 randomState = 0;
    juce::uint64 stepsVersion = 0;
    int loopStart = 0, loopEnd = LfoWaveform::numPoints - 1, samplesLeft = 0;
    bool stepsMode = false;

    /** Takes the processor's sample rate; 44100 when it is not above 0. */
    void prepare (double newSampleRate) noexcept;

    /** Back to the start of the cycle with the random generator at the LFO's seed. */
    void reset (int lfoIndex) noexcept;

    /** A new random-step pattern: two segments at +1, two at -1, four random. */
    void randomizeSteps() noexcept;

    /** Starts an 8-sample segment: looks the waveform up now and 8 samples ahead and
        sets value and output ramping between the two. `inStepsMode` plays the random
        steps instead of `points`; entering it re-rolls them. */
    void startSegment (const float* points, int newLoopStart, int newLoopEnd, bool inStepsMode,
                       double rateHz, float amount) noexcept;

    /** Starts a segment whose values nobody reads (nothing modulates and a later segment
        starts before the block ends): the loop, rate and steps mode as startSegment sets
        them, without the look-ups. Value and output keep stale values until the next full start. */
    void startSilentSegment (int newLoopStart, int newLoopEnd, bool inStepsMode, double rateHz) noexcept;

    /** Moves the phase alone on by numSamples (at most samplesLeft), as advance does, landing
        exactly where adding the increment sample by sample would, in a few steps per block. */
    void advancePhase (int numSamples) noexcept;

    /** Moves value, output and phase on by numSamples (at most samplesLeft); each
        completed cycle re-rolls the random steps while in steps mode. */
    void advance (int numSamples) noexcept;

private:
    /** One sample of a phase: the increment added, 1 taken off at the wrap, which re-rolls the steps in steps mode. */
    void stepPhase (double& p) noexcept
    {
        p += increment;

        if (p >= 1.0)
        {
            p -= 1.0;

            if (stepsMode)
                randomizeSteps();
        }
    }

    // The increment of the last rate and sample rate a segment started with, so unchanged ones cost no division.
    double incrementRate = std::numeric_limits<double>::quiet_NaN(), incrementSampleRate = 0.0, rateIncrement = 0.0;
};
