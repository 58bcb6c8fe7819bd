/*
 * Checks that ExternalLauncher hands only plain http or https links, and only existing folders, to
 * xdg-open. It does this by swapping the launcher's runner for one that records each argument
 * list. RecordingRunner installs the recorder when it is built and clears it when destroyed, so
 * each case starts with an empty log and later tests get the default runner back.
 */
#include "platform/ExternalLauncher.h"

#include <gtest/gtest.h>

using vornel::ExternalLauncher;

namespace
{
struct RecordingRunner
{
    RecordingRunner()
    {
        ExternalLauncher::setRunnerForTesting ([this] (const juce::StringArray& arguments)
        {
            // Arguments are joined with newlines so a check sees where the program and each
            // argument begin. Returning true reports a successful run.
            calls.add (arguments.joinIntoString ("\n"));
            return true;
        });
    }

    ~RecordingRunner() { ExternalLauncher::setRunnerForTesting ({}); }

    juce::StringArray calls;
};
} // namespace

TEST (ExternalLauncher, OpensOnlyPlainWebLinks)
{
    struct Case { const char* link; bool opens; };
    // Plain links may carry a query, a fragment, percent escapes or an upper-case scheme. Other
    // schemes, an empty host, blanks, quotes, shell characters, backslashes, newlines and braces
    // are all refused without a call.
    const Case cases[] = {
        { "https://www.corvane.example/news?id=3&lang=en#top", true },
        { "http://127.0.0.1:8080/a_b-c.d~e/%20", true },
        { "HTTPS://EXAMPLE.COM", true },
        { "https://", false },
        { "https:///etc/passwd", false },
        { "ftp://example.com", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "#", false },
        { "", false },
        { "https://example.com/`touch /tmp/x`", false },
        { "https://example.com/$(touch /tmp/x)", false },
        { "https://example.com/\"quoted\"", false },
        { "https://example.com/it's", false },
        { "https://example.com/a b", false },
        { "https://example.com/a\\b", false },
        { "https://example.com/a\nb", false },
        { "https://example.com/{x}|y", false },
        { " https://example.com", false },
    };

    for (const auto& c : cases)
    {
        RecordingRunner runner;
        EXPECT_EQ (ExternalLauncher::openLink (juce::String::fromUTF8 (c.link)), c.opens) << c.link;
        ASSERT_EQ (runner.calls.size(), c.opens ? 1 : 0) << c.link;

        if (c.opens)
        {
            // An accepted link is passed unchanged, as the single argument after xdg-open.
            EXPECT_EQ (runner.calls[0], juce::String ("xdg-open\n") + c.link);
        }
    }

    RecordingRunner runner;
    // Non-ASCII bytes in the host are refused as well.
    EXPECT_FALSE (ExternalLauncher::openLink (juce::String::fromUTF8 ("https://exa\xc3\xa9mple.com")));
    EXPECT_TRUE (runner.calls.isEmpty());
}

TEST (ExternalLauncher, RevealsOnlyExistingFoldersAsOneArgument)
{
    // The folder name holds shell syntax. The expected call below shows the whole path as one
    // argument, with no quoting added.
    const auto folder = juce::File::createTempFile ("").getSiblingFile ("Presets $(x) `y` 'z'");
    ASSERT_TRUE (folder.createDirectory());

    RecordingRunner runner;
    EXPECT_TRUE (ExternalLauncher::revealFolder (folder));
    // A missing folder returns false and runs nothing, which is why exactly one call is expected.
    EXPECT_FALSE (ExternalLauncher::revealFolder (folder.getChildFile ("missing")));
    ASSERT_EQ (runner.calls.size(), 1);
    EXPECT_EQ (runner.calls[0], "xdg-open\n" + folder.getFullPathName());

    folder.deleteRecursively();
}
