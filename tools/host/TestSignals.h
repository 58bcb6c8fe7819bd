#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillet::host
{
/** Generated test signals: a unit impulse at sample 0, a sine, or seeded white noise. */
juce::AudioBuffer<float> makeImpulse (int channels, int length, float amplitude = 1.0f);
juce::AudioBuffer<float> makeSine (int channels, int length, double sampleRate, double frequency, float amplitude = 0.5f);
juce::AudioBuffer<float> makeNoise (int channels, int length, float amplitude = 0.5f, juce::int64 seed = 1);

/** A short phrase of plucked notes, for listening. */
juce::AudioBuffer<float> makeDemo (int channels, int length, double sampleRate);

/** Builds a named signal ("demo", "impulse", "sine", "noise"); empty when the name is unknown. */
juce::AudioBuffer<float> makeSignal (const juce::String& name, int channels, int length, double sampleRate);
} // namespace quillet::host
