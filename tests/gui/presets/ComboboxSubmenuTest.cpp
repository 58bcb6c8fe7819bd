// The preset selector over preset trees built in the test's temporary presets folder: the menu's
// shape, ids and names, stepping with its change messages, setPreset, revealing and the deferred
// rebuild. Menus are walked, never opened: no display is needed.

#include <gtest/gtest.h>

#include "gui/GuiRenderHelpers.h"
#include "support/MenuText.h"
#include "support/MessagePump.h"
#include "support/TestHome.h"

#include "gui/look/VornelLookAndFeel.h"
#include "gui/presets/ComboboxSubmenu.h"
#include "platform/ExternalLauncher.h"
#include "settings/PluginPaths.h"

#include <unistd.h>

using quillet::test::drainMessages;
using quillet::test::pumpUntil;

namespace
{
/** The menu as text: items "name:id" (with "*" when ticked), submenus "name[...]", separators "-". */
juce::String describe (const juce::PopupMenu& menu)
{
    return quillet::test::describeMenu (menu, quillet::test::MenuDetail::ids);
}

// Counts broadcasts from the selector; the tests drain the message queue before reading the count,
// so messages the loop delivers later are included.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

class PresetSelector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing the test's folder first means every test starts with no presets, and the
        // listener is added here so each change the selector sends is counted.
        quillet::test::clearMakerFolder();
        root = PluginPaths ("Quillet", "Corvane").presetsFolder();
        selector.addChangeListener (&changes);
    }

    void TearDown() override
    {
        // The counter is declared after the selector and so is destroyed before it, which is why
        // it must be removed here; resetting the runner keeps later code away from this test's
        // capture.
        selector.removeChangeListener (&changes);
        vornel::ExternalLauncher::setRunnerForTesting ({});
        quillet::test::clearMakerFolder();
    }

    // Writes a minimal settings document under the presets folder, creating any missing parent
    // folders, and returns the file.
    juce::File preset (const juce::String& relativePath) const
    {
        const auto file = root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<Quillet_SETTINGS/>");
        return file;
    }

    void link (const juce::String& relativePath, const juce::String& target) const
    {
        const auto file = root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        ASSERT_EQ (::symlink (target.toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
    }

    void abcd()
    {
        for (auto name : { "A", "B", "C", "D" })
            preset (juce::String (name) + ".qzp");
    }

    juce::File root;
    vornel::ComboboxSubmenu selector;
    ChangeCounter changes;
};
} // namespace

TEST_F (PresetSelector, menuListsFoldersFirstInNaturalOrderWithIdsDepthFirst)
{
    preset ("Factory/A.qzp");
    preset ("Factory/B.qzp");
    preset ("User/C.qzp");
    preset ("D.qzp");
    EXPECT_TRUE (root.getChildFile ("Empty").createDirectory());
    preset ("Factory/Bass/X.qzp");
    preset (".hidden/H.qzp");
    preset ("v1.2/Big.Room.qzp");
    preset ("Preset 10.qzp");
    preset ("preset 2.qzp");
    preset ("Preset 1.qzp");
    preset (".qzp");
    root.getChildFile ("notes.txt").replaceWithText ("not a preset");
    link ("User/Loop", "..");           // back to the root
    link ("User/Self", ".");            // to itself
    link ("User/Shared", "../Factory"); // a folder elsewhere, listed under its own name

    selector.setPreset ("(Init)", false);

    // Folders come before files, each group in natural case-insensitive order, and ids are given
    // depth first, so X in Factory/Bass gets 2 before A gets 3. The two looping links and the text
    // file are left out, the link to Factory appears under the target's name with fresh ids 5 to
    // 7, and the file made of only the extension shows an empty name.
    EXPECT_EQ (describe (selector.getPresetMenu()),
               ".hidden[H:1],Empty[],Factory[Bass[X:2],A:3,B:4],User[Factory[Bass[X:5],A:6,B:7],C:8],"
               "v1.2[Big.Room:9],:10,D:11,Preset 1:12,preset 2:13,Preset 10:14,-,Open presets folder:99999");

    // Ids 3 and 6 both give the path inside Factory, so an item reached through the link reports
    // its target's path, not one through User.
    const std::pair<int, juce::String> paths[] = {
        { 1, ".hidden/H.qzp" }, { 3, "Factory/A.qzp" }, { 6, "Factory/A.qzp" },
        { 8, "User/C.qzp" },    { 9, "v1.2/Big.Room.qzp" }, { 14, "Preset 10.qzp" },
    };

    for (const auto& [id, relative] : paths)
    {
        selector.selectItem (id);
        EXPECT_EQ (selector.getCurrentPresetPath(), root.getChildFile (relative).getFullPathName()) << id;
    }

    selector.selectItem (9);
    EXPECT_EQ (selector.getShownName(), "Big.Room");
}

TEST_F (PresetSelector, missingPresetsFolderGivesOnlyTheRevealItem)
{
    root.deleteRecursively();
    selector.rebuildMenu (false);
    // JUCE adds no separator at the top of an empty menu.
    EXPECT_EQ (describe (selector.getPresetMenu()), "Open presets folder:99999");

    // Stepping with nothing listed selects nothing and announces nothing.
    selector.selectNext();
    selector.selectPrevious();
    drainMessages();
    // Zero changes and an empty path: stepping over an empty list does nothing in either
    // direction.
    EXPECT_EQ (changes.count, 0);
    EXPECT_EQ (selector.getCurrentPresetPath(), "");
}

TEST_F (PresetSelector, displayNamesAndFileOrder)
{
    const std::pair<const char*, const char*> names[] = {
        { "/p/Big Room.qzp", "Big Room" }, { "/p/Big.Room.qzp", "Big.Room" }, { "/p/.qzp", "" },
        { "/p/NoDot", "NoDot" },           { "/p.d/NoDot", "NoDot" },          { "(Init)", "(Init)" },
        { "Plain.qzp", "Plain" },
    };

    // The shown name is what follows the last slash, minus its last extension. A dot in a folder
    // name is ignored, a bare extension leaves an empty name, and a string with neither passes
    // through unchanged.
    for (const auto& [path, shown] : names)
        EXPECT_EQ (vornel::ComboboxSubmenu::getDisplayName (path), shown) << path;

    // Only the file names are compared, so the folders, ordered the other way, don't matter;
    // numbers compare by value (2 before 10), and letters ignore case, so abc equals ABC.
    EXPECT_LT (vornel::ComboboxSubmenu::comparePresetFileNames ("/z/Preset 2.qzp", "/a/Preset 10.qzp"), 0);
    EXPECT_LT (vornel::ComboboxSubmenu::comparePresetFileNames ("/z/Preset 1.qzp", "/a/preset 2.qzp"), 0);
    EXPECT_EQ (vornel::ComboboxSubmenu::comparePresetFileNames ("/z/abc.qzp", "/a/ABC.qzp"), 0);
}

TEST_F (PresetSelector, steppingWrapsAndSendsOneChangePerStep)
{
    abcd();

    struct Step { bool next; int id; const char* name; };
    const Step steps[] = {
        { true, 1, "A" },  // from no current item, forward starts at the first
        { false, 4, "D" }, // wraps backwards
        { true, 1, "A" },  // wraps forwards
        { true, 2, "B" },  { true, 3, "C" }, { false, 2, "B" },
    };

    int expectedChanges = 0;

    for (const auto& s : steps)
    {
        s.next ? selector.selectNext() : selector.selectPrevious();
        drainMessages();

        EXPECT_EQ (changes.count, ++expectedChanges) << s.name;
        EXPECT_EQ (selector.getCurrentItemId(), s.id);
        EXPECT_EQ (selector.getShownName(), s.name);
        EXPECT_EQ (selector.getCurrentPresetPath(), root.getChildFile (juce::String (s.name) + ".qzp").getFullPathName());
    }

    // The menu built by the last step ticks the current item only.
    EXPECT_EQ (describe (selector.getPresetMenu()), "A:1,B:2*,C:3,D:4,-,Open presets folder:99999");
}

TEST_F (PresetSelector, previousFromNoCurrentItemGivesTheLast)
{
    abcd();
    selector.selectPrevious();
    // Stepping back with no current item lands on the last of the four, id 4, with no forward step
    // first.
    EXPECT_EQ (selector.getCurrentItemId(), 4);
    EXPECT_EQ (selector.getShownName(), "D");
}

TEST_F (PresetSelector, setPresetFindsItsItemWithoutAChangeMessage)
{
    abcd();
    const auto b = root.getChildFile ("B.qzp").getFullPathName();

    struct Case { juce::String text; int id; const char* shown; };
    const Case cases[] = {
        { b, 2, "B" },
        { root.getFullPathName() + "//C.qzp", 3, "C" },                // the same file, written differently
        { "Init", 0, "Init" },                                         // no item: delete and save act on none
        { b, 2, "B" },
        { "(Init)", 2, "(Init)" },                                     // a name, not a file: the item stays
        { root.getChildFile ("Gone.qzp").getFullPathName(), 2, "Gone" }, // moved away: the item stays
        { root.getChildFile ("b.qzp").getFullPathName(), 2, "b" },     // another name on a case-sensitive disk
        { "", 2, "" },
    };

    for (const auto& c : cases)
    {
        // False asks for no rescan, so only items already in the menu can match; the final count
        // check shows these calls send no change message.
        selector.setPreset (c.text, false);
        EXPECT_EQ (selector.getCurrentItemId(), c.id) << c.text;
        // A text that matches no listed file keeps the previous item but shows its own name,
        // except Init, which clears the item to 0.
        EXPECT_EQ (selector.getShownName(), c.shown) << c.text;
    }

    selector.setPreset ("Init", false);
    EXPECT_EQ (selector.getCurrentPresetPath(), "");
    EXPECT_EQ (describe (selector.getPresetMenu()), "A:1,B:2,C:3,D:4,-,Open presets folder:99999");

    drainMessages();
    EXPECT_EQ (changes.count, 0);
    // The name in parentheses was never used as a relative file: nothing by that name appears in
    // the working directory.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("(Init)").exists());
}

TEST_F (PresetSelector, setPresetWithRebuildFindsAFileSavedJustNow)
{
    abcd();
    selector.setPreset (root.getChildFile ("B.qzp").getFullPathName(), false);

    // A file created after the last scan is absent from the menu, so setting it without a rescan
    // matches no item and gives id 0.
    const auto saved = preset ("Sub/A2.qzp");
    selector.setPreset (saved.getFullPathName(), false);
    EXPECT_EQ (selector.getCurrentItemId(), 0) << "not listed before the rebuild";

    selector.setPreset (saved.getFullPathName(), true);
    // After the rescan the new Sub folder sorts before the four files, so its only preset takes id
    // 1.
    EXPECT_EQ (selector.getCurrentItemId(), 1);
    EXPECT_EQ (selector.getCurrentPresetPath(), saved.getFullPathName());
}

TEST_F (PresetSelector, revealOpensThePresetsFolderAsOneArgument)
{
    abcd();
    selector.setPreset (root.getChildFile ("C.qzp").getFullPathName(), false);

    juce::StringArray started;
    // The runner is replaced so nothing is launched; it records the argument list it is handed and
    // reports success.
    vornel::ExternalLauncher::setRunnerForTesting ([&started] (const juce::StringArray& arguments)
    {
        started = arguments;
        return true;
    });

    selector.selectItem (vornel::ComboboxSubmenu::revealItemId);
    drainMessages();

    // The folder path arrives as one argument after the opener, so spaces in it cannot split it.
    EXPECT_EQ (started, juce::StringArray (juce::String ("xdg-open"), root.getFullPathName()));
    EXPECT_EQ (selector.getCurrentItemId(), 3);
    EXPECT_EQ (selector.getShownName(), "C");
    // Revealing leaves the current preset, its shown name and the change count untouched.
    EXPECT_EQ (changes.count, 0);
}

TEST_F (PresetSelector, deferredRebuildClearsTheItemAtOnceAndRescansLater)
{
    abcd();
    selector.setPreset (root.getChildFile ("B.qzp").getFullPathName(), false);
    EXPECT_EQ (describe (selector.getPresetMenu()), "A:1,B:2*,C:3,D:4,-,Open presets folder:99999");

    root.getChildFile ("B.qzp").deleteFile();
    // The rebuild is deferred: right away the current item is -1 and the path is empty, while the
    // menu still lists B, unticked, until the loop rescans.
    selector.rebuildMenu (true);

    EXPECT_EQ (selector.getCurrentItemId(), -1);
    EXPECT_EQ (selector.getCurrentPresetPath(), "");
    EXPECT_EQ (describe (selector.getPresetMenu()), "A:1,B:2,C:3,D:4,-,Open presets folder:99999");

    // After the rescan B is gone and the later presets are renumbered, C from 3 to 2 and D from 4
    // to 3.
    EXPECT_TRUE (pumpUntil ([this] { return describe (selector.getPresetMenu()) == "A:1,C:2,D:3,-,Open presets folder:99999"; }));
    EXPECT_EQ (selector.getCurrentPresetPath(), "");
}

TEST_F (PresetSelector, rendersTheCurrentName)
{
    preset ("Factory/Big Room.qzp");
    vornel::VornelLookAndFeel lf;
    selector.setLookAndFeel (&lf);
    selector.setBounds (0, 0, 220, 28);
    selector.setPreset (root.getChildFile ("Factory/Big Room.qzp").getFullPathName(), false);

    // Rendered at scale 2, so the 220 by 28 box becomes a 440 by 56 image, and the regions below
    // are in those doubled pixels.
    const auto image = guitest::renderComponent (selector, 2.0f, juce::Colour (0xff2a2c31));
    EXPECT_TRUE (guitest::matchesReference (image, "ComboboxSubmenu"));

    // Light text in the middle, nothing near the ends.
    EXPECT_GT (guitest::countNear (image, { 150, 10, 140, 36 }, 0xffd2d2d2, 40), 20);
    EXPECT_EQ (guitest::countNear (image, { 0, 0, 60, 56 }, 0xffd2d2d2, 40), 0);

    // Detached before the local look-and-feel is destroyed, since the selector is a fixture member
    // that outlives it.
    selector.setLookAndFeel (nullptr);
}

TEST_F (PresetSelector, aFileGoneSinceTheMenuWasBuiltIsNeverStandInForAnother)
{
    enum class Action { choose, next, previous };

    struct Case
    {
        const char* what;
        const char* current;  // made current before the disk changes
        const char* removed;  // deleted on disk after the menu was built
        const char* added;    // created on disk after the menu was built
        Action action;
        int chosenId;         // the id in the menu as built (for choose)
        const char* expected; // current afterwards ("" for none)
        const char* shown;
        bool missing;
    };

    // Each case first builds the menu as A:1, B:2 and Preset 1:3 inside Factory. A chosen id names
    // the file it had at that build, so after A2 is added, id 2 still chooses B. Choosing a file
    // deleted since then sends no change and reports its path through onPresetMissing, clearing
    // the current path only when that file was current. Stepping skips a deleted file.
    const Case cases[] = {
        { "a gone file",                    "A", "B", nullptr, Action::choose, 2, "A", "A", true },
        { "a gone file before the current", "Preset 1", "B", nullptr, Action::choose, 2, "Preset 1", "Preset 1", true },
        { "the current file itself gone",   "B", "B", nullptr, Action::choose, 2, "", "B", true },
        { "a file added before the choice", "A", nullptr, "A2", Action::choose, 2, "B", "B", false },
        { "next over a gone file",          "A", "B", nullptr, Action::next, 0, "Preset 1", "Preset 1", false },
        { "previous over a gone file",      "Preset 1", "B", nullptr, Action::previous, 0, "A", "A", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        quillet::test::clearMakerFolder();
        const auto file = [this] (const char* name) { return root.getChildFile ("Factory/" + juce::String (name) + ".qzp"); };

        for (auto name : { "A", "B", "Preset 1" })
            preset ("Factory/" + juce::String (name) + ".qzp");

        juce::StringArray missing;
        selector.onPresetMissing = [&missing] (const juce::String& path) { missing.add (path); };
        // Rescanning here makes the menu match the three files; draining and resetting the count
        // leaves only the action's own messages to be counted.
        selector.setPreset (file (c.current).getFullPathName(), true);
        drainMessages();
        changes.count = 0;

        if (c.removed != nullptr)
            ASSERT_TRUE (file (c.removed).deleteFile());

        if (c.added != nullptr)
            preset ("Factory/" + juce::String (c.added) + ".qzp");

        if (c.action == Action::choose)
            selector.selectItem (c.chosenId);
        else
            c.action == Action::next ? selector.selectNext() : selector.selectPrevious();

        drainMessages();
        EXPECT_EQ (selector.getCurrentPresetPath(), *c.expected == 0 ? juce::String() : file (c.expected).getFullPathName());
        EXPECT_EQ (selector.getShownName(), c.shown);
        EXPECT_EQ (changes.count, c.missing ? 0 : 1);
        // Only the missing cases report, and then exactly the deleted file's full path.
        EXPECT_EQ (missing, c.missing ? juce::StringArray (file (c.removed).getFullPathName()) : juce::StringArray());

        // The menu shows the disk as it is now, ticking only the current file.
        const auto menu = describe (selector.getPresetMenu());
        EXPECT_EQ (c.removed != nullptr && menu.contains (juce::String (c.removed) + ":"), false) << menu;
        EXPECT_EQ (menu.contains ("*"), *c.expected != 0) << menu;
    }

    // Cleared because the callback captures the loop's local list by reference, and that list no
    // longer exists.
    selector.onPresetMissing = nullptr;
}
