// The main window's menus with a real processor and editor and no display: the links button,
// the settings panel opened and closed by the options action and by its own close, a menu
// action reaching the window, and the window size it sets.

#include "support/EditorFixture.h"
#include "gui/GuiRenderHelpers.h"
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

TEST (PluginWindowMenus, WindowSizeRowStatesTheSizeTheWindowHas)
{
    // Stored sizes the three items do not name, and a size left by the grip (413 wide: 86 %).
    struct Case { double stored; int gripWidth; const char* shown; };
    const Case cases[] = {
        { 2.0, 0, "200%" }, { 0.5, 0, "50%" }, { 0.75, 0, "75%" }, { 1.0, 0, "100%" }, { 1.25, 0, "125%" },
        { 1.0, 413, "86%" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        EditorFixture f ({ c.stored });
        auto& editor = f.openEditor();
        auto& window = editor.getWindow();

        if (c.gripWidth > 0)
            editor.setSize (c.gripWidth, juce::roundToInt (c.gripWidth / QuilletEditor::aspectRatio));

        window.toggleSettingsPanel();
        auto* panel = window.getSettingsPanel();
        ASSERT_NE (panel, nullptr);

        const vornel::SettingsSidePanel::Row* row = nullptr;

        for (int i = 0; i < panel->getNumRows(); ++i)
            if (panel->getRow (i)->getButtonText() == SettingsMenu::windowSizeText)
                row = panel->getRow (i);

        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->valueText, c.shown);
        EXPECT_EQ (row->getDescription(), c.shown);

        guitest::saveRender (guitest::renderComponent (editor, 1.0f),
                             "settings-panel-window-size-" + juce::String (c.shown).dropLastCharacters (1));
    }
}

TEST (PluginWindowMenus, WindowSizeRowFollowsTheGripWhileThePanelIsOpen)
{
    EditorFixture f;
    auto& editor = f.openEditor();
    auto& window = editor.getWindow();
    window.toggleSettingsPanel();

    const auto valueShown = [&window]
    {
        auto* panel = window.getSettingsPanel();

        for (int i = 0; panel != nullptr && i < panel->getNumRows(); ++i)
            if (panel->getRow (i)->getButtonText() == SettingsMenu::windowSizeText)
                return panel->getRow (i)->valueText;

        return juce::String ("(no row)");
    };

    ASSERT_EQ (valueShown(), "100%");

    for (const auto& [width, shown] : { std::pair (413, "86%"), std::pair (720, "150%"), std::pair (960, "200%") })
    {
        editor.setSize (width, juce::roundToInt (width / QuilletEditor::aspectRatio));
        EXPECT_EQ (valueShown(), shown) << width;
    }

    // Inside a submenu page the rows stay as they are; the top page states the size on return.
    auto* panel = window.getSettingsPanel();
    const auto before = panel->getNumRows();
    panel->getRow (0)->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return panel->getPath().size() == 1; }));
    editor.setSize (413, 395);
    EXPECT_EQ (panel->getPath().size(), 1);
    panel->goBack();
    ASSERT_TRUE (pumpUntil ([&] { return panel->getPath().isEmpty(); }));
    EXPECT_EQ (panel->getNumRows(), before);
    EXPECT_EQ (valueShown(), "86%");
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
