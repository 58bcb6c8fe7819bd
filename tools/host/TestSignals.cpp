/*
 * Builds the buffers a render feeds the plug-in, each sized channels by length. The impulse, sine
 * and demo write the same value to every channel; noise draws each channel in turn from one seeded
 * generator, so channels differ but every run with the same seed matches. makeSignal chooses by
 * name and returns an empty buffer for any other name.
 */
#include "TestSignals.h"

namespace quillet::host
{
juce::AudioBuffer<float> makeImpulse (int channels, int length, float amplitude)
{
    juce::AudioBuffer<float> b (channels, length);
    b.clear();

    // The length check keeps sample 0 from being written into a zero-length buffer.
    for (int ch = 0; ch < channels && length > 0; ++ch)
        b.setSample (ch, 0, amplitude);

    return b;
}

juce::AudioBuffer<float> makeSine (int channels, int length, double sampleRate, double frequency, float amplitude)
{
    juce::AudioBuffer<float> b (channels, length);

    for (int i = 0; i < length; ++i)
    {
        // Phase comes from the sample index, so there is no accumulated drift; 440 Hz at 48000 Hz
        // repeats about every 109.1 samples.
        const auto v = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);

        for (int ch = 0; ch < channels; ++ch)
            b.setSample (ch, i, v);
    }

    return b;
}

juce::AudioBuffer<float> makeNoise (int channels, int length, float amplitude, juce::int64 seed)
{
    juce::AudioBuffer<float> b (channels, length);
    // Seeded, so the default seed 1 gives the same noise on every run.
    juce::Random random (seed);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            b.setSample (ch, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));

    return b;
}

juce::AudioBuffer<float> makeDemo (int channels, int length, double sampleRate)
{
    // A short phrase of plucked notes followed by silence, so the echoes can be heard ringing out.
    juce::AudioBuffer<float> b (channels, length);
    b.clear();

    constexpr double notes[] = { 220.0, 277.18, 329.63, 440.0 };
    // Notes last a quarter second and start every half second, e.g. at 48000 Hz they start at 0,
    // 24000, 48000 and 72000 and run 12000 samples; parts past length are cut.
    const auto noteLength = (int) (sampleRate * 0.25);

    for (int n = 0; n < 4; ++n)
    {
        const auto start = (int) (n * sampleRate * 0.5);

        for (int i = 0; i < noteLength && start + i < length; ++i)
        {
            const auto t = i / sampleRate;
            // The envelope exp(-14t) falls from 1 to about 0.03 by the note's end at 0.25 s, under
            // a peak of 0.4.
            const auto v = 0.4f * (float) (std::exp (-t * 14.0) * std::sin (juce::MathConstants<double>::twoPi * notes[n] * t));

            for (int ch = 0; ch < channels; ++ch)
                b.setSample (ch, start + i, v);
        }
    }

    return b;
}

juce::AudioBuffer<float> makeSignal (const juce::String& name, int channels, int length, double sampleRate)
{
    if (name == "demo")    return makeDemo (channels, length, sampleRate);
    if (name == "impulse") return makeImpulse (channels, length);
    if (name == "sine")    return makeSine (channels, length, sampleRate, 440.0);
    if (name == "noise")   return makeNoise (channels, length);
    return {};
}
} // namespace quillet::host
