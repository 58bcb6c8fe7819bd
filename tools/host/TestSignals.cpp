#include "TestSignals.h"

namespace quillet::host
{
juce::AudioBuffer<float> makeImpulse (int channels, int length, float amplitude)
{
    juce::AudioBuffer<float> b (channels, length);
    b.clear();

    for (int ch = 0; ch < channels && length > 0; ++ch)
        b.setSample (ch, 0, amplitude);

    return b;
}

juce::AudioBuffer<float> makeSine (int channels, int length, double sampleRate, double frequency, float amplitude)
{
    juce::AudioBuffer<float> b (channels, length);

    for (int i = 0; i < length; ++i)
    {
        const auto v = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);

        for (int ch = 0; ch < channels; ++ch)
            b.setSample (ch, i, v);
    }

    return b;
}

juce::AudioBuffer<float> makeNoise (int channels, int length, float amplitude, juce::int64 seed)
{
    juce::AudioBuffer<float> b (channels, length);
    juce::Random random (seed);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            b.setSample (ch, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));

    return b;
}

juce::AudioBuffer<float> makeSignal (const juce::String& name, int channels, int length, double sampleRate)
{
    if (name == "impulse") return makeImpulse (channels, length);
    if (name == "sine")    return makeSine (channels, length, sampleRate, 440.0);
    if (name == "noise")   return makeNoise (channels, length);
    return {};
}
} // namespace quillet::host
