// The main window's menus with a real processor and editor and no display: the links button,
// the settings panel opened and closed by the options action and by its own close, a menu
// action reaching the window, and the window size it sets.

#include "support/EditorFixture.h"
#include "support/MenuRender.h"
#include "support/MenuText.h"
#include "support/RecordingLauncher.h"

#include "editor/menus/SettingsMenu.h"
#include "gui/look/VornelLookAndFeel.h"

using namespace quillet::test;

TEST (PluginWindowMenus, SettingsPanelOpensClosesAndItsMenuActsOnTheWindow)
{
    EditorFixture f;
    auto& editor = f.openEditor();
    auto& window = editor.getWindow();

    ASSERT_EQ (window.getSettingsPanel(), nullptr);
    window.toggleSettingsPanel();
    auto* panel = window.getSettingsPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), &window);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 480, 460));
    EXPECT_EQ (window.getIndexOfChildComponent (panel), window.getNumChildComponents() - 1) << "above everything";

    // The panel's rows come from the window's menu, built afresh.
    EXPECT_TRUE (quillet::test::describeMenu (window.getSettingsMenu()).startsWith ("Global Settings["));

    // The options action closes an open panel; the panel's own close does too.
    window.toggleSettingsPanel();
    EXPECT_EQ (window.getSettingsPanel(), nullptr);
    window.toggleSettingsPanel();
    window.getSettingsPanel()->close();
    ASSERT_TRUE (pumpUntil ([&] { return window.getSettingsPanel() == nullptr; }));

    // Choosing 125% makes the editor 600 x 575 and stores the size.
    const auto menu = window.getSettingsMenu();
    const auto* item = quillet::test::findMenuItem (menu, { "Window Size", "125%" });
    ASSERT_NE (item, nullptr);
    item->action();
    EXPECT_EQ (editor.getWidth(), 600);
    EXPECT_EQ (editor.getHeight(), 575);
    EXPECT_EQ (f.processor->windowScale, 1.25);
    PluginPaths paths ("Quillet", "Corvane");
    EXPECT_EQ (paths.getProductDouble ("WindowSize", 0.0), 1.25);
}

TEST (PluginWindowMenus, LinksButtonLiesOverTheLogoAndName)
{
    EditorFixture f;
    auto& window = f.openEditor().getWindow();

    EXPECT_EQ (window.getLinksButton().getBounds(), juce::Rectangle<int> (0, 0, 185, 46));
    EXPECT_TRUE (window.getLinksButton().isVisible());
    EXPECT_TRUE (quillet::test::describeMenu (window.getLinksMenu()).contains ("Join our Discord server"));

    // The site's logo shows on the light menu, unlike the light copy the top bar draws.
    const auto rendered = quillet::test::renderMenu (window.getLinksMenu(), *f.processor->lookAndFeel, 1.0f);
    ASSERT_FALSE (rendered.iconAreas.empty());
    EXPECT_GT (quillet::test::countDarkPixels (rendered.image, rendered.iconAreas.front()), 25);
}

TEST (PluginWindowMenus, RandomizerMovesTheUnlockedEchoKnobsAndTheTickKeepsThem)
{
    EditorFixture f;
    auto& window = f.openEditor().getWindow();
    auto& p = *f.processor;

    window.setParameterLocked (*p.echoMix, true);
    const auto mix = p.echoMix->getValue();
    const auto time = p.echoTime->getValue();
    const auto pingPong = p.echoPingPong->getValue();

    HostRecorder log (p);
    window.randomizeUnlockedParameters();
    EXPECT_EQ (log.begins.count ("Echo Mix"), 0u);
    EXPECT_EQ (log.begins["Echo Time"], 1);
    EXPECT_TRUE (log.ungestured.empty());

    const auto randomTime = p.echoTime->getValue();
    EXPECT_NE (randomTime, time);
    window.timerCallback (QuilletPluginWindow::refreshTimer);
    EXPECT_EQ (p.echoTime->getValue(), randomTime) << "the refresh tick must not undo it";
    EXPECT_NEAR (window.getEchoKnob (0).getValue(), randomTime, 1.0e-6);
    EXPECT_EQ (p.echoMix->getValue(), mix);
    EXPECT_EQ (p.echoPingPong->getValue(), pingPong);
}
