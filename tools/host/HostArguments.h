#pragma once

#include "HostOptions.h"

namespace quillet::host
{
/** Reads quillet-host's command line and checks everything that can be checked without the
    module: every value's form and range, the files it names, and the memory a render needs.
    What only the module knows (its parameter names, the texts its parsers take) is checked
    once it is loaded. Any thread; reads the file system (never writes), never allocates a render.
*/
class HostArguments
{
public:
    /** The most samples one buffer of a render may hold, over all its channels: 256 MiB of
        32-bit audio, about 11 minutes of stereo at 48 kHz. Input and output are held whole. */
    static constexpr juce::int64 maxRenderSamples = (juce::int64) 1 << 26;
    /** The largest --state-in file read; a plug-in state is a few KiB. */
    static constexpr juce::int64 maxStateBytes = (juce::int64) 16 << 20;
    static constexpr double minSampleRate = 8000.0, maxSampleRate = 384000.0;
    static constexpr int maxBlockSize = 65536;
    static constexpr double minTempo = 1.0, maxTempo = 999.0;

    enum class Outcome { run, help, error };

    struct Result
    {
        Outcome outcome = Outcome::error;
        HostOptions options;   // complete when outcome is run
        juce::String error;    // one line naming the argument, when outcome is error
    };

    /** Parses the arguments (without the program name); relative paths are taken from workingDirectory. */
    static Result parse (const juce::StringArray& arguments, const juce::File& workingDirectory);

    /** The usage text: one line per option. */
    static juce::String usage();
};
} // namespace quillet::host
