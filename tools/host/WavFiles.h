#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace quillet::host
{
/** Reads a WAV file; false when it cannot be read. */
bool readWav (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate);

/** Writes 32-bit float WAV; false when it cannot be written. */
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate);
} // namespace quillet::host
