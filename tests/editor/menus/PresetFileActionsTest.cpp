// The preset bar's file work: the file the save dialog proposes, saving into a folder that is
// not there yet and showing the result, loading and stepping, and deleting into the trash with
// a restorable record, but only presets below the presets folder.

#include <gtest/gtest.h>

#include "support/EditorFixture.h"
#include "support/TestHome.h"

#include "editor/menus/PresetFileActions.h"
#include "gui/presets/ComboboxSubmenu.h"
#include "platform/Trash.h"
#include "state/PresetFileFormat.h"

#include <unistd.h>

namespace presetfiles = quillet::presetfiles;
using presetfiles::DeleteResult;

namespace
{
// Each test starts with a cleared maker folder and an empty trash, and gets a fresh processor and
// the presets folder path.
class PresetFileActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quillet::test::clearMakerFolder();
        trash = vornel::platform::getHomeTrashFolder();
        // Fatal inside SetUp, so the wipe on the next line runs only when the trash lies under
        // /tmp.
        ASSERT_TRUE (trash.getFullPathName().startsWith ("/tmp/"));
        trash.deleteRecursively();
        processor = quillet::test::makeProcessor();
        presets = PluginPaths ("Quillet", "Corvane").presetsFolder();
    }

    void TearDown() override
    {
        // The processor is released before its folders are cleared.
        processor.reset();
        quillet::test::clearMakerFolder();
        trash.deleteRecursively();
        // Removed here because it sits under the home directory, outside the presets tree that the
        // maker-folder clearing handles.
        outside.deleteRecursively();
    }

    juce::File makePreset (const juce::String& relativePath)
    {
        auto file = presets.getChildFile (relativePath);
        // An empty returned string means the save succeeded. The file holds whatever state the
        // processor has at that moment.
        EXPECT_EQ (processor->savePresetFile (file.getFullPathName()), "");
        return file;
    }

    std::unique_ptr<QuilletProcessor> processor;
    juce::File presets, trash;
    // A folder outside the presets tree, used as the target of foreign files and of links that
    // lead out.
    juce::File outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("elsewhere");
};
} // namespace

TEST_F (PresetFileActions, SaveDialogProposals)
{
    const auto factoryPreset = makePreset ("Factory/Dub Delay.qzp");
    const auto userPreset = makePreset ("User/Mine/Slap.qzp");
    const auto factoryInit = makePreset ("Factory/(Init).qzp");
    const auto noExtension = makePreset ("Echo C"); // left by an older save
    makePreset ("User/Preset 1.qzp");

    // Every proposal is a preset file: a name with the extension, never a folder.
    struct Case { juce::String current; juce::File proposed; };
    // A factory preset proposes its name under User, and a user preset proposes itself. A missing
    // file proposes its name under User with the extension added. An extensionless file proposes
    // itself with ".qzp" in place. Empty, "(Init)" and the factory (Init) file take the first free
    // numbered name, which is Preset 2 because Preset 1 exists.
    const Case cases[] = {
        { factoryPreset.getFullPathName(), presets.getChildFile ("User/Dub Delay.qzp") },
        { userPreset.getFullPathName(), userPreset },
        { presets.getChildFile ("Gone/Lost.qzp").getFullPathName(), presets.getChildFile ("User/Lost.qzp") },
        { presets.getChildFile ("Gone/Lost").getFullPathName(), presets.getChildFile ("User/Lost.qzp") },
        { noExtension.getFullPathName(), presets.getChildFile ("Echo C.qzp") },
        { "", presets.getChildFile ("User/Preset 2.qzp") },
        { "(Init)", presets.getChildFile ("User/Preset 2.qzp") },
        { factoryInit.getFullPathName(), presets.getChildFile ("User/Preset 2.qzp") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (presetfiles::proposeSaveFile (presets, c.current), c.proposed) << c.current.quoted() << " gives " << presetfiles::proposeSaveFile (presets, c.current).getFullPathName();
}

TEST_F (PresetFileActions, AFreshInstallProposesAFreeNameInAUserFolderMadeForIt)
{
    const auto user = presets.getChildFile ("User");
    ASSERT_FALSE (user.exists());

    const auto proposed = presetfiles::proposeSaveFile (presets, "(Init)");
    EXPECT_EQ (proposed, user.getChildFile ("Preset 1.qzp"));
    // Proposing a name creates the User folder as a side effect.
    EXPECT_TRUE (user.isDirectory()) << "the dialog starts inside it";
}

TEST_F (PresetFileActions, TheChosenNameGetsThePresetExtension)
{
    const auto user = presets.getChildFile ("User");
    // A missing extension is added and an uppercase one is lowercased. Any other suffix is kept
    // with ".qzp" appended. An empty file (a cancelled dialog) stays empty.
    const std::pair<juce::File, juce::File> names[] = {
        { user.getChildFile ("Echo C"), user.getChildFile ("Echo C.qzp") },
        { user.getChildFile ("Echo C.qzp"), user.getChildFile ("Echo C.qzp") },
        { user.getChildFile ("Echo C.QZP"), user.getChildFile ("Echo C.qzp") },
        { user.getChildFile ("Big.Room"), user.getChildFile ("Big.Room.qzp") },
        { user.getChildFile ("notes.txt"), user.getChildFile ("notes.txt.qzp") },
        { juce::File(), juce::File() },
    };

    for (const auto& [chosen, written] : names)
        EXPECT_EQ (presetfiles::withPresetExtension (chosen), written) << chosen.getFullPathName();

    // What is written is what the selector lists, shows and can delete.
    vornel::ComboboxSubmenu selector;
    // The selector starts on "(Init)", so every later check shows that the save moved it to the
    // written file.
    selector.setPreset ("(Init)", true);
    ASSERT_EQ (presetfiles::savePresetAs (*processor, selector, user.getChildFile ("Echo C")), "");

    const auto saved = user.getChildFile ("Echo C.qzp");
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_FALSE (user.getChildFile ("Echo C").exists());
    EXPECT_EQ (selector.getCurrentPresetPath(), saved.getFullPathName());
    EXPECT_EQ (selector.getShownName(), "Echo C");
    EXPECT_EQ (processor->getCurrentPresetName(), saved.getFullPathName());
    EXPECT_TRUE (presetfiles::isDeletablePreset (selector.getCurrentPresetPath(), presets));
}

TEST_F (PresetFileActions, AFileWhereTheUserFolderBelongsIsKeptAndSavesStillWork)
{
    // What an older save left: a preset written without extension under the folder's name.
    const auto blocker = makePreset ("User");
    // Kept to prove the blocking file is never rewritten.
    const auto content = blocker.loadFileAsString();

    // With a file named User in the way, the presets folder itself is used, so the proposal lands
    // there as Preset 1.qzp.
    EXPECT_EQ (presetfiles::prepareUserFolder (presets), presets);
    const auto proposed = presetfiles::proposeSaveFile (presets, "");
    EXPECT_EQ (proposed, presets.getChildFile ("Preset 1.qzp"));

    vornel::ComboboxSubmenu selector;
    selector.setPreset ("(Init)", true);
    EXPECT_EQ (presetfiles::savePresetAs (*processor, selector, proposed), "");
    EXPECT_EQ (selector.getCurrentPresetPath(), proposed.getFullPathName());

    // A save into the blocked folder fails and says which file is in the way.
    const auto inside = presets.getChildFile ("User/Echo C.qzp");
    // The blocking file is named only when an ancestor of the target is a file. Missing folders,
    // or a file merely named User.qzp, give an empty description.
    EXPECT_EQ (presetfiles::savePresetAs (*processor, selector, inside), quillet::presetfile::saveErrorText);
    EXPECT_TRUE (presetfiles::describeBlockedFolder (inside).contains (blocker.getFullPathName()));
    EXPECT_EQ (presetfiles::describeBlockedFolder (presets.getChildFile ("Deep/New/Echo C.qzp")), "");
    EXPECT_EQ (presetfiles::describeBlockedFolder (presets.getChildFile ("User.qzp")), "");

    EXPECT_TRUE (blocker.existsAsFile());
    EXPECT_EQ (blocker.loadFileAsString(), content);
}

TEST_F (PresetFileActions, SaveIntoANewFolderThenLoadAndStep)
{
    makePreset ("Factory/A Start.qzp");
    vornel::ComboboxSubmenu selector;
    selector.setPreset ("(Init)", true);

    // A cancelled dialog saves and shows nothing.
    EXPECT_EQ (presetfiles::savePresetAs (*processor, selector, juce::File()), "");
    // A cancelled save must not create the User folder either.
    EXPECT_FALSE (presets.getChildFile ("User").exists());

    quillet::test::setPlain (processor->echoMix, 0.3f);
    const auto saved = presets.getChildFile ("User/New Folder/Bright Taps.qzp");
    // New Folder does not exist yet, so the save has to create it.
    ASSERT_EQ (presetfiles::savePresetAs (*processor, selector, saved), "");

    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_EQ (selector.getCurrentPresetPath(), saved.getFullPathName());
    EXPECT_EQ (selector.getShownName(), "Bright Taps");
    EXPECT_EQ (processor->getCurrentPresetName(), saved.getFullPathName());

    // Load it back through what the selector names, after moving the knob away.
    quillet::test::setPlain (processor->echoMix, 0.9f);
    processor->loadPresetFile (selector.getCurrentPresetPath());
    EXPECT_NEAR (processor->echoMix->convertFrom0to1 (processor->echoMix->getValue()), 0.3f, 1.0e-4f);

    // Stepping reaches the other preset and wraps back to the saved one.
    selector.selectNext();
    const auto stepped = selector.getCurrentPresetPath();
    EXPECT_NE (stepped, saved.getFullPathName());
    EXPECT_TRUE (juce::File (stepped).existsAsFile());
    selector.selectNext();
    EXPECT_EQ (selector.getCurrentPresetPath(), saved.getFullPathName());

    // A failed save reports the processor's error and changes nothing shown.
    const auto blocked = presets.getChildFile ("User/Blocked.qzp");
    // A directory sitting at the target path makes the save fail.
    ASSERT_TRUE (blocked.createDirectory());
    const auto error = presetfiles::savePresetAs (*processor, selector, blocked);
    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_EQ (selector.getCurrentPresetPath(), saved.getFullPathName());
    EXPECT_EQ (processor->getCurrentPresetName(), saved.getFullPathName());
}

TEST_F (PresetFileActions, OnlyPresetsBelowTheFolderMayBeDeleted)
{
    const auto preset = makePreset ("User/Keep Me.qzp");
    const auto init = makePreset ("Factory/(Init).qzp");
    ASSERT_TRUE (outside.createDirectory());
    const auto foreign = outside.getChildFile ("Foreign.qzp");
    foreign.replaceWithText ("not a preset of ours");

    // Links inside the tree that lead out of it.
    ASSERT_EQ (::symlink (foreign.getFullPathName().toRawUTF8(), presets.getChildFile ("User/Link.qzp").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), presets.getChildFile ("User/Out").getFullPathName().toRawUTF8()), 0);

    struct Case { juce::String path; bool deletable; };
    // Only the first case may be deleted. Blank names, the initial preset, relative paths,
    // folders, missing files, ".." escapes and links leading out are all refused.
    const Case cases[] = {
        { preset.getFullPathName(), true },
        { "", false },
        { "   ", false },
        { "(Init)", false },
        { init.getFullPathName(), false },
        { "User/Keep Me.qzp", false },                                                 // relative
        { presets.getFullPathName(), false },                                          // the folder itself
        { presets.getChildFile ("User").getFullPathName(), false },                    // a folder
        { presets.getChildFile ("User/Missing.qzp").getFullPathName(), false },
        { foreign.getFullPathName(), false },
        { presets.getFullPathName() + "/User/../../elsewhere/Foreign.qzp", false },
        { presets.getFullPathName() + "/../Presets.qzp", false },
        { presets.getChildFile ("User/Link.qzp").getFullPathName(), false },
        { presets.getChildFile ("User/Out/Foreign.qzp").getFullPathName(), false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (presetfiles::isDeletablePreset (c.path, presets), c.deletable) << c.path;

        if (! c.deletable)
        {
            EXPECT_EQ (presetfiles::deletePreset (c.path, presets), DeleteResult::refused) << c.path;
        }
    }

    EXPECT_TRUE (foreign.existsAsFile());
    EXPECT_TRUE (init.existsAsFile());
    EXPECT_TRUE (preset.existsAsFile());
    // The trash's files folder is either absent or empty, so nothing was moved by any refused
    // case.
    EXPECT_FALSE (trash.getChildFile ("files").exists() && trash.getChildFile ("files").getNumberOfChildFiles (juce::File::findFilesAndDirectories) > 0);
}

TEST_F (PresetFileActions, DeleteMovesToTheTrashWhereItCanBeRestored)
{
    const auto preset = makePreset ("User/Gone Soon.qzp");
    const auto content = preset.loadFileAsString();

    ASSERT_EQ (presetfiles::deletePreset (preset.getFullPathName(), presets), DeleteResult::moved);
    EXPECT_FALSE (preset.exists());

    // Restore the way a file manager does: the record says where the file came from.
    const auto info = trash.getChildFile ("info/Gone Soon.qzp.trashinfo");
    juce::StringArray lines;
    lines.addLines (info.loadFileAsString());
    ASSERT_EQ (lines[0], "[Trash Info]");
    const auto path = juce::URL::removeEscapeChars (lines[1].fromFirstOccurrenceOf ("Path=", false, false));
    EXPECT_EQ (path, preset.getFullPathName());

    // Moving the file from files/ back to the recorded path must give back the same content.
    ASSERT_TRUE (trash.getChildFile ("files/Gone Soon.qzp").moveFileTo (juce::File (path)));
    EXPECT_EQ (preset.loadFileAsString(), content);
}

TEST_F (PresetFileActions, APresetWhoseFileHasGoneIsNamedNowhereAndTheValuesStay)
{
    const auto untitled = juce::String (quillet::presetfile::untitledPresetName);

    struct Case
    {
        const char* what;
        // "gone" and "other" are turned into file paths through pathOf; any other text is used as
        // it stands.
        const char* processorNames; // "gone", "other" or a plain name
        const char* selectorShows;  // "gone" or "other"
        bool removed;               // the gone file really went
        const char* namedAfter;     // the processor's name afterwards, as above
        const char* shownAfter;
    };

    // Whenever the file was removed, the selector ends up showing the name the processor holds
    // afterwards. Only a processor that named the gone file loses its name. When the file is still
    // there, nothing changes.
    const Case cases[] = {
        { "both named it",              "gone",   "gone",  true,  "(Untitled)", "(Untitled)" },
        { "only the processor",         "gone",   "other", true,  "(Untitled)", "(Untitled)" },
        { "only the selector",          "other",  "gone",  true,  "other",      "Other" },
        { "neither",                    "other",  "other", true,  "other",      "Other" },
        { "the initial preset's name",  "(Init)", "gone",  true,  "(Init)",     "(Init)" },
        { "the file is still there",    "gone",   "gone",  false, "gone",       "Gone" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Cleared per case so that Gone.qzp exists again, since earlier cases deleted it.
        quillet::test::clearMakerFolder();
        quillet::test::setPlain (processor->echoMix, 0.6f);
        const auto gone = makePreset ("User/Gone.qzp");
        const auto other = makePreset ("User/Other.qzp");
        const auto pathOf = [&] (juce::String name)
        {
            return name == "gone" ? gone.getFullPathName() : name == "other" ? other.getFullPathName() : name;
        };

        vornel::ComboboxSubmenu selector;
        selector.setPreset (pathOf (c.selectorShows), true);
        processor->setCurrentPresetName (pathOf (c.processorNames));
        // Set after the presets were saved at 0.6, so the check below shows that forgetting a
        // preset neither loads nor resets values.
        quillet::test::setPlain (processor->echoMix, 0.25f);

        if (c.removed)
            ASSERT_TRUE (gone.deleteFile());

        presetfiles::forgetGonePreset (*processor, selector, gone.getFullPathName());

        EXPECT_EQ (processor->getCurrentPresetName(), pathOf (c.namedAfter));
        EXPECT_EQ (selector.getShownName(), c.shownAfter);
        EXPECT_NEAR (processor->echoMix->convertFrom0to1 (processor->echoMix->getValue()), 0.25f, 1.0e-4f);
    }

    // A saved state carries the untitled name, and a state restored from it names no file.
    processor->setCurrentPresetName (untitled);
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    processor->setCurrentPresetName ("elsewhere");
    processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (processor->getCurrentPresetName(), untitled);

    // Neither delete nor save takes the untitled name for a file.
    EXPECT_FALSE (presetfiles::isDeletablePreset (untitled, presets));
    // The untitled name is treated like having no preset. The first free numbered name is Preset
    // 1, because only Gone and Other are left under User.
    EXPECT_EQ (presetfiles::proposeSaveFile (presets, untitled), presets.getChildFile ("User/Preset 1.qzp"));
}
