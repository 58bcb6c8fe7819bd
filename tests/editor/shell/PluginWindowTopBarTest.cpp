// The main window's top bar with a real processor: where each control sits, the bypass bound
// both ways, knob and toggle writes inside host gestures, and the preset bar loading files.

#include "support/EditorFixture.h"

#include "gui/look/VornelLookAndFeel.h"

using namespace quillet::test;

namespace
{
juce::File writePreset (QuilletProcessor& processor, const juce::String& name, float mix)
{
    const auto file = processor.paths.presetsFolder().getChildFile (name + ".qzp");
    processor.echoMix->setValueNotifyingHost (mix);
    EXPECT_TRUE (processor.savePresetFile (file.getFullPathName()).isEmpty());
    return file;
}
} // namespace

TEST (PluginWindowTopBar, everyControlSitsAtItsDesignBoundsWithItsTitle)
{
    EditorFixture f;
    auto& w = f.openEditor().getWindow();

    const struct
    {
        juce::Component& control;
        juce::Rectangle<int> bounds;
        const char* title;
    } cases[] = {
        { w.getLinksButton(),         { 0, 0, 185, 46 },    "Links" },
        { w.getPresetAreaBox(),       { 139, 9, 238, 29 },  "" },
        { w.getToolsAreaBox(),        { 379, 9, 92, 29 },   "" },
        { w.getUnreadBadge(),         { 396, 10, 11, 16 },  "" },
        { w.getPreviousButton(),      { 141, 10, 21, 12 },  "Prev Preset" },
        { w.getNextButton(),          { 141, 24, 21, 12 },  "Next Preset" },
        { w.getPresetSelector(),      { 162, 10, 118, 25 }, "Preset Box" },
        { w.getSaveButton(),          { 281, 10, 25, 25 },  "Save Preset" },
        { w.getDeleteButton(),        { 313, 10, 25, 25 },  "Delete Preset" },
        { w.getRandomizerButton(),    { 345, 10, 25, 25 },  "Randomizer" },
        { w.getNotificationsButton(), { 384, 13, 20, 20 },  "Notifications" },
        { w.getOptionsButton(),       { 414, 13, 20, 20 },  "Options" },
        { w.getBypassButton(),        { 444, 13, 20, 20 },  "Bypass" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        EXPECT_EQ (c.control.getParentComponent(), &w);
        EXPECT_TRUE (c.control.isVisible());
        EXPECT_EQ (c.control.getBounds(), c.bounds);
        EXPECT_EQ (c.control.getTitle(), juce::String (c.title));
    }

    // Later children lie above earlier ones: the preset bar over the links area, the bypass last.
    EXPECT_LT (w.getIndexOfChildComponent (&w.getLinksButton()), w.getIndexOfChildComponent (&w.getPreviousButton()));
    EXPECT_LT (w.getIndexOfChildComponent (&w.getOptionsButton()), w.getIndexOfChildComponent (&w.getBypassButton()));

    EXPECT_EQ (w.getOptionsButton().getName(), "moreButton");
    EXPECT_TRUE (w.getNotificationsButton().getClickingTogglesState());
    EXPECT_FALSE (w.getSaveButton().getClickingTogglesState());

    // A click on the logo or the name reaches the links button; the label takes none itself.
    EXPECT_EQ (w.getComponentAt (20, 20), &w.getLinksButton());
    EXPECT_EQ (w.getComponentAt (100, 20), &w.getLinksButton());
    EXPECT_EQ (w.getComponentAt (150, 15), &w.getPreviousButton());

    // The boxes and the badge let clicks through to what lies below them.
    EXPECT_EQ (w.getComponentAt (140, 30), &w.getLinksButton());
    EXPECT_EQ (w.getComponentAt (400, 20), &w.getNotificationsButton());

    for (auto* box : { &w.getPresetAreaBox(), &w.getToolsAreaBox() })
    {
        EXPECT_EQ (box->fillColour.getARGB(), 0xff232323u);
        EXPECT_EQ (box->outlineColour.getARGB(), 0xff0a0a0bu);
        EXPECT_EQ (box->lowerOutlineColour.getARGB(), 0xb2333535u);
    }

    // The overlays cover the window, hidden, above every control.
    for (auto* overlay : { static_cast<juce::Component*> (&w.getAboutWindow()),
                           static_cast<juce::Component*> (&w.getNotificationWindow()) })
    {
        EXPECT_EQ (overlay->getBounds(), w.getLocalBounds());
        EXPECT_FALSE (overlay->isVisible());
        EXPECT_GT (w.getIndexOfChildComponent (overlay), w.getIndexOfChildComponent (&w.getBypassButton()));
    }

    // Only the bypass is a parameter toggle here; nothing is faked in the knob list.
    EXPECT_EQ (w.getToggleList().getFirst(), &w.getBypassButton());
    EXPECT_EQ (w.getBypassButton().getParameter(), f.processor->dspBypass);
    EXPECT_EQ (w.getSaveButton().getParameter(), nullptr);
}

TEST (PluginWindowTopBar, theBypassAndTheNotificationsButtonFollowAtTheNextTickAndABypassClickIsOneGesture)
{
    EditorFixture f;
    auto& p = *f.processor;
    auto& window = f.openEditor().getWindow();
    auto& bypass = window.getBypassButton();
    HostRecorder log (p);

    // The notifications button shows whether its window is open.
    window.getNotificationWindow().setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return window.getNotificationsButton().getToggleState(); }));
    window.getNotificationWindow().setVisible (false);
    ASSERT_TRUE (pumpUntil ([&] { return ! window.getNotificationsButton().getToggleState(); }));

    // From the host side ("DSPBypass" is the effect's on switch, on by default).
    ASSERT_TRUE (bypass.getToggleState());
    setPlain (p.dspBypass, 0.0f);
    ASSERT_TRUE (pumpUntil ([&] { return ! bypass.getToggleState(); }));
    setPlain (p.dspBypass, 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return bypass.getToggleState(); }));

    // From the window: the toggle flips at the press, and each press is one gesture.
    for (const float expected : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (expected);
        log.clear();
        Mouse (bypass).click (10.0f, 10.0f);
        EXPECT_EQ (p.dspBypass->getValue(), expected);
        EXPECT_TRUE (log.gesturesWereExactly ({ "DSPBypass" }));
        EXPECT_EQ (log.writes["DSPBypass"], 1);
    }

    // A right click opens no lock menu and writes nothing; the bypass takes no part in locking.
    log.clear();
    Mouse (bypass).click (10.0f, 10.0f, quillet::test::right);
    EXPECT_TRUE (log.gesturesWereExactly ({}));
    EXPECT_FALSE (bypass.isLockEnabled());

    for (const auto* message : { "LockParameterAll", "unLockParameterAll" })
    {
        window.actionListenerCallback (message);
        EXPECT_TRUE (bypass.isLocked()) << message;
        EXPECT_FALSE (bypass.getLockIndicator().isVisible()) << message;
        EXPECT_FALSE (window.isParameterLocked (*p.dspBypass)) << message;
    }

    juce::ModifierKeys::currentModifiers = {};
}

TEST (PluginWindowTopBar, aKnobDragIsOneGestureAndUnboundControlsWriteNothing)
{
    EditorFixture f;
    auto& p = *f.processor;
    auto& window = f.openEditor().getWindow();
    HostRecorder log (p);

    juce::Component parent;
    parent.setSize (200, 200);
    vornel::VornelKnob knob;
    parent.addAndMakeVisible (knob);
    knob.configure (p.echoMix, makeKnobStyle (60, juce::Colour (0xff49a8d8), false, 0.0f, 0.0f), 20, 30);
    knob.finishSetup();
    knob.addListeners (&window, &window);
    knob.setKnobValue (0.5, juce::dontSendNotification);

    Mouse mouse (knob);
    mouse.press (30.0f, 30.0f);
    EXPECT_TRUE (log.isOpen ("Echo Mix"));
    mouse.drag (30.0f, 0.0f);
    mouse.drag (30.0f, -20.0f);
    mouse.release (30.0f, -20.0f);

    EXPECT_TRUE (log.gesturesWereExactly ({ "Echo Mix" }));
    EXPECT_GT (p.echoMix->getValue(), 0.5f);
    EXPECT_FLOAT_EQ (p.echoMix->getValue(), (float) knob.getValue());

    // A slider or button that is bound to nothing is ignored.
    log.clear();
    juce::Slider plain;
    window.sliderDragStarted (&plain);
    window.sliderValueChanged (&plain);
    window.sliderDragEnded (&plain);
    Mouse (window.getSaveButton()).click (5.0f, 5.0f);
    window.buttonClicked (&window.getNotificationsButton());
    EXPECT_TRUE (log.gesturesWereExactly ({}));
    EXPECT_TRUE (log.writes.empty());
}

TEST (PluginWindowTopBar, thePresetBarLoadsTheChosenFileAndStepsWithWrapAround)
{
    EditorFixture f;
    auto& p = *f.processor;
    const auto a = writePreset (p, "A first", 0.25f);
    const auto b = writePreset (p, "B second", 0.75f);
    const auto broken = p.paths.presetsFolder().getChildFile ("C broken.qzp");
    ASSERT_TRUE (broken.replaceWithText ("not a preset"));
    p.echoMix->setValueNotifyingHost (0.5f);

    auto& window = f.openEditor().getWindow();
    auto& selector = window.getPresetSelector();

    // A refused file still shows as chosen; the values stay what the processor holds.
    const struct
    {
        vornel::VornelButton& button;
        const juce::File& file;
        float mix;
    } steps[] = {
        { window.getNextButton(), a, 0.25f },
        { window.getNextButton(), b, 0.75f },
        { window.getNextButton(), broken, 0.75f },
        { window.getNextButton(), a, 0.25f },          // wraps
        { window.getPreviousButton(), broken, 0.25f }, // wraps back
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.file.getFileName());
        Mouse (s.button).click (5.0f, 5.0f);
        ASSERT_TRUE (pumpUntil ([&] { return p.getCurrentPresetName() == s.file.getFullPathName(); }))
            << p.getCurrentPresetName();
        EXPECT_EQ (selector.getShownName(), s.file.getFileNameWithoutExtension());
        EXPECT_FLOAT_EQ (p.echoMix->getValue(), s.mix);
    }

    juce::ModifierKeys::currentModifiers = {};
}

TEST (PluginWindowTopBar, theOptionsButtonOpensAndClosesTheSidePanelAndTheRandomizerMovesTheUnlockedKnobs)
{
    EditorFixture f;
    auto& p = *f.processor;
    auto& window = f.openEditor().getWindow();

    Mouse (window.getOptionsButton()).click (5.0f, 5.0f);
    ASSERT_NE (window.getSettingsPanel(), nullptr);
    Mouse (window.getOptionsButton()).click (5.0f, 5.0f);
    EXPECT_EQ (window.getSettingsPanel(), nullptr);

    // A lock chosen in MIX's menu: its flag first, then the message.
    window.getEchoKnob (5).setLocked (true);
    window.actionListenerCallback ("LockParameterUpdate");
    ASSERT_TRUE (window.isParameterLocked (*p.echoMix));
    const auto mixBefore = p.echoMix->getValue();

    HostRecorder log (p);
    Mouse (window.getRandomizerButton()).click (5.0f, 5.0f);
    EXPECT_FALSE (log.writes.empty());
    EXPECT_TRUE (log.ungestured.empty()) << HostRecorder::describe (log.ungestured);
    EXPECT_EQ (log.writes.count ("Echo Mix"), 0u);
    EXPECT_EQ (p.echoMix->getValue(), mixBefore);

    juce::ModifierKeys::currentModifiers = {};
}
