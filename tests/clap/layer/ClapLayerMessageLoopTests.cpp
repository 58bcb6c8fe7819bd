// JUCE's message loop across the module's instances: an instance destroyed, with its window or
// not, leaves the next ones a loop that delivers, whichever thread drives it. The test binary
// keeps JUCE up for its whole run, as a host's other JUCE code may.

// gtest first: the layer's header brings X11's macros (None, Bool), which clash with it.
#include <gtest/gtest.h>

#include "ClapLayerSupport.h"

#include "editor/shell/QuilletEditor.h"
#include "editor/shell/QuilletPluginWindow.h"

// After JUCE's window headers, which take back Xlib's KeyPress macro.
#include "../ClapHostLoop.h"
#include "../ClapX11HostWindow.h"

#include <optional>

namespace quillet::claptest
{
namespace
{
    std::string loopName (const testing::TestParamInfo<bool>& param)
    {
        return param.param ? "HostLoop" : "OwnThread";
    }

    ClapTestHost::Options loopOptions (bool hostRunsTheLoop)
    {
        ClapTestHost::Options options;
        options.offerFdSupport = hostRunsTheLoop;
        options.offerTimerSupport = hostRunsTheLoop;
        return options;
    }

    /** Runs fn on JUCE's message thread, whichever that is now; the fallback when the loop
        does not answer. */
    template <typename Result, typename Fn>
    Result onMessageThread (Result fallback, Fn&& fn)
    {
        const juce::MessageManagerLock lock;
        return lock.lockWasGained() ? fn() : fallback;
    }

    /** A message posted the way JUCE's timers and async calls post theirs arrives. */
    void expectPostedMessagesArrive (ClapTestHost& clap)
    {
        auto arrived = std::make_shared<std::atomic<bool>> (false);
        ASSERT_TRUE (juce::MessageManager::callAsync ([arrived] { *arrived = true; })) << "the message manager takes it";
        EXPECT_TRUE (serveHostLoopUntil (clap, [&] { return arrived->load(); }));
    }

    /** The window's gesture reaches the host by flush; a saved state restores. */
    void expectFlushAndStateWork (ClapTestHost& clap)
    {
        auto& mix = parameterNamed (processorOf (clap), "Echo Mix");
        auto moved = std::make_shared<std::atomic<bool>> (false);

        // The move is made on the message thread, as the window makes it.
        ASSERT_TRUE (juce::MessageManager::callAsync ([&mix, moved] { moveAsTheWindowDoes (mix, 0.75f); *moved = true; }));
        ASSERT_TRUE (serveHostLoopUntil (clap, [&] { return moved->load(); }));

        OutputEvents out;
        clap.flushValues (InputEvents(), &out);
        ASSERT_EQ (out.events.size(), 3u);
        EXPECT_EQ (out.events[1].paramId, clap.idOf ("Echo Mix"));
        EXPECT_NEAR (out.events[1].value, clap.getValue (clap.idOf ("Echo Mix")), 1.0e-9);

        const auto saved = clap.saveState();
        ASSERT_FALSE (saved.empty());

        InputEvents change;
        change.addParamValue (clap.idOf ("Echo Mix"), 0.0);
        clap.flushValues (change);
        EXPECT_NE (mix.getValue(), 0.75f);

        ASSERT_TRUE (clap.loadState (saved));
        EXPECT_FLOAT_EQ (mix.getValue(), 0.75f);
    }

    /** The instance with its window open on a host's X window. */
    void openWindow (ClapTestHost& clap, Window parent)
    {
        const auto* gui = clap.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
        ASSERT_NE (gui, nullptr);
        ASSERT_TRUE (gui->create (clap.plugin, CLAP_WINDOW_API_X11, false));

        clap_window_t window {};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent;
        ASSERT_TRUE (gui->set_parent (clap.plugin, &window));
        ASSERT_TRUE (gui->show (clap.plugin));
    }

    void closeWindow (ClapTestHost& clap)
    {
        const auto* gui = clap.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
        gui->hide (clap.plugin);
        gui->destroy (clap.plugin);
    }

    /** The window's knob for a parameter. Message thread. */
    vornel::VornelKnob* knobFor (juce::AudioProcessor& processor, const juce::String& name)
    {
        auto* editor = dynamic_cast<QuilletEditor*> (processor.getActiveEditor());

        if (editor == nullptr)
            return nullptr;

        for (auto* knob : editor->getWindow().getKnobList())
            if (auto* p = knob->getParameter(); p != nullptr && p->getName (1024) == name)
                return knob;

        return nullptr;
    }

    /** The host moves "Echo Tail" to a fraction of its range: the window's refresh timer brings
        the knob to it. */
    void expectTheWindowFollowsTheHost (ClapTestHost& clap, double fraction)
    {
        auto& processor = processorOf (clap);
        auto& tail = parameterNamed (processor, "Echo Tail");
        const auto before = tail.getValue();

        const auto params = clap.listParams();
        const auto info = std::find_if (params.begin(), params.end(), [] (const ParamInfo& p) { return p.name == "Echo Tail"; });
        ASSERT_NE (info, params.end());

        InputEvents change;
        change.addParamValue (info->id, info->minValue + fraction * (info->maxValue - info->minValue));
        clap.flushValues (change);

        const auto wanted = (double) tail.getValue();
        ASSERT_NE (wanted, (double) before) << "a value the knob does not show yet";

        EXPECT_TRUE (serveHostLoopUntil (clap, [&]
        {
            return onMessageThread (false, [&]
            {
                const auto* knob = knobFor (processor, "Echo Tail");
                return knob != nullptr && knob->getValue() == wanted;
            });
        }));
    }

    /** The display the test runs under, or null outside Xvfb. */
    const char* testDisplay()
    {
        const char* name = std::getenv ("QUILLET_X11_DISPLAY");

        if (name == nullptr || *name == 0)
            return nullptr;

        // The module opens its X connection when its message thread first starts.
        ::setenv ("DISPLAY", name, 1);
        return name;
    }
}

class ClapLayerMessageLoop : public testing::TestWithParam<bool> {};

TEST_P (ClapLayerMessageLoop, AnInstanceCreatedAfterOneWasDestroyedGetsItsMessages)
{
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        ClapTestHost clap (linkedModule(), loopOptions (GetParam()));
        ASSERT_TRUE (clap.create());
        expectPostedMessagesArrive (clap);
        expectFlushAndStateWork (clap);
    }
}

TEST_P (ClapLayerMessageLoop, TheSurvivorOfTwoGetsItsMessages)
{
    std::optional<ClapTestHost> first;
    first.emplace (linkedModule(), loopOptions (GetParam()));
    ClapTestHost second (linkedModule(), loopOptions (GetParam()));
    ASSERT_TRUE (first->create());
    ASSERT_TRUE (second.create());

    first.reset();
    expectPostedMessagesArrive (second);
    expectFlushAndStateWork (second);
}

INSTANTIATE_TEST_SUITE_P (Loops, ClapLayerMessageLoop, testing::Values (true, false),
                          loopName);

//==============================================================================
// The same with the window open, under Xvfb: the window's refresh timer keeps running.
class ClapLayerWindow : public testing::TestWithParam<bool> {};

TEST_P (ClapLayerWindow, ASecondInstancesWindowRefreshesAfterTheFirstWasDestroyed)
{
    const auto* displayName = testDisplay();

    if (displayName == nullptr)
        GTEST_SKIP() << "runs under Xvfb only";

    HostWindow hostWindow (displayName);
    ASSERT_NE (hostWindow.display, nullptr);

    {
        ClapTestHost first (linkedModule(), loopOptions (GetParam()));
        ASSERT_TRUE (first.create());
        openWindow (first, hostWindow.window);
        expectTheWindowFollowsTheHost (first, 0.9);
        closeWindow (first);
    }

    ClapTestHost second (linkedModule(), loopOptions (GetParam()));
    ASSERT_TRUE (second.create());
    openWindow (second, hostWindow.window);
    expectTheWindowFollowsTheHost (second, 0.2);
    expectPostedMessagesArrive (second);
    expectFlushAndStateWork (second);
    closeWindow (second);
}

TEST_P (ClapLayerWindow, TheSurvivorsWindowRefreshesWhenTheOtherIsDestroyed)
{
    const auto* displayName = testDisplay();

    if (displayName == nullptr)
        GTEST_SKIP() << "runs under Xvfb only";

    HostWindow hostWindow (displayName);
    ASSERT_NE (hostWindow.display, nullptr);

    std::optional<ClapTestHost> first;
    first.emplace (linkedModule(), loopOptions (GetParam()));
    ClapTestHost second (linkedModule(), loopOptions (GetParam()));
    ASSERT_TRUE (first->create());
    ASSERT_TRUE (second.create());
    openWindow (*first, hostWindow.window);
    openWindow (second, hostWindow.window);
    expectTheWindowFollowsTheHost (*first, 0.9);

    closeWindow (*first);
    first.reset();

    expectTheWindowFollowsTheHost (second, 0.2);
    expectPostedMessagesArrive (second);
    expectFlushAndStateWork (second);
    closeWindow (second);
}

INSTANTIATE_TEST_SUITE_P (Loops, ClapLayerWindow, testing::Values (true, false),
                          loopName);
} // namespace quillet::claptest
