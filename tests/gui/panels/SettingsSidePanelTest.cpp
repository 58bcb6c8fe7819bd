// The settings side panel over synthetic menus: card and row geometry, scrolling, submenu pages
// and back, the four behaviours (closing before the action included), one action for a double
// click, the keys, and reference renders of a top page and a submenu page. The owner is a
// headless desktop window, so focus and showing work without a display.

#include <gtest/gtest.h>

#include "gui/GuiRenderHelpers.h"
#include "support/HeadlessPeer.h"
#include "support/MessagePump.h"
#include "support/Mouse.h"

#include "gui/look/VornelLookAndFeel.h"
#include "gui/panels/SettingsSidePanel.h"

using Behaviour = vornel::SettingsSidePanel::Behaviour;
using quillet::test::drainMessages;

namespace
{
class SidePanel : public ::testing::Test
{
public:
    void SetUp() override
    {
        window.setLookAndFeel (&lf);
        open();
    }

    void TearDown() override
    {
        panel.reset();
        window.setLookAndFeel (nullptr);
    }

    /** Two groups: switches and a plain row, then a submenu of choices and a closing item. */
    juce::PopupMenu settingsMenu()
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Clear on start", true, clearOnStart);
        menu.addItem (2, "Soft clip", false, false);
        menu.addItem (3, "Reset counters");
        menu.addSeparator();

        juce::PopupMenu sizes;

        for (int i = 0; i < 3; ++i)
            sizes.addItem (10 + i, juce::String (50 + 50 * i) + "%", true, size == i);

        if (! hideSizes)
            menu.addSubMenu ("Window size", sizes);

        juce::PopupMenu::Item manual ("Open the manual");
        manual.itemID = 20;
        manual.action = [this] { actionSawPanel.push_back (panel != nullptr); };
        menu.addItem (manual);

        for (int i = 0; i < extraRows; ++i)
            menu.addItem (100 + i, "Extra " + juce::String (i + 1));

        if (extraRows > 0)
        {
            juce::PopupMenu deep;
            deep.addItem (200, "Deep item");
            menu.addSubMenu ("Deep", deep);
        }

        return menu;
    }

    Behaviour behaviourOf (const juce::PopupMenu::Item& item) const
    {
        if (item.itemID == 1 || item.itemID == 2)
            return Behaviour::toggleSwitch;
        if (item.itemID >= 10 && item.itemID < 13)
            return Behaviour::choice;
        if (item.itemID == 20 || item.itemID == 200)
            return Behaviour::closePanel;
        return Behaviour::stayOpen;
    }

    void open()
    {
        panel = std::make_unique<vornel::SettingsSidePanel> (
            [this] { return settingsMenu(); },
            [this] (const juce::StringArray& path, const juce::PopupMenu::Item& item)
            {
                paths.add (path.joinIntoString (">"));
                return behaviourOf (item);
            },
            [this] (int id)
            {
                ids.push_back (id);
                if (id == 1)
                    clearOnStart = ! clearOnStart;
                if (id >= 10 && id < 13)
                    size = id - 10;
            },
            [this] { panel.reset(); });

        panel->attachTo (window);
    }

    vornel::SettingsSidePanel::Row& row (const juce::String& text) const
    {
        for (int i = 0; i < panel->getNumRows(); ++i)
            if (panel->getRow (i)->getButtonText() == text)
                return *panel->getRow (i);

        ADD_FAILURE() << "no row " << text;
        return *panel->getRow (0);
    }

    static void click (juce::Component& c, juce::Point<float> at = { 5.0f, 5.0f })
    {
        quillet::test::Mouse (c).click (at);
    }

    bool press (int keyCode, int modifiers = 0) const
    {
        return panel->keyPressed (juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), 0));
    }

    juce::Component* focused() const { return juce::Component::getCurrentlyFocusedComponent(); }

    vornel::VornelLookAndFeel lf;
    quillet::test::HeadlessWindow window { 480, 460 };
    std::unique_ptr<vornel::SettingsSidePanel> panel;

    bool clearOnStart = false;
    int size = 1;
    int extraRows = 0;
    bool hideSizes = false;
    std::vector<int> ids;
    std::vector<bool> actionSawPanel;
    juce::StringArray paths;
};
} // namespace

TEST_F (SidePanel, cardHugsTheRightEdgeAndShrinksToItsRows)
{
    struct Case { int extra; int cardHeight; int contentHeight; bool scrolls; };
    const Case cases[] = {
        { -1, 3 * 38 + 68, 3 * 38, false },       // one group of three
        { 0, 5 * 38 + 8 + 68, 5 * 38 + 8, false }, // two groups
        { 12, 440, 18 * 38 + 8, true },            // more than fit
    };

    for (const auto& c : cases)
    {
        panel.reset();
        extraRows = juce::jmax (0, c.extra);
        open();

        if (c.extra < 0) // only the first group: a top level of three rows
        {
            panel.reset();
            panel = std::make_unique<vornel::SettingsSidePanel> (
                [] { juce::PopupMenu m; m.addItem (1, "A"); m.addItem (2, "B"); m.addItem (3, "C"); return m; },
                [] (const juce::StringArray&, const juce::PopupMenu::Item&) { return Behaviour::stayOpen; },
                nullptr, [this] { panel.reset(); });
            panel->attachTo (window);
        }

        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 480, 460));
        EXPECT_EQ (panel->getCard(), juce::Rectangle<int> (145, 10, 325, c.cardHeight)) << c.extra;
        EXPECT_EQ (panel->getContentHeight(), c.contentHeight);
        EXPECT_EQ (panel->getCloseButton().getBounds(), juce::Rectangle<int> (145 + 325 - 46, 22, 32, 32));
        EXPECT_FALSE (panel->getBackButton().isVisible());

        auto& viewport = panel->getViewport();
        EXPECT_EQ (viewport.getBounds(), juce::Rectangle<int> (157, 66, 301, c.cardHeight - 68));
        EXPECT_EQ (viewport.getVerticalScrollBar().isVisible(), c.scrolls);
        EXPECT_EQ (viewport.getScrollBarThickness(), 5);
        EXPECT_EQ (panel->getRow (0)->getWidth(), c.scrolls ? 293 : 301);
    }

    // Two groups: the second starts a gap lower with rounded top corners; the first ends above it.
    EXPECT_EQ (row ("Reset counters").getBounds(), juce::Rectangle<int> (0, 76, 293, 38));
    EXPECT_TRUE (row ("Reset counters").lastInGroup);
    EXPECT_EQ (row ("Window size").getY(), 3 * 38 + 8);
    EXPECT_TRUE (row ("Window size").firstInGroup);
    EXPECT_FALSE (row ("Open the manual").firstInGroup);
    EXPECT_EQ (row ("Window size").valueText, "100%");
    EXPECT_FALSE (row ("Soft clip").isEnabled());
}

TEST_F (SidePanel, followsItsOwnersSize)
{
    window.setSize (300, 200);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 300, 200));
    EXPECT_EQ (panel->getCard(), juce::Rectangle<int> (10, 10, 280, 180));
    EXPECT_TRUE (panel->getViewport().getVerticalScrollBar().isVisible());
}

TEST_F (SidePanel, submenuPageAndBackRestoreScrollAndFocus)
{
    panel.reset();
    extraRows = 12;
    open();

    auto& viewport = panel->getViewport();
    viewport.setViewPosition (0, 150);
    ASSERT_EQ (viewport.getViewPositionY(), 150);

    click (row ("Window size"));
    drainMessages();

    EXPECT_EQ (panel->getPath(), juce::StringArray ("Window size"));
    EXPECT_TRUE (panel->getBackButton().isVisible());
    EXPECT_EQ (viewport.getViewPositionY(), 0);
    EXPECT_EQ (panel->getNumRows(), 3);
    EXPECT_EQ (focused(), &panel->getBackButton());
    EXPECT_TRUE (paths.contains ("Window size")) << "the behaviour is asked with the page's path";

    EXPECT_FALSE (press (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (press (juce::KeyPress::leftKey));
    drainMessages();

    EXPECT_TRUE (panel->getPath().isEmpty());
    EXPECT_FALSE (panel->getBackButton().isVisible());
    EXPECT_EQ (viewport.getViewPositionY(), 150);
    EXPECT_EQ (focused(), &row ("Window size"));

    // Left on the top page is not consumed; the back button does nothing there.
    EXPECT_FALSE (press (juce::KeyPress::leftKey));
    panel->goBack();
    drainMessages();
    EXPECT_TRUE (panel->getPath().isEmpty());
}

TEST_F (SidePanel, pathSurvivesRebuildsAndFallsBackWhenTheSubmenuIsGone)
{
    click (row ("Window size"));
    drainMessages();
    panel->rebuild ({});
    EXPECT_EQ (panel->getPath(), juce::StringArray ("Window size"));

    extraRows = 1; // the menu changes but keeps the submenu
    panel->rebuild ({});
    EXPECT_EQ (panel->getNumRows(), 3);

    hideSizes = true; // the submenu is gone: back to the top level
    panel->rebuild ({});
    EXPECT_TRUE (panel->getPath().isEmpty());
    EXPECT_FALSE (panel->getBackButton().isVisible());
    EXPECT_EQ (panel->getNumRows(), 6); // four of the two groups, one extra row and "Deep"
}

TEST_F (SidePanel, behavioursRunTheItemAndRefreshOrClose)
{
    // A switch: the item runs, the panel stays and the rebuilt row shows the new tick.
    click (row ("Clear on start"));
    drainMessages();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (ids, std::vector<int> ({ 1 }));
    EXPECT_TRUE (clearOnStart);
    EXPECT_TRUE (row ("Clear on start").ticked);
    EXPECT_EQ (row ("Clear on start").behaviour, Behaviour::toggleSwitch);

    // A disabled row does nothing.
    click (row ("Soft clip"));
    drainMessages();
    EXPECT_EQ (ids.size(), 1u);

    // A plain stay-open row.
    click (row ("Reset counters"));
    drainMessages();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (ids.back(), 3);

    // A choice on a submenu page: the page stays and ticks the new choice.
    click (row ("Window size"));
    drainMessages();
    click (row ("150%"));
    drainMessages();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (ids.back(), 12);
    EXPECT_EQ (panel->getPath(), juce::StringArray ("Window size"));
    EXPECT_TRUE (row ("150%").ticked);
    EXPECT_FALSE (row ("100%").ticked);
    EXPECT_EQ (focused(), &row ("150%"));

    // Closing: the panel is gone before the item's own action runs, and nothing touches it after.
    panel->goBack();
    drainMessages();
    click (row ("Open the manual"));
    drainMessages();
    EXPECT_EQ (panel, nullptr);
    EXPECT_EQ (actionSawPanel, std::vector<bool> ({ false }));
    EXPECT_EQ (ids.back(), 12) << "an item with an action does not reach the id callback";
}

TEST_F (SidePanel, closingItemWithoutActionReachesTheIdCallbackAfterClosing)
{
    panel.reset();
    extraRows = 1;
    open();

    click (row ("Deep"));
    drainMessages();
    click (row ("Deep item"));
    drainMessages();

    EXPECT_EQ (panel, nullptr);
    EXPECT_EQ (ids, std::vector<int> ({ 200 }));
}

TEST_F (SidePanel, twoClicksBeforeTheLoopRunsGiveOneAction)
{
    click (row ("Reset counters"));
    click (row ("Reset counters"));
    drainMessages();
    EXPECT_EQ (ids, std::vector<int> ({ 3 }));

    // A closing row clicked twice: one action, and the second click finds no panel.
    click (row ("Open the manual"));
    click (row ("Open the manual"));
    drainMessages();
    EXPECT_EQ (actionSawPanel.size(), 1u);
}

TEST_F (SidePanel, closeButtonEscapeAndClicksOutsideTheCardClose)
{
    struct Case { const char* what; std::function<bool (SidePanel&)> act; bool closes; };
    const Case cases[] = {
        { "close button", [] (SidePanel& t) { click (t.panel->getCloseButton()); return true; }, true },
        { "escape", [] (SidePanel& t) { return t.press (juce::KeyPress::escapeKey); }, true },
        { "shift escape", [] (SidePanel& t) { return ! t.press (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier); }, false },
        { "ctrl escape", [] (SidePanel& t) { return ! t.press (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier); }, false },
        { "outside the card", [] (SidePanel& t) { click (*t.panel, { 60.0f, 100.0f }); return true; }, true },
        { "on the card", [] (SidePanel& t) { click (*t.panel, { 300.0f, 30.0f }); return true; }, false },
        { "other key", [] (SidePanel& t) { return ! t.press ('a'); }, false },
    };

    for (const auto& c : cases)
    {
        if (panel == nullptr)
            open();

        EXPECT_TRUE (c.act (*this)) << c.what;
        EXPECT_NE (panel, nullptr) << c.what << ": closing waits for the message loop";
        drainMessages();
        EXPECT_EQ (panel == nullptr, c.closes) << c.what;
    }
}

TEST_F (SidePanel, tabAndArrowsMoveTheKeyboardFocusWithWrapAround)
{
    // Entries on the top page: close button, then the enabled rows (Soft clip is disabled).
    auto& close = panel->getCloseButton();
    std::vector<juce::Component*> order { &close, &row ("Clear on start"), &row ("Reset counters"),
                                          &row ("Window size"), &row ("Open the manual") };

    EXPECT_TRUE (press (juce::KeyPress::upKey)); // nothing focused: backwards starts at the last
    EXPECT_EQ (focused(), order.back());

    struct Step { int key; int mods; size_t expected; };
    const Step steps[] = {
        { juce::KeyPress::tabKey, 0, 0 },  // wraps forwards
        { juce::KeyPress::downKey, 0, 1 },
        { juce::KeyPress::tabKey, 0, 2 },
        { juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 1 },
        { juce::KeyPress::upKey, 0, 0 },
        { juce::KeyPress::upKey, 0, 4 },   // wraps backwards
    };

    for (const auto& s : steps)
    {
        EXPECT_TRUE (press (s.key, s.mods));
        EXPECT_EQ (focused(), order[s.expected]) << s.expected;
        EXPECT_TRUE (dynamic_cast<vornel::SettingsSidePanel::PanelButton*> (focused())->showsKeyboardFocus());
    }

    // A mouse press hands the highlight back to the mouse.
    auto* last = dynamic_cast<vornel::SettingsSidePanel::PanelButton*> (focused());
    click (row ("Reset counters"));
    EXPECT_FALSE (last->keyboardFocus);
    drainMessages();
}

TEST_F (SidePanel, focusedRowBelowTheViewScrollsIntoView)
{
    panel.reset();
    extraRows = 12;
    open();

    auto& viewport = panel->getViewport();
    const auto& last = row ("Deep");
    ASSERT_GT (last.getBottom(), viewport.getViewHeight());

    press (juce::KeyPress::upKey);
    EXPECT_EQ (focused(), &last);
    EXPECT_EQ (viewport.getViewPositionY(), last.getBottom() - viewport.getViewHeight());

    press (juce::KeyPress::tabKey); // to the close button, then the first row: scrolls back up
    press (juce::KeyPress::tabKey);
    EXPECT_EQ (viewport.getViewPositionY(), 0);
}

TEST_F (SidePanel, rendersTopPageAndSubmenuPage)
{
    clearOnStart = true;
    panel.reset();
    open();
    press (juce::KeyPress::tabKey);
    press (juce::KeyPress::tabKey); // keyboard focus on the first row

    const auto top = guitest::renderComponent (window, 1.0f, juce::Colour (0xff6a6a70));
    EXPECT_TRUE (guitest::matchesReference (top, "SettingsSidePanelTop"));

    // The card's own colour inside it, the dimming outside, the switch on in the accent colour.
    EXPECT_TRUE (guitest::near (top.getPixelAt (20, 200), 0xff1d1d1f, 3)) << guitest::hex (top.getPixelAt (20, 200));
    const auto onSwitch = row ("Clear on start").getScreenBounds().getRight() - 20;
    EXPECT_TRUE (guitest::near (top.getPixelAt (onSwitch - 25, 66 + 19), 0xff5ab0ca, 12)) << guitest::hex (top.getPixelAt (onSwitch - 25, 85));

    click (row ("Window size"));
    drainMessages();
    const auto sub = guitest::renderComponent (window, 1.0f, juce::Colour (0xff6a6a70));
    EXPECT_TRUE (guitest::matchesReference (sub, "SettingsSidePanelSubmenu"));
}
