// The window embedded in a host's X11 window. Needs a display: ctest runs this under Xvfb
// and passes the display in QUILLET_X11_DISPLAY (the test entry hides DISPLAY from every test).

#include <gtest/gtest.h>

#include "ClapHostLoop.h"
#include "ClapTestSupport.h"
#include "ClapX11HostWindow.h"

namespace quillet::claptest
{
namespace
{
    /** The host's main loop for a while. */
    void runHostLoop (ClapTestHost& clap, int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            serveHostLoopOnce (clap);
    }
}

class ClapGuiDisplay : public testing::TestWithParam<bool> {};

// With the host's loop (fd support) and without it (JUCE's own message thread serves the window).
TEST_P (ClapGuiDisplay, TheEditorEmbedsInTheHostsWindowAndLeavesIt)
{
    const auto hostRunsTheLoop = GetParam();

    const char* displayName = std::getenv ("QUILLET_X11_DISPLAY");

    if (displayName == nullptr || *displayName == 0)
        GTEST_SKIP() << "runs under Xvfb only";

    // The module opens its X connection when its first instance starts.
    ::setenv ("DISPLAY", displayName, 1);

    HostWindow hostWindow (displayName);
    ASSERT_NE (hostWindow.display, nullptr);
    auto* display = hostWindow.display;
    const auto parent = hostWindow.window;

    {
        ClapTestHost::Options options;
        options.offerFdSupport = hostRunsTheLoop;
        options.offerTimerSupport = hostRunsTheLoop;
        ClapTestHost clap (builtModule(), options);
        ASSERT_TRUE (clap.create());

        const auto* gui = clap.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
        ASSERT_NE (gui, nullptr);
        ASSERT_TRUE (gui->create (clap.plugin, CLAP_WINDOW_API_X11, false));
        EXPECT_FALSE (gui->create (clap.plugin, CLAP_WINDOW_API_X11, false)) << "one window at a time";

        uint32_t width = 0, height = 0;
        ASSERT_TRUE (gui->get_size (clap.plugin, &width, &height));
        EXPECT_EQ (width, 480u) << "the stored scale is 1";
        EXPECT_EQ (height, 460u);

        clap_window_t window {};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent;
        ASSERT_TRUE (gui->set_parent (clap.plugin, &window));
        EXPECT_TRUE (gui->show (clap.plugin));

        runHostLoop (clap, 300);
        XSync (display, False);
        EXPECT_EQ (childCount (display, parent), 1u) << "the editor's window sits inside the host's";

        // While shown, the block still runs and state is still saved.
        ASSERT_TRUE (clap.activate (44100.0, 256, 2, 2));
        juce::AudioBuffer<float> in (2, 256), out (2, 256);
        in.clear();
        EXPECT_EQ (clap.process (in, out, 0, 256), CLAP_PROCESS_CONTINUE);
        EXPECT_FALSE (clap.saveState().empty());

        EXPECT_TRUE (gui->hide (clap.plugin));
        gui->destroy (clap.plugin);
        runHostLoop (clap, 200);
        XSync (display, False);
        EXPECT_EQ (childCount (display, parent), 0u) << "destroying the window takes it out of the host's";

        EXPECT_FALSE (gui->get_size (clap.plugin, &width, &height));
    }

    std::cout << "X errors reported to the host: " << xErrors << std::endl;
}

// Fifty windows opened in the host's and closed again leave no window and no thread behind.
TEST_P (ClapGuiDisplay, FiftyOpensAndClosesLeaveNothingBehind)
{
    const char* displayName = std::getenv ("QUILLET_X11_DISPLAY");

    if (displayName == nullptr || *displayName == 0)
        GTEST_SKIP() << "runs under Xvfb only";

    ::setenv ("DISPLAY", displayName, 1);
    HostWindow hostWindow (displayName);
    ASSERT_NE (hostWindow.display, nullptr);
    auto* display = hostWindow.display;
    const auto parent = hostWindow.window;

    {
        ClapTestHost::Options options;
        options.offerFdSupport = GetParam();
        options.offerTimerSupport = GetParam();
        ClapTestHost clap (builtModule(), options);
        ASSERT_TRUE (clap.create());
        const auto* gui = clap.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
        ASSERT_NE (gui, nullptr);

        // One round first, so the module's own threads are already running.
        auto openAndClose = [&]
        {
            ASSERT_TRUE (gui->create (clap.plugin, CLAP_WINDOW_API_X11, false));
            clap_window_t window {};
            window.api = CLAP_WINDOW_API_X11;
            window.x11 = parent;
            ASSERT_TRUE (gui->set_parent (clap.plugin, &window));
            EXPECT_TRUE (gui->show (clap.plugin));
            runHostLoop (clap, 10);
            gui->destroy (clap.plugin);
        };

        openAndClose();
        runHostLoop (clap, 200);
        const auto threads = juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);

        for (int i = 0; i < 50; ++i)
            openAndClose();

        runHostLoop (clap, 300);
        XSync (display, False);
        EXPECT_EQ (childCount (display, parent), 0u);
        EXPECT_LE (juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories), threads);
    }
}

INSTANTIATE_TEST_SUITE_P (Loops, ClapGuiDisplay, testing::Values (true, false),
                          [] (const testing::TestParamInfo<bool>& info) { return info.param ? "HostLoop" : "OwnThread"; });
} // namespace quillet::claptest
