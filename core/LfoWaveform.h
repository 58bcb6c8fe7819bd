#pragma once

#include <juce_core/juce_core.h>

namespace quillet
{
/** The shapes an LFO waveform can be generated from. */
enum LfoWaveform
{
    sine = 0, triangle, sawUp, sawDown, square, steps, randomSteps
};
} // namespace quillet

/** One LFO's drawable waveform: 128 points in -1..1 with loop points and the shape
    that made them. Written by the window on the message thread (and by state
    restores), read by the audio thread, which copies it when changeCount moves.
*/
struct LfoWaveform
{
    static constexpr int numPoints = 128;

    float points[numPoints] {};
    int loopStart = 0;
    int loopEnd = numPoints - 1;
    int waveform = 0;
    std::atomic<juce::uint64> changeCount { 1 };

    /** Fills the points for a shape; loop 0..127. */
    void generate (int shape, int lfoIndex);

    void copyPoints (float* destination) const;

    static float lookup (const float* points, int loopStart, int loopEnd, double phase);

    void writeToXml (juce::XmlElement& xml, int lfoIndex) const;
    void readFromXml (const juce::XmlElement& xml, int lfoIndex);
};
