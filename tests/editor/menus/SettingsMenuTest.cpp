// The settings menu, walked without showing it: its shape, its ticks for the settings it reads,
// each action's effect on the processor and on the settings files, and the side panel's
// behaviour table.

#include <gtest/gtest.h>

#include "support/EditorFixture.h"
#include "support/MenuText.h"
#include "support/RecordingLauncher.h"
#include "support/TestHome.h"

#include "editor/menus/SettingsMenu.h"

using Behaviour = vornel::SettingsSidePanel::Behaviour;
using quillet::test::findMenuItem;
using quillet::test::tickedMenuTexts;

namespace
{
class SettingsMenuTest : public ::testing::Test
{
protected:
    // The maker folder is cleared before the processor is made, so settings files left by an
    // earlier test cannot feed this test's ticks.
    void SetUp() override
    {
        quillet::test::clearMakerFolder();
        processor = quillet::test::makeProcessor();

        // Each window action only appends a label to calls instead of touching a window, so a test
        // can check which action ran and with what argument. The notifications label carries the
        // shown state as 0 or 1.
        actions.toggleNotifications = [this] (bool wasOn) { calls.add ("notifications " + juce::String ((int) wasOn)); };
        actions.toggleSwapMouseButtons = [this] { calls.add ("swap"); };
        actions.toggleGuiAcceleration = [this] { calls.add ("gui"); };
        actions.setWindowScale = [this] (double scale) { calls.add ("scale " + juce::String (scale)); };
        actions.updateBrightnessContrast = [this] { calls.add ("update"); };
        actions.showAbout = [this] { calls.add ("about"); };
    }

    // The processor is released first, then the folder is cleared again, so files this test wrote
    // do not remain for the next one.
    void TearDown() override
    {
        processor.reset();
        quillet::test::clearMakerFolder();
    }

    // Each call builds a new menu from the processor's current fields, so ticks read after a
    // change reflect that change.
    juce::PopupMenu build() { return SettingsMenu::build (*processor, paths, actions); }

    /** Runs the action of the item at the path in a freshly built menu. */
    void run (const juce::StringArray& path)
    {
        // The menu is rebuilt here so the action runs against the current state, not a menu
        // captured earlier.
        const auto menu = build();
        const auto* item = findMenuItem (menu, path);
        // A fatal gtest assertion inside a helper ends only this helper, so the failure message
        // carries the joined path to show which item was missing or had no action.
        ASSERT_NE (item, nullptr) << path.joinIntoString (" > ");
        ASSERT_TRUE (item->action != nullptr) << path.joinIntoString (" > ");
        item->action();
    }

    static std::unique_ptr<juce::XmlElement> readFile (const juce::String& name)
    {
        // Parses the named file from the test settings folder; the parse gives null when the file
        // is absent or unreadable, which callers check or dereference.
        return juce::XmlDocument::parse (quillet::test::settingsFile (name));
    }

    std::unique_ptr<QuilletProcessor> processor;
    // Tests read processor settings back from Quillet.qzs and global switches from Corvane.qzs.
    PluginPaths paths { "Quillet", "Corvane" };
    SettingsMenu::WindowActions actions;
    juce::StringArray calls;
};

// Gives an item that has only its text, so getItemBehaviour is judged on the path and text alone.
juce::PopupMenu::Item itemNamed (const juce::String& text)
{
    juce::PopupMenu::Item item (text);
    return item;
}
} // namespace

// In the described string, brackets enclose a submenu, "-" is a separator and a trailing "*" marks
// a ticked row. The defaults tick Host Playback, clip Off, 0% for both graphics controls and 100%
// window size.
TEST_F (SettingsMenuTest, ShapeAndDefaultTicks)
{
    const auto menu = build();
    EXPECT_EQ (quillet::test::describeMenu (menu),
               "Global Settings[Clear Buffer[Off,Host Playback*,Host Reset,-,Bypass Button],Clip[Off*,Soft Clip,Hard Clip]],-,"
               "Clipboard[Copy Settings,Paste Settings],-,"
               "Notifications,Swap Mouse Buttons,-,GUI Acceleration,"
               "Graphics Controls[Brightness[-30%,-25%,-20%,-15%,-10%,-5%,0%*,+5%,+10%,+15%,+20%,+25%,+30%],"
               "Contrast[-30%,-25%,-20%,-15%,-10%,-5%,0%*,+5%,+10%,+15%,+20%,+25%,+30%],-,Reset],"
               "Window Size[75%,100%*,125%],-,Visit Website,About Quillet");

    // Every item carries its action and is selectable; the top submenu carries its icon.
    std::function<void (const juce::PopupMenu&)> walk = [&] (const juce::PopupMenu& m)
    {
        // Separators are skipped. A row with a submenu is descended into rather than checked for
        // an action and id, since only leaf rows are clicked.
        for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        {
            const auto& item = it.getItem();

            if (item.isSeparator)
                continue;

            EXPECT_TRUE (item.isEnabled) << item.text;

            if (item.subMenu != nullptr)
            {
                walk (*item.subMenu);
            }
            else
            {
                EXPECT_TRUE (item.action != nullptr) << item.text;
                EXPECT_NE (item.itemID, 0) << item.text;   // JUCE offers an item with id 0 for no click
            }
        }
    };
    walk (menu);
    EXPECT_NE (findMenuItem (menu, { "Global Settings" })->image, nullptr);
}

TEST_F (SettingsMenuTest, ClearBufferTicksAndChoices)
{
    // Ticks come straight from the three flags. Off is ticked only when all three are false, and
    // two flags on at once tick two rows.
    struct Case { bool start, reset, bypass; const char* ticked; };
    const Case cases[] = {
        { false, false, false, "Off" },
        { true, false, false, "Host Playback" },
        { false, true, true, "Host Reset,Bypass Button" },
        { true, true, false, "Host Playback,Host Reset" },   // hand-edited settings file
    };

    for (const auto& c : cases)
    {
        processor->clearOnStart = c.start;
        processor->clearOnReset = c.reset;
        processor->clearOnBypass = c.bypass;
        EXPECT_EQ (tickedMenuTexts (build(), { "Global Settings", "Clear Buffer" }), c.ticked);
    }

    struct Choice { const char* item; bool start, reset, bypass; };
    // The rows run in order on one processor, so each expected state follows from the one before.
    // From start=true, reset=true, bypass=false, Off clears all three and Host Reset sets reset
    // alone. Bypass Button then flips bypass while keeping reset. Host Playback swaps reset for
    // start and keeps bypass. A second Bypass Button turns bypass off again.
    const Choice choices[] = {
        { "Off", false, false, false },
        { "Host Reset", false, true, false },
        { "Bypass Button", false, true, true },     // independent of the three above it
        { "Host Playback", true, false, true },
        { "Bypass Button", true, false, false },
    };

    processor->clearOnStart = true;
    processor->clearOnReset = true;
    processor->clearOnBypass = false;

    for (const auto& c : choices)
    {
        run ({ "Global Settings", "Clear Buffer", c.item });
        EXPECT_EQ (processor->clearOnStart.load(), c.start) << c.item;
        EXPECT_EQ (processor->clearOnReset.load(), c.reset) << c.item;
        EXPECT_EQ (processor->clearOnBypass.load(), c.bypass) << c.item;

        // Every choice also rewrites all three keys in Quillet.qzs, so the file matches the
        // processor after each click.
        const auto file = readFile ("Quillet.qzs");
        ASSERT_NE (file, nullptr);
        EXPECT_EQ (file->getBoolAttribute ("ClearStart"), c.start) << c.item;
        EXPECT_EQ (file->getBoolAttribute ("ClearReset"), c.reset) << c.item;
        EXPECT_EQ (file->getBoolAttribute ("ClearBypass"), c.bypass) << c.item;
    }
}

TEST_F (SettingsMenuTest, ClipTicksAndChoices)
{
    // Soft Clip and Hard Clip each set their own flag and clear the other; Off clears both. The
    // single tick then names the item just run.
    struct Case { const char* item; bool soft, hard; };
    const Case cases[] = { { "Soft Clip", true, false }, { "Hard Clip", false, true }, { "Off", false, false } };

    for (const auto& c : cases)
    {
        run ({ "Global Settings", "Clip", c.item });
        EXPECT_EQ (processor->softClip.load(), c.soft);
        EXPECT_EQ (processor->hardClip.load(), c.hard);
        EXPECT_EQ (tickedMenuTexts (build(), { "Global Settings", "Clip" }), c.item);

        const auto file = readFile ("Quillet.qzs");
        EXPECT_EQ (file->getBoolAttribute ("SoftClip"), c.soft);
        EXPECT_EQ (file->getBoolAttribute ("HardClip"), c.hard);
    }

    // Both on (a hand-edited file) ticks both and not "Off".
    processor->softClip = processor->hardClip = true;
    EXPECT_EQ (tickedMenuTexts (build(), { "Global Settings", "Clip" }), "Soft Clip,Hard Clip");
}

TEST_F (SettingsMenuTest, BrightnessContrastAndReset)
{
    const juce::StringArray brightness { "Graphics Controls", "Brightness" };
    const juce::StringArray contrast { "Graphics Controls", "Contrast" };

    // The tick needs an exact step value: 0.12 matches none, so Brightness ticks nothing, while
    // -0.3 ticks -30%.
    processor->brightness = 0.12f;   // read from a settings file: no step matches
    processor->contrast = -0.3f;
    EXPECT_EQ (tickedMenuTexts (build(), brightness), "");
    EXPECT_EQ (tickedMenuTexts (build(), contrast), "-30%");

    // Choosing +25% stores 0.25 exactly, so the following build ticks that step and the file holds
    // the same number.
    run ({ "Graphics Controls", "Brightness", "+25%" });
    EXPECT_EQ (processor->brightness, 0.25f);
    EXPECT_EQ (tickedMenuTexts (build(), brightness), "+25%");
    EXPECT_NEAR (readFile ("Quillet.qzs")->getDoubleAttribute ("Brightness"), 0.25, 1.0e-6);

    run ({ "Graphics Controls", "Contrast", "-5%" });
    EXPECT_EQ (processor->contrast, -0.05f);
    EXPECT_NEAR (readFile ("Quillet.qzs")->getDoubleAttribute ("Contrast"), -0.05, 1.0e-6);

    // Reset zeroes both values. The fallback 9.0 makes a missing attribute fail here instead of
    // passing as 0.
    run ({ "Graphics Controls", "Reset" });
    EXPECT_EQ (processor->brightness, 0.0f);
    EXPECT_EQ (processor->contrast, 0.0f);
    const auto file = readFile ("Quillet.qzs");
    EXPECT_EQ (file->getDoubleAttribute ("Brightness", 9.0), 0.0);
    EXPECT_EQ (file->getDoubleAttribute ("Contrast", 9.0), 0.0);

    // Each of the three graphics actions calls updateBrightnessContrast exactly once.
    EXPECT_EQ (calls, juce::StringArray ({ "update", "update", "update" }));
}

TEST_F (SettingsMenuTest, WindowSizeTicksAndChoices)
{
    // The tick picks a band, not an exact match. Scales from 0.99 to 1.01 tick 100%, 0.989 and
    // below tick 75%, and 1.02 and above tick 125%, even far outside the steps, as 0.5 and 2.0
    // show.
    struct Case { double scale; const char* ticked; };
    const Case cases[] = {
        { 0.5, "75%" }, { 0.75, "75%" }, { 0.989, "75%" }, { 0.99, "100%" }, { 1.0, "100%" },
        { 1.01, "100%" }, { 1.02, "125%" }, { 1.25, "125%" }, { 2.0, "125%" },
    };

    for (const auto& c : cases)
    {
        processor->windowScale = c.scale;
        EXPECT_EQ (tickedMenuTexts (build(), { "Window Size" }), c.ticked) << c.scale;
    }

    // Each item passes its fraction to setWindowScale; juce::String prints 1.0 as "1", hence
    // "scale 1".
    run ({ "Window Size", "75%" });
    run ({ "Window Size", "100%" });
    run ({ "Window Size", "125%" });
    EXPECT_EQ (calls, juce::StringArray ({ "scale 0.75", "scale 1", "scale 1.25" }));
}

TEST_F (SettingsMenuTest, WindowSizeRowStatesTheScaleWhileItsTicksBracketIt)
{
    // The row's value is the submenu's shortcut text, which the side panel shows before any tick.
    struct Case { double scale; const char* value; const char* ticked; };
    // The value is the scale as a rounded percent: 0.8583 gives 85.83, shown as "86%", and 0.989
    // shows "99%". The tick still follows the bands of the test above, so both 0.86 and 0.989 tick
    // 75%.
    const Case cases[] = {
        { 0.5, "50%", "75%" }, { 0.75, "75%", "75%" }, { 0.86, "86%", "75%" }, { 0.8583, "86%", "75%" },
        { 0.989, "99%", "75%" }, { 1.0, "100%", "100%" }, { 1.01, "101%", "100%" }, { 1.25, "125%", "125%" },
        { 1.5, "150%", "125%" }, { 2.0, "200%", "125%" },
    };

    for (const auto& c : cases)
    {
        processor->windowScale = c.scale;
        const auto menu = build();
        const auto* row = findMenuItem (menu, { SettingsMenu::windowSizeText });
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->shortcutKeyDescription, c.value) << c.scale;
        EXPECT_EQ (tickedMenuTexts (menu, { SettingsMenu::windowSizeText }), c.ticked) << c.scale;
        EXPECT_TRUE (row->isEnabled);
        // The row itself has id 0, so clicking the row does nothing; only its submenu items act.
        EXPECT_EQ (row->itemID, 0);
    }

    // No other row carries a value of its own.
    std::function<void (const juce::PopupMenu&)> walk = [&] (const juce::PopupMenu& m)
    {
        for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        {
            const auto& item = it.getItem();
            // Shortcut text is present exactly when the row is the Window Size row.
            EXPECT_EQ (item.shortcutKeyDescription.isNotEmpty(), item.text == SettingsMenu::windowSizeText) << item.text;

            if (item.subMenu != nullptr)
                walk (*item.subMenu);
        }
    };
    walk (build());
}

TEST_F (SettingsMenuTest, GlobalTogglesTickFromTheSettingsAndWriteThem)
{
    // The notices item's tick is the stored switch; its action gets the value it showed.
    EXPECT_FALSE (findMenuItem (build(), { "Notifications" })->isTicked);   // the test processor turned notices off
    run ({ "Notifications" });
    // The recording action stores nothing, so the test stores the switch itself. Given the value
    // the item showed (false), storeNoticesSwitch writes the opposite, true, under the notices key
    // in Corvane.qzs.
    SettingsMenu::storeNoticesSwitch (paths, false);
    EXPECT_TRUE (readFile ("Corvane.qzs")->getBoolAttribute (PluginPaths::noticesKey));
    EXPECT_TRUE (findMenuItem (build(), { "Notifications" })->isTicked);
    run ({ "Notifications" });
    SettingsMenu::storeNoticesSwitch (paths, true);
    // The fallback true makes a missing key fail rather than read as off.
    EXPECT_FALSE (readFile ("Corvane.qzs")->getBoolAttribute (PluginPaths::noticesKey, true));
    EXPECT_EQ (calls, juce::StringArray ({ "notifications 0", "notifications 1" }));

    // Swap mouse buttons: ticked from the processor's flag, stored as QZ-LHMouse.
    EXPECT_FALSE (findMenuItem (build(), { "Swap Mouse Buttons" })->isTicked);
    // The toggle returns the new state and writes it to Corvane.qzs; the next build ticks from the
    // processor's flag.
    EXPECT_TRUE (SettingsMenu::toggleSwapMouseButtons (*processor, paths));
    EXPECT_TRUE (readFile ("Corvane.qzs")->getBoolAttribute ("QZ-LHMouse"));
    EXPECT_TRUE (findMenuItem (build(), { "Swap Mouse Buttons" })->isTicked);
    EXPECT_FALSE (SettingsMenu::toggleSwapMouseButtons (*processor, paths));
    EXPECT_FALSE (readFile ("Corvane.qzs")->getBoolAttribute ("QZ-LHMouse", true));

    // GUI acceleration: the build takes the flag from QZ-AccelerateGUI.
    processor->guiAcceleration = true;
    // Although the processor flag was set true, the build reads QZ-AccelerateGUI, which is absent,
    // and overwrites the flag with false.
    EXPECT_FALSE (findMenuItem (build(), { "GUI Acceleration" })->isTicked);
    EXPECT_FALSE (processor->guiAcceleration);
    EXPECT_TRUE (SettingsMenu::toggleGuiAcceleration (*processor, paths));
    EXPECT_TRUE (readFile ("Corvane.qzs")->getBoolAttribute ("QZ-AccelerateGUI"));
    EXPECT_TRUE (findMenuItem (build(), { "GUI Acceleration" })->isTicked);

    // The keys another writer left in the file survive these writes.
    PluginPaths other ("Quillet", "Corvane");
    other.loadGlobalSettings();
    other.setGlobalInt ("QZ-Other", 1);
    other.saveGlobalSettings();
    SettingsMenu::toggleSwapMouseButtons (*processor, paths);
    EXPECT_TRUE (readFile ("Corvane.qzs")->getBoolAttribute ("QZ-Other"));
}

TEST_F (SettingsMenuTest, WebsiteAndAboutItems)
{
    // While alive, the launcher records each address the code asks to open, so Visit Website must
    // request websiteAddress exactly once. About goes through the showAbout action instead.
    quillet::test::RecordingLauncher launcher;
    run ({ "Visit Website" });
    run ({ "About Quillet" });
    EXPECT_EQ (launcher.calls, juce::StringArray (SettingsMenu::websiteAddress));
    EXPECT_EQ (calls, juce::StringArray ("about"));
}

TEST (SettingsMenuBehaviour, FollowsTheTable)
{
    struct Case { juce::StringArray path; const char* text; Behaviour expected; };
    // The behaviour depends on the path's last element and the item's exact text. Every item under
    // Window Size is a choice, whatever its text. Reset under Graphics Controls keeps the panel
    // open. Rows that open submenus, and unknown or miscased texts, close the panel.
    const Case cases[] = {
        { {}, "Notifications", Behaviour::toggleSwitch },
        { {}, "Swap Mouse Buttons", Behaviour::toggleSwitch },
        { {}, "GUI Acceleration", Behaviour::toggleSwitch },
        { {}, "About Quillet", Behaviour::closePanel },
        { {}, "Visit Website", Behaviour::closePanel },
        { {}, "notifications", Behaviour::closePanel },                  // case-sensitive
        { { "Global Settings", "Clear Buffer" }, "Bypass Button", Behaviour::toggleSwitch },
        { { "Global Settings", "Clear Buffer" }, "Off", Behaviour::choice },
        { { "Global Settings", "Clear Buffer" }, "Host Reset", Behaviour::choice },
        { { "Global Settings", "Clip" }, "Soft Clip", Behaviour::choice },
        { { "Graphics Controls", "Brightness" }, "+5%", Behaviour::choice },
        { { "Graphics Controls", "Contrast" }, "0%", Behaviour::choice },
        { { "Window Size" }, "125%", Behaviour::choice },
        { { "Window Size" }, "anything", Behaviour::choice },
        { { "Graphics Controls" }, "Reset", Behaviour::stayOpen },
        { { "Graphics Controls" }, "Brightness", Behaviour::closePanel },
        { { "Global Settings" }, "Clear Buffer", Behaviour::closePanel },
        { { "Clipboard" }, "Copy Settings", Behaviour::closePanel },
        { { "Clear Buffer", "Elsewhere" }, "Bypass Button", Behaviour::closePanel },  // only the last element counts
    };

    for (const auto& c : cases)
        EXPECT_EQ (SettingsMenu::getItemBehaviour (c.path, itemNamed (c.text)), c.expected)
            << c.path.joinIntoString (" > ") << " : " << c.text;
}
