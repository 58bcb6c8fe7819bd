#pragma once

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace quillet::test
{
/** What a command-line tool run to its end printed and returned. */
struct ToolRun
{
    bool finished = false;
    juce::uint32 status = 0;
    juce::String output;   // standard output and error together
};

/** Runs a command and waits for it to end. juce::ChildProcess reads a process that has not
    been reaped yet, or was ended by a signal, as status 0: a run that must succeed has to
    show its work as well (its last line, its files). */
inline ToolRun runTool (const juce::StringArray& command)
{
    juce::ChildProcess process;
    ToolRun run;

    if (! process.start (command))
    {
        ADD_FAILURE() << "cannot start " << command[0];
        return run;
    }

    run.output = process.readAllProcessOutput();
    // The output closes as the process ends; the wait bounds a tool that hangs after it.
    run.finished = process.waitForProcessToFinish (60000);
    run.status = process.getExitCode();
    EXPECT_TRUE (run.finished) << command.joinIntoString (" ");
    return run;
}
} // namespace quillet::test
