#pragma once

// A launcher that records instead of starting programs.

#include "platform/ExternalLauncher.h"

namespace quillet::test
{
/** Records every program the launcher would start instead of starting it; puts the real runner
    back when destroyed. */
struct RecordingLauncher
{
    RecordingLauncher()
    {
        vornel::ExternalLauncher::setRunnerForTesting ([this] (const juce::StringArray& arguments)
        {
            calls.add (arguments[arguments.size() - 1]);
            launched.add (arguments.joinIntoString ("|"));
            return true;
        });
    }

    ~RecordingLauncher() { vornel::ExternalLauncher::setRunnerForTesting ({}); }

    void clear() { calls.clear(); launched.clear(); }

    /** The last argument of each run: the address opened. */
    juce::StringArray calls;
    /** Each run's whole argument list, joined with "|". */
    juce::StringArray launched;
};
} // namespace quillet::test
