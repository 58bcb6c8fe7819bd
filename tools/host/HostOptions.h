#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quillet::host
{
/** One --set or --set-text: a parameter's name or ID and what it is given. */
struct ParameterAssignment
{
    juce::String name;
    juce::String text;    // as given after the "="
    float value = 0.0f;   // --set: the normalised value the text holds
};

/** What one run of quillet-host does, every value checked (HostArguments). */
struct HostOptions
{
    juce::File plugin;
    double sampleRate = 48000.0;
    int blockSize = 512;
    juce::String layout = "stereo";
    int inputChannels = 2, outputChannels = 2;
    double tempo = 120.0;
    bool playing = false;
    bool list = false;
    std::vector<ParameterAssignment> values;   // --set
    std::vector<ParameterAssignment> texts;    // --set-text
    juce::String signal;                        // empty: no generated signal
    juce::File input;                           // none: no input file
    double seconds = 2.0;
    int signalLength = 0;                       // samples per channel of the generated signal
    juce::File output, stateIn, stateOut;       // none: not asked for

    bool renders() const { return signal.isNotEmpty() || input != juce::File(); }
};
} // namespace quillet::host
