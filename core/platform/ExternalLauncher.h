#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vornel
{
/** The one way the plug-in starts another program: web links in the default browser and
    folders in the file manager.

    Only http and https addresses made of plain URL characters are opened. On Linux the
    program is started with an argument list (xdg-open through juce::ChildProcess), never
    through a shell, so no character of an address or a path is ever interpreted.

    Message thread. Starting a program allocates.
*/
class ExternalLauncher
{
public:
    /** True for an http or https address with a host, made only of plain URL characters
        (no blanks, quotes, backquotes, dollar signs, backslashes, braces or control characters). */
    static bool isSafeWebLink (const juce::String& link);

    /** Opens a safe web link in the default browser; anything else is refused (false). */
    static bool openLink (const juce::String& link);

    /** Shows an existing folder in the file manager; false when it is not a folder. */
    static bool revealFolder (const juce::File& folder);

    /** What starts a program: its argument list, the program first. True when it started. */
    using Runner = std::function<bool (const juce::StringArray& arguments)>;

    /** Replaces the runner (tests record the arguments instead); an empty one restores the
        real one. */
    static void setRunnerForTesting (Runner runner);

private:
    static bool run (const juce::StringArray& arguments);
};
} // namespace vornel
