/*
 * Moves whole audio buffers to and from WAV files through JUCE's WavAudioFormat: reading takes
 * every channel and sample of the file at once along with its sample rate, and writing replaces
 * the file with 32-bit samples.
 */
#include "WavFiles.h"

namespace quillet::host
{
bool readWav (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate)
{
    juce::WavAudioFormat wav;
    // The reader is handed the stream and told to delete it.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return false;

    // The buffer is resized to the file's channel count and length before the whole file is read
    // into it.
    buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    sampleRate = reader->sampleRate;
    return true;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    // JUCE's file output stream appends to an existing file, so the old file is deleted to start
    // empty.
    file.deleteFile();
    file.getParentDirectory().createDirectory();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(),
                                                                          32, {}, 0));
    if (writer == nullptr)
        return false;

    // Once the writer exists it owns the stream, so the unique pointer gives it up.
    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}
} // namespace quillet::host
