#pragma once

// A run of samples to finish (tone low-pass, ducking follower, mix and output), as the roads
// hand it to the finish kernel: plain arrays, nothing of JUCE.

namespace quillet::echo
{
    /** A run to finish. Controls that may change from sample to sample come as arrays; a
        null array means the constant beside it holds for the whole run. */
    struct FinishRun
    {
        static constexpr int capacity = 256;

        const float* inL = nullptr;     // sanitised inputs; inR is inL for a mono buffer
        const float* inR = nullptr;
        const float* peaks = nullptr;   // what the ducking follower is keyed by
        const float* wet = nullptr;     // the taps' sums, left and right of each sample in turn
        float* outL = nullptr;
        float* outR = nullptr;          // null for a mono buffer: only the left is written
        int length = 0;                 // at most capacity

        const float* levelNorms = nullptr;        float levelNorm = 1.0f;
        const float* toneCoefficients = nullptr;  float toneCoefficient = 1.0f;
        const float* mixes = nullptr;             float mix = 0.0f;
        const float* duckings = nullptr;          float ducking = 0.0f;
        const float* onOffs = nullptr;            float onOff = 1.0f;
        const float* holds = nullptr;             float hold = 0.0f;

        float heldL = 0.0f, heldR = 0.0f, duckAttack = 1.0f, duckRelease = 1.0f;

        // Carried from run to run: the filter states, the follower and what the wet path added last.
        float toneL = 0.0f, toneR = 0.0f, envelope = 0.0f, lastL = 0.0f, lastR = 0.0f;

        /** The follower's value after each sample, twice (for its left and right), from the
            kernel: the samples it leaves to the road take theirs from here. */
        alignas (64) float envelopes[2 * capacity];
    };
}
