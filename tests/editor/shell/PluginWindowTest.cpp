// The main window's bookkeeping: parameter locks, the control page, brightness/contrast and
// the OpenGL context, with a real processor and no display.

#include "support/EditorFixture.h"

#include "gui/look/BrightnessContrast.h"

using namespace quillet::test;

namespace
{
    /** Runs the message loop until the window's next refresh tick has run. */
    void waitForRefresh (QuilletProcessor& processor, QuilletPluginWindow& window)
    {
        // Both the lock text and the page are set on the processor side and reach the window only
        // on a refresh tick, so this waits for both to match; the ASSERT_TRUE ends only this
        // helper, not the calling test.
        ASSERT_TRUE (pumpUntil ([&] { return window.getLockTextCache() == processor.getLockedParameterText()
                                             && window.getCurrentPage() == processor.controlPage.load(); }));
    }
}

TEST (PluginWindow, lockAllNamesEveryParameterButTheBypassAndUnlockAllClears)
{
    EditorFixture f;
    auto& window = f.openEditor().getWindow();
    auto& p = *f.processor;

    // Every parameter whose 50-character name is not "DSPBypass" is locked, in the processor's
    // parameter order.
    window.actionListenerCallback ("LockParameterAll");

    juce::StringArray expected;
    for (auto* parameter : p.getParameters())
        if (parameter->getName (50) != "DSPBypass")
            expected.add (parameter->getName (50));

    // This pins how many parameters there are besides the bypass, so adding or removing one
    // changes the figure.
    ASSERT_EQ (expected.size(), 154);
    EXPECT_EQ (p.getLockedParameterNames(), expected);
    // The text form is the same names joined with "|", which is what the window caches and
    // compares.
    EXPECT_EQ (p.getLockedParameterText(), expected.joinIntoString ("|"));
    EXPECT_FALSE (window.isParameterLocked (*p.dspBypass));
    EXPECT_TRUE (window.isParameterLocked (*p.echoTime));
    // The action updates the cache itself, so no tick is needed for it to match.
    EXPECT_EQ (window.getLockTextCache(), p.getLockedParameterText()) << "shown at once";
    EXPECT_TRUE (window.isTapPatternLocked());

    // Only the exact action strings act; anything else leaves all 154 locks in place.
    window.actionListenerCallback ("somethingElse");
    EXPECT_EQ (p.getLockedParameterNames().size(), 154);

    window.actionListenerCallback ("unLockParameterAll");
    EXPECT_TRUE (p.getLockedParameterNames().isEmpty());
    EXPECT_TRUE (p.getLockedParameterText().isEmpty());
    EXPECT_FALSE (window.isTapCountLocked());
}

TEST (PluginWindow, oneLockUpdateJoinsTheListAndTheDisplayFollowsAtTheNextTick)
{
    EditorFixture f;
    auto& window = f.openEditor().getWindow();
    auto& p = *f.processor;

    window.setParameterLocked (*p.echoMix, true);
    window.setParameterLocked (*p.echoTapCount, true);
    // Locking an already locked parameter adds nothing, and the expected order below is not the
    // order of these calls.
    window.setParameterLocked (*p.echoMix, true);     // no second entry
    EXPECT_EQ (p.getLockedParameterNames(), juce::StringArray ({ "Echo Tap Count", "Echo Mix" }));

    // The update takes each control's own lock choice: the MIX knob's is what counts for "Echo Mix".
    window.actionListenerCallback ("LockParameterUpdate");
    // The update rebuilds the text from the controls: the MIX knob is still unlocked, so "Echo
    // Mix" drops out even though it was in the names.
    EXPECT_EQ (p.getLockedParameterText(), "Echo Tap Count");
    // Knob 5 is the MIX knob; once it is locked, the next update keeps "Echo Mix".
    window.getEchoKnob (5).setLocked (true);
    window.actionListenerCallback ("LockParameterUpdate");
    EXPECT_EQ (p.getLockedParameterText(), "Echo Tap Count|Echo Mix");
    EXPECT_TRUE (window.isTapCountLocked());
    waitForRefresh (p, window);

    // A restored state's locks show up at the next tick as well.
    p.setLockedParameterNames ({ "Echo Tone" });
    p.setLockedParameterText ("Echo Tone");
    waitForRefresh (p, window);
    EXPECT_TRUE (window.isParameterLocked (*p.echoTone));
    EXPECT_FALSE (window.isParameterLocked (*p.echoMix));
}

TEST (PluginWindow, thePatternLocksOnlyWithAllOfItsParameters)
{
    EditorFixture f;
    auto& window = f.openEditor().getWindow();
    auto& p = *f.processor;

    // Locking the pattern locks 130 names, from "Echo Tap Count" through "Echo Tap 64 Pan Flip".
    window.setTapPatternLocked (true);
    EXPECT_TRUE (window.isTapPatternLocked());
    EXPECT_EQ (p.getLockedParameterNames().size(), 130);
    EXPECT_EQ (p.getLockedParameterNames()[0], "Echo Tap Count");
    EXPECT_EQ (p.getLockedParameterNames()[129], "Echo Tap 64 Pan Flip");

    // 127 of the 128 per-tap parameters locked is not a locked pattern.
    window.setParameterLocked (*p.panFlips[40], false);
    EXPECT_FALSE (window.isTapPatternLocked());
    EXPECT_TRUE (window.isTapCountLocked());

    // Unlocking the pattern removes all 130 names, so nothing stays locked.
    window.setTapPatternLocked (false);
    EXPECT_TRUE (p.getLockedParameterNames().isEmpty());
    EXPECT_TRUE (p.getLockedParameterText().isEmpty());
}

TEST (PluginWindow, theControlPageIsClampedAndARestoredPageShowsAtTheNextTick)
{
    EditorFixture f;
    // Stored before the editor opens, so the window starts on page 2 without a tick.
    f.processor->controlPage.store (2);
    auto& window = f.openEditor().getWindow();
    EXPECT_EQ (window.getCurrentPage(), 2) << "opens on the stored page";

    struct Case { int asked, shown; };
    // Pages are clamped to 0..3 and the clamped value is written back: 7 shows 3, -2 shows 0.
    for (const auto c : { Case { 7, 3 }, Case { -2, 0 }, Case { 1, 1 } })
    {
        window.setControlPage (c.asked);
        EXPECT_EQ (window.getCurrentPage(), c.shown);
        EXPECT_EQ (f.processor->controlPage.load(), c.shown);
    }

    f.processor->controlPage.store (3);
    waitForRefresh (*f.processor, window);
    EXPECT_EQ (window.getCurrentPage(), 3);
}

// The effect is installed only while brightness or contrast differs from zero.
TEST (PluginWindow, brightnessAndContrastInstallTheEffectOnlyWhileTheyAreNotZero)
{
    EditorFixture f;
    f.processor->brightness = 0.2f;
    auto& window = f.openEditor().getWindow();

    const auto& effect = window.getBrightnessContrastEffect();
    EXPECT_EQ (window.getComponentEffect(), &effect);
    EXPECT_EQ (effect.getTable(), makeBrightnessContrastTable (0.2f, 0.0f));

    f.processor->brightness = 0.0f;
    window.updateBrightnessContrast();
    EXPECT_EQ (window.getComponentEffect(), nullptr);
    EXPECT_FALSE (effect.isActive());

    // NaN never compares equal to zero, so it keeps the effect installed.
    f.processor->contrast = std::numeric_limits<float>::quiet_NaN();
    window.updateBrightnessContrast();
    EXPECT_EQ (window.getComponentEffect(), &effect) << "a broken setting counts as set";
}

TEST (PluginWindow, acceleratedDrawingIsAttachedToTheEditorAndOnlyWhenAskedFor)
{
    for (const bool accelerate : { false, true })
    {
        EditorFixture f ({ 1.0, accelerate });
        auto& editor = f.openEditor();
        auto& context = editor.getWindow().getOpenGLContext();

        // The context targets the editor, not the window, and only when acceleration was
        // requested.
        EXPECT_EQ (context.getTargetComponent(), accelerate ? &editor : nullptr) << accelerate;
        EXPECT_FALSE (context.isAttached()) << "no display: nothing to draw on yet";
        // Closed on each pass so the next fixture starts without an open editor.
        f.closeEditor();
    }
}
