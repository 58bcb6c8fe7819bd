#include "platform/ExternalLauncher.h"

#include <memory>
#include <vector>

namespace vornel
{
namespace
{
    ExternalLauncher::Runner& testRunner()
    {
        static ExternalLauncher::Runner runner;
        return runner;
    }

    bool isPlainUrlCharacter (juce::juce_wchar c)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return true;

        // RFC 3986 unreserved and reserved characters and the percent sign, less the quote,
        // which no address needs unescaped and which shells and launch scripts treat specially.
        return juce::String ("-._~:/?#[]@!&()*+,;=%").containsChar (c);
    }

   #if JUCE_LINUX || JUCE_BSD
    /** Finished launchers are reaped the next time a program starts, so none is left a zombie
        for long and none is waited for on the message thread. */
    bool startWithoutShell (const juce::StringArray& arguments)
    {
        static std::vector<std::unique_ptr<juce::ChildProcess>> running;

        running.erase (std::remove_if (running.begin(), running.end(),
                                       [] (const auto& p) { return ! p->isRunning(); }),
                       running.end());

        auto process = std::make_unique<juce::ChildProcess>();

        if (! process->start (arguments, 0))
            return false;

        running.push_back (std::move (process));
        return true;
    }
   #endif
}

bool ExternalLauncher::isSafeWebLink (const juce::String& link)
{
    juce::String rest;

    if (link.startsWithIgnoreCase ("https://"))
        rest = link.substring (8);
    else if (link.startsWithIgnoreCase ("http://"))
        rest = link.substring (7);
    else
        return false;

    if (rest.isEmpty() || rest.startsWithChar ('/') || rest.startsWithChar ('?') || rest.startsWithChar ('#'))
        return false;

    for (auto c : link)
        if (! isPlainUrlCharacter (c))
            return false;

    return true;
}

bool ExternalLauncher::openLink (const juce::String& link)
{
    if (! isSafeWebLink (link))
        return false;

    return run ({ "xdg-open", link });
}

bool ExternalLauncher::revealFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

    return run ({ "xdg-open", folder.getFullPathName() });
}

void ExternalLauncher::setRunnerForTesting (Runner runner)
{
    testRunner() = std::move (runner);
}

bool ExternalLauncher::run (const juce::StringArray& arguments)
{
    if (testRunner())
        return testRunner() (arguments);

   #if JUCE_LINUX || JUCE_BSD
    return startWithoutShell (arguments);
   #else
    // Elsewhere JUCE's own launchers start the program without a shell.
    const auto target = arguments[1];

    if (juce::File::isAbsolutePath (target) && juce::File (target).isDirectory())
    {
        juce::File (target).revealToUser();
        return true;
    }

    return juce::URL (target).launchInDefaultBrowser();
   #endif
}
} // namespace vornel
