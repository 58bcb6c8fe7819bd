// The settings side panel of the editor on a real display: every page change, into each submenu
// and back, reaches the screen whole through JUCE's own repaints, and closing the panel hands
// the keyboard focus to the options button. Runs under Xvfb only; without a display the tests skip.

#include "gui/GuiRenderHelpers.h"
#include "support/OnScreenEditor.h"

#include "editor/menus/SettingsMenu.h"

namespace
{
using quillet::test::ScreenReader;

class SettingsPanelDisplay : public quillet::test::OnScreenEditor
{
protected:
    vornel::SettingsSidePanel* panel() { return window.getSettingsPanel(); }

    void openPanel()
    {
        window.getOptionsButton().triggerClick();
        ASSERT_TRUE (quillet::test::pumpUntil ([&] { return panel() != nullptr && panel()->hasKeyboardFocus (true); }));
    }

    /** What the screen shows now against what it shows once the whole window is painted again. */
    void expectScreenIsWhole (const juce::String& page)
    {
        ASSERT_TRUE (screen->waitForScreen()) << page;
        const auto shown = screen->capture();
        guitest::saveRender (shown, "settings-panel-on-screen-" + page.toLowerCase().replaceCharacters (" >", "--"));

        editor.repaint();
        ASSERT_TRUE (screen->waitForScreen()) << page;
        const auto whole = screen->capture();

        // Where the edge of a partial repaint cuts through soft drawing, JUCE's renderer may round
        // a level or two apart from a full redraw; a stale page is tens of levels off.
        juce::Rectangle<int> where;
        const auto stale = quillet::test::countDifferences (shown, whole, 3, screen->getProbeArea(), &where);
        EXPECT_EQ (stale, 0) << page << ": " << stale << " pixels differ from a full redraw, within " << where.toString();
    }

    /** Enters every submenu of the current page in turn, its own submenus first, and comes back. */
    void visitSubmenus (const juce::StringArray& path)
    {
        juce::StringArray submenus;

        for (int i = 0; i < panel()->getNumRows(); ++i)
            if (panel()->getRow (i)->hasSubmenu)
                submenus.add (panel()->getRow (i)->getButtonText());

        for (const auto& name : submenus)
        {
            auto inner = path;
            inner.add (name);

            for (int i = 0; i < panel()->getNumRows(); ++i)
                if (panel()->getRow (i)->getButtonText() == name)
                    panel()->getRow (i)->triggerClick();

            ASSERT_TRUE (quillet::test::pumpUntil ([&] { return panel()->getPath() == inner; })) << name;
            expectScreenIsWhole (inner.joinIntoString (">"));

            visitSubmenus (inner);

            panel()->getBackButton().triggerClick();
            ASSERT_TRUE (quillet::test::pumpUntil ([&] { return panel()->getPath() == path; })) << name;
            expectScreenIsWhole (inner.joinIntoString (">") + " back");
        }
    }

};
} // namespace

TEST_F (SettingsPanelDisplay, everyPageChangeReachesTheScreenWhole)
{
    openPanel();
    expectScreenIsWhole ("top");

    const juce::StringArray topLevel { SettingsMenu::globalSettingsText, SettingsMenu::clipboardText,
                                       SettingsMenu::graphicsControlsText, SettingsMenu::windowSizeText };

    for (const auto& name : topLevel)
    {
        bool listed = false;

        for (int i = 0; i < panel()->getNumRows(); ++i)
            listed = listed || (panel()->getRow (i)->hasSubmenu && panel()->getRow (i)->getButtonText() == name);

        EXPECT_TRUE (listed) << name;
    }

    visitSubmenus ({});
}

TEST_F (SettingsPanelDisplay, closingHandsTheKeyboardFocusToTheOptionsButton)
{
    struct Case
    {
        const char* how;
        std::function<void (vornel::SettingsSidePanel&)> close;
    };

    const Case cases[] = {
        { "close button", [] (vornel::SettingsSidePanel& p) { p.getCloseButton().triggerClick(); } },
        { "escape", [] (vornel::SettingsSidePanel& p) { p.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "click beside the card", [] (vornel::SettingsSidePanel& p) { quillet::test::Mouse (p).click (60.0f, 200.0f); } },
        { "an item that closes the panel", [this] (vornel::SettingsSidePanel& p)
          {
              for (int i = 0; i < p.getNumRows(); ++i)
                  if (p.getRow (i)->getButtonText() == SettingsMenu::clipboardText)
                      p.getRow (i)->triggerClick();

              ASSERT_TRUE (quillet::test::pumpUntil ([&] { return panel() != nullptr && panel()->getPath().size() == 1; }));
              panel()->getRow (0)->triggerClick();   // copies the state: the panel closes first
          } },
    };

    auto& options = window.getOptionsButton();

    for (const auto& c : cases)
    {
        openPanel();
        ASSERT_FALSE (options.hasKeyboardFocus (false)) << c.how;

        c.close (*panel());
        ASSERT_TRUE (quillet::test::pumpUntil ([&] { return panel() == nullptr; })) << c.how;

        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &options) << c.how;
        EXPECT_TRUE (editor.getPeer()->isFocused()) << c.how;
    }
}
