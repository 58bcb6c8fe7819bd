// The editor on a real display: its own window on the desktop at the stored scale's size, with
// and without accelerated drawing, opened and closed many times. Runs under Xvfb only (ctest
// hands the display over in QUILLET_WINDOW_DISPLAY); without a display the tests skip.

#include "support/EditorFixture.h"
#include "support/ScreenReader.h"

using namespace quillet::test;
using quillet::test::hasDisplay;

namespace
{
    int threadCount()
    {
        return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
    }

    void showOnDesktop (QuilletEditor& editor)
    {
        quillet::test::showOnDesktop (editor);
    }
}

TEST (EditorDisplay, opensOnTheDesktopAtTheStoredScalesSize)
{
    if (! hasDisplay())
        GTEST_SKIP() << "runs under Xvfb only";

    struct Case { double scale; int width, height; };
    for (const auto c : { Case { 1.0, 480, 460 }, Case { 0.75, 360, 345 }, Case { 2.0, 960, 920 } })
    {
        EditorFixture f ({ c.scale });
        auto& editor = f.openEditor();
        showOnDesktop (editor);

        auto* peer = editor.getPeer();
        ASSERT_NE (peer, nullptr);
        EXPECT_EQ (peer->getBounds().getWidth(), c.width);
        EXPECT_EQ (peer->getBounds().getHeight(), c.height);
        EXPECT_TRUE (editor.getWindow().isShowing());
    }
}

TEST (EditorDisplay, fiftyOpensAndClosesLeaveNoWindowThreadOrTimerBehind)
{
    if (! hasDisplay())
        GTEST_SKIP() << "runs under Xvfb only";

    for (const bool accelerate : { false, true })
    {
        EditorFixture f ({ 1.0, accelerate });
        const auto desktopComponents = juce::Desktop::getInstance().getNumComponents();

        // Every editor here waits on this clock, which never reaches the end of a wait while it is open.
        TestClock closedEditors;

        // The first window starts the threads that stay (the GL driver's workers among them).
        showOnDesktop (f.openEditor (closedEditors));
        pumpFor (300);
        f.closeEditor();
        pumpFor (300);
        const auto threads = threadCount();

        for (int i = 0; i < 50; ++i)
        {
            auto& editor = f.openEditor (closedEditors);
            showOnDesktop (editor);
            EXPECT_EQ (editor.getWindow().getOpenGLContext().getTargetComponent(), accelerate ? &editor : nullptr);
            f.closeEditor();
        }

        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponents) << accelerate;
        EXPECT_TRUE (pumpUntil ([&] { return threadCount() <= threads; }, 5000))
            << "threads left: " << threadCount() - threads << (accelerate ? " (accelerated)" : "");

        // A timer left behind by a closed editor would look at the clock, now far past any wait,
        // and save the settings again. A new editor on a clock of its own looks within a
        // millisecond: JUCE runs timers in the order they fall due, so one left behind runs first.
        ASSERT_TRUE (productSettingsFile().deleteFile());
        const auto readsAtClose = closedEditors.reads;
        closedEditors.now += 60000.0;
        TestClock witness;
        f.openEditor (witness);
        const auto witnessReadsAtOpen = witness.reads;
        EXPECT_TRUE (pumpUntil ([&] { return witness.reads > witnessReadsAtOpen; }));
        f.closeEditor();

        EXPECT_EQ (closedEditors.reads, readsAtClose) << accelerate;
        EXPECT_FALSE (productSettingsFile().existsAsFile()) << accelerate;
    }
}
