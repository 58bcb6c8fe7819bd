// The preset bar's save and delete buttons in a real window: what the dialogs are asked, what
// their answers do to the files, the selector and the processor, and what the user is told.
// The dialogs are answered by the test, since none can be shown without a display.

#include "support/EditorFixture.h"
#include "support/MenuText.h"
#include "support/RecordingLauncher.h"
#include "support/TestHome.h"

#include "platform/Trash.h"
#include "state/PresetFileFormat.h"
#include "state/StateBlock.h"

using namespace quillet::test;

namespace
{
struct Message { juce::String title, text; };

class PluginWindowPresetActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quillet::test::clearMakerFolder();
        trash = vornel::platform::getHomeTrashFolder();
        ASSERT_TRUE (trash.getFullPathName().startsWith ("/tmp/"));
        trash.deleteRecursively();

        fixture = std::make_unique<EditorFixture>();
        window = &fixture->openEditor().getWindow();
        presets = PluginPaths ("Quillet", "Corvane").presetsFolder();

        auto& dialogs = window->getPresetDialogs();
        dialogs.chooseSaveFile = [this] (const juce::File& initial, std::function<void (const juce::File&)> chosen)
        {
            proposed.add (initial);
            answerSave = std::move (chosen);
        };
        dialogs.confirmDelete = [this] (const juce::String& name, std::function<void (bool)> confirmed)
        {
            asked.add (name);
            answerDelete = std::move (confirmed);
        };
        dialogs.confirmReplace = [this] (const juce::String& name, std::function<void (bool)> confirmed)
        {
            askedToReplace.add (name);
            answerReplace = std::move (confirmed);
        };
        dialogs.showMessage = [this] (const juce::String& title, const juce::String& text) { messages.push_back ({ title, text }); };
    }

    void TearDown() override
    {
        fixture.reset();
        quillet::test::clearMakerFolder();
        trash.deleteRecursively();
        outside.deleteRecursively();
        juce::ModifierKeys::currentModifiers = {};
    }

    juce::File makePreset (const juce::String& relativePath)
    {
        auto file = presets.getChildFile (relativePath);
        EXPECT_EQ (fixture->processor->savePresetFile (file.getFullPathName()), "");
        return file;
    }

    void show (const juce::File& preset) { window->getPresetSelector().setPreset (preset.getFullPathName(), true); }
    void clickSave() { Mouse (window->getSaveButton()).click (5.0f, 5.0f); }
    void clickDelete() { Mouse (window->getDeleteButton()).click (5.0f, 5.0f); }

    std::unique_ptr<EditorFixture> fixture;
    QuilletPluginWindow* window = nullptr;
    juce::File presets, trash;
    juce::File outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("elsewhere");

    juce::Array<juce::File> proposed;
    juce::StringArray asked, askedToReplace;
    std::vector<Message> messages;
    std::function<void (const juce::File&)> answerSave;
    std::function<void (bool)> answerDelete, answerReplace;
};
} // namespace

TEST_F (PluginWindowPresetActions, SaveStartsAtTheProposedFileAndSavesTheAnswer)
{
    auto& processor = *fixture->processor;
    auto& selector = window->getPresetSelector();

    // Over a factory preset the dialog proposes its name in "User"; a cancel saves nothing.
    show (makePreset ("Factory/Dub Delay.qzp"));
    clickSave();
    ASSERT_EQ (proposed.size(), 1);
    EXPECT_EQ (proposed[0], presets.getChildFile ("User/Dub Delay.qzp"));
    answerSave (juce::File());
    EXPECT_FALSE (proposed[0].exists());
    EXPECT_TRUE (messages.empty());

    // A chosen file in a folder that is not there yet is saved, shown and made current.
    clickSave();
    const auto saved = presets.getChildFile ("User/New Folder/Bright Taps.qzp");
    answerSave (saved);
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_EQ (selector.getCurrentPresetPath(), saved.getFullPathName());
    EXPECT_EQ (selector.getShownName(), "Bright Taps");
    EXPECT_EQ (processor.getCurrentPresetName(), saved.getFullPathName());
    EXPECT_TRUE (messages.empty());

    // Saving a user preset proposes the file itself; a failed save says why and changes nothing.
    clickSave();
    EXPECT_EQ (proposed.getLast(), saved);
    const auto blocked = presets.getChildFile ("User/Blocked.qzp");
    ASSERT_TRUE (blocked.createDirectory());
    answerSave (blocked);
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].title, "Save Preset");
    EXPECT_EQ (messages[0].text, quillet::presetfile::saveErrorText);
    EXPECT_EQ (selector.getCurrentPresetPath(), saved.getFullPathName());
    EXPECT_EQ (processor.getCurrentPresetName(), saved.getFullPathName());

    // An answer that arrives after the window has closed does nothing.
    clickSave();
    fixture->closeEditor();
    const auto late = presets.getChildFile ("User/Late.qzp");
    answerSave (late);
    EXPECT_FALSE (late.exists());
    EXPECT_EQ (messages.size(), 1u);
}

TEST_F (PluginWindowPresetActions, TheFirstSaveOnAFreshInstallGivesAListedPresetAndLaterSavesWork)
{
    auto& processor = *fixture->processor;
    auto& selector = window->getPresetSelector();
    const auto user = presets.getChildFile ("User");
    ASSERT_EQ (processor.getCurrentPresetName(), quillet::presetfile::initPresetName);
    ASSERT_FALSE (user.exists());

    // The dialog starts inside a user folder made for it, with a preset file name.
    clickSave();
    ASSERT_EQ (proposed.size(), 1);
    EXPECT_EQ (proposed[0], user.getChildFile ("Preset 1.qzp"));
    EXPECT_TRUE (user.isDirectory());

    // The name typed without the extension.
    answerSave (user.getChildFile ("Echo C"));
    const auto saved = user.getChildFile ("Echo C.qzp");
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_FALSE (user.getChildFile ("Echo C").exists());
    EXPECT_TRUE (askedToReplace.isEmpty()) << "nothing was there to replace";
    EXPECT_TRUE (messages.empty());
    EXPECT_EQ (selector.getCurrentPresetPath(), saved.getFullPathName());
    EXPECT_EQ (selector.getShownName(), "Echo C");
    EXPECT_TRUE (quillet::test::describeMenu (selector.getPresetMenu()).contains ("User[Echo C*]"));
    EXPECT_EQ (processor.getCurrentPresetName(), saved.getFullPathName());

    // The next save into the user folder works, and the first one can be deleted.
    clickSave();
    EXPECT_EQ (proposed.getLast(), saved);
    answerSave (user.getChildFile ("Echo D"));
    EXPECT_TRUE (user.getChildFile ("Echo D.qzp").existsAsFile());
    EXPECT_TRUE (messages.empty());

    show (saved);
    clickDelete();
    EXPECT_EQ (asked, juce::StringArray ("Echo C"));
    EXPECT_TRUE (messages.empty());
}

TEST_F (PluginWindowPresetActions, AnExistingPresetIsReplacedOnlyAfterOneQuestion)
{
    auto& processor = *fixture->processor;
    const auto existing = makePreset ("User/Echo C.qzp");
    const auto before = existing.loadFileAsString();
    setPlain (processor.echoMix, 0.7f);

    // Typed with or without the extension, the question is about the file written, asked once.
    for (const auto* typed : { "Echo C", "Echo C.qzp" })
    {
        SCOPED_TRACE (typed);
        askedToReplace.clear();
        clickSave();
        answerSave (presets.getChildFile ("User").getChildFile (typed));
        ASSERT_EQ (askedToReplace, juce::StringArray ("Echo C"));
        EXPECT_EQ (existing.loadFileAsString(), before) << "nothing written before the answer";

        answerReplace (false);
        EXPECT_EQ (existing.loadFileAsString(), before);
        EXPECT_EQ (processor.getCurrentPresetName(), quillet::presetfile::initPresetName);
    }

    clickSave();
    answerSave (presets.getChildFile ("User/Echo C"));
    answerReplace (true);
    EXPECT_NE (existing.loadFileAsString(), before);
    EXPECT_EQ (processor.getCurrentPresetName(), existing.getFullPathName());
    EXPECT_EQ (window->getPresetSelector().getCurrentPresetPath(), existing.getFullPathName());
    EXPECT_TRUE (messages.empty());

    // A late answer after the window has closed writes nothing.
    setPlain (processor.echoMix, 0.2f);
    const auto written = existing.loadFileAsString();
    clickSave();
    answerSave (existing);
    fixture->closeEditor();
    answerReplace (true);
    EXPECT_EQ (existing.loadFileAsString(), written);
}

TEST_F (PluginWindowPresetActions, AFileInTheUserFoldersPlaceIsKeptAndTheUserIsToldWhy)
{
    const auto blocker = makePreset ("User");
    const auto content = blocker.loadFileAsString();

    clickSave();
    EXPECT_EQ (proposed.getLast(), presets.getChildFile ("Preset 1.qzp"));
    answerSave (proposed.getLast());
    EXPECT_TRUE (presets.getChildFile ("Preset 1.qzp").existsAsFile());
    EXPECT_TRUE (messages.empty());

    clickSave();
    answerSave (presets.getChildFile ("User/Echo C"));
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_TRUE (messages[0].text.startsWith (quillet::presetfile::saveErrorText));
    EXPECT_TRUE (messages[0].text.contains (blocker.getFullPathName()));
    EXPECT_EQ (blocker.loadFileAsString(), content);
}

TEST_F (PluginWindowPresetActions, ChoosingAPresetDeletedSinceTheMenuWasBuiltLoadsNothing)
{
    auto& processor = *fixture->processor;
    auto& selector = window->getPresetSelector();
    const auto mixOf = [&processor] { return processor.echoMix->convertFrom0to1 (processor.echoMix->getValue()); };
    const auto delivered = []
    {
        bool reached = false;
        juce::MessageManager::callAsync ([&reached] { reached = true; });
        return pumpUntil ([&] { return reached; });
    };

    const std::pair<const char*, float> files[] = { { "A", 0.2f }, { "B", 0.5f }, { "Preset 1", 0.8f } };
    for (const auto& [name, mix] : files)
    {
        setPlain (processor.echoMix, mix);
        makePreset ("Factory/" + juce::String (name) + ".qzp");
    }

    const auto a = presets.getChildFile ("Factory/A.qzp");
    selector.rebuildMenu (false);
    selector.selectItem (1);
    ASSERT_TRUE (pumpUntil ([&] { return processor.getCurrentPresetName() == a.getFullPathName(); }));
    ASSERT_NEAR (mixOf(), 0.2f, 1.0e-4f);
    ASSERT_TRUE (quillet::test::describeMenu (selector.getPresetMenu()).contains ("B"));

    // B goes on disk; the menu still offers it as item 2.
    ASSERT_TRUE (presets.getChildFile ("Factory/B.qzp").deleteFile());
    selector.selectItem (2);
    ASSERT_TRUE (delivered());

    EXPECT_NEAR (mixOf(), 0.2f, 1.0e-4f);
    EXPECT_EQ (processor.getCurrentPresetName(), a.getFullPathName());
    EXPECT_EQ (selector.getShownName(), "A");
    EXPECT_EQ (selector.getCurrentPresetPath(), a.getFullPathName());
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].title, "Load Preset");
    EXPECT_TRUE (messages[0].text.contains ("\"B\""));
    EXPECT_EQ (quillet::test::describeMenu (selector.getPresetMenu()), "Factory[A*,Preset 1],-,Open presets folder");

    // With B listed again and then gone on disk, the next button goes to the next preset there.
    setPlain (processor.echoMix, 0.5f);
    makePreset ("Factory/B.qzp");
    selector.rebuildMenu (false);
    ASSERT_EQ (quillet::test::describeMenu (selector.getPresetMenu()), "Factory[A*,B,Preset 1],-,Open presets folder");
    ASSERT_TRUE (presets.getChildFile ("Factory/B.qzp").deleteFile());
    Mouse (window->getNextButton()).click (5.0f, 5.0f);
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (mixOf() - 0.8f) < 1.0e-4f; }));
    EXPECT_EQ (selector.getShownName(), "Preset 1");
    EXPECT_EQ (messages.size(), 1u);
}

TEST_F (PluginWindowPresetActions, DeleteAsksThenMovesTheCurrentPresetToTheTrash)
{
    auto& selector = window->getPresetSelector();
    const auto preset = makePreset ("User/Gone Soon.qzp");
    show (preset);
    ASSERT_TRUE (quillet::test::describeMenu (selector.getPresetMenu()).contains ("Gone Soon"));

    // Cancelled: the file stays and the selector keeps it.
    clickDelete();
    ASSERT_EQ (asked, juce::StringArray ("Gone Soon"));
    answerDelete (false);
    EXPECT_TRUE (preset.existsAsFile());
    EXPECT_EQ (selector.getCurrentPresetPath(), preset.getFullPathName());

    // Confirmed: into the trash with the record a file manager restores it from.
    clickDelete();
    answerDelete (true);
    EXPECT_FALSE (preset.exists());
    EXPECT_TRUE (messages.empty());

    juce::StringArray record;
    record.addLines (trash.getChildFile ("info/Gone Soon.qzp.trashinfo").loadFileAsString());
    ASSERT_EQ (record[0], "[Trash Info]");
    EXPECT_EQ (juce::URL::removeEscapeChars (record[1].fromFirstOccurrenceOf ("Path=", false, false)), preset.getFullPathName());
    EXPECT_TRUE (trash.getChildFile ("files/Gone Soon.qzp").existsAsFile());

    // The selection goes at once and the menu follows a moment later.
    EXPECT_EQ (selector.getCurrentPresetPath(), "");
    EXPECT_EQ (selector.getCurrentItemId(), -1);
    EXPECT_TRUE (pumpUntil ([&] { return ! quillet::test::describeMenu (selector.getPresetMenu()).contains ("Gone Soon"); }));
}

TEST_F (PluginWindowPresetActions, OnlyPresetsOfTheFolderAreOfferedForDeletion)
{
    makePreset (quillet::presetfile::factoryInitFile);
    ASSERT_TRUE (outside.createDirectory());
    const auto foreign = outside.getChildFile ("Foreign.qzp");
    ASSERT_TRUE (foreign.replaceWithText ("not a preset of ours"));

    for (const auto& shown : { juce::String (quillet::presetfile::initPresetName), foreign.getFullPathName() })
    {
        SCOPED_TRACE (shown);
        messages.clear();
        window->getPresetSelector().setPreset (shown, true);
        clickDelete();
        EXPECT_TRUE (asked.isEmpty()) << "no question for what cannot be deleted";
        ASSERT_EQ (messages.size(), 1u);
        EXPECT_EQ (messages[0].title, "Delete Preset");
    }

    EXPECT_TRUE (foreign.existsAsFile());
    EXPECT_TRUE (presets.getChildFile (quillet::presetfile::factoryInitFile).existsAsFile());
}

TEST_F (PluginWindowPresetActions, APresetTheTrashCannotTakeStaysAndTheMenuIsRebuiltAllTheSame)
{
    const auto preset = makePreset ("User/Stuck.qzp");
    show (preset);
    const auto name = fixture->processor->getCurrentPresetName();

    // A plain file where the trash keeps its files: the move cannot happen.
    ASSERT_TRUE (trash.createDirectory());
    ASSERT_TRUE (trash.getChildFile ("files").replaceWithText ("in the way"));

    clickDelete();
    answerDelete (true);
    EXPECT_TRUE (preset.existsAsFile());
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].title, "Delete Preset");
    EXPECT_TRUE (messages[0].text.contains ("trash"));

    // The file is still there, so it stays the current preset, named as before, in a rebuilt menu.
    auto& selector = window->getPresetSelector();
    EXPECT_EQ (selector.getCurrentPresetPath(), preset.getFullPathName());
    EXPECT_EQ (selector.getShownName(), "Stuck");
    EXPECT_TRUE (quillet::test::describeMenu (selector.getPresetMenu()).contains ("User[Stuck*]"));
    EXPECT_EQ (fixture->processor->getCurrentPresetName(), name);

    // A second press asks about it again and, with the trash mended, moves it.
    ASSERT_TRUE (trash.getChildFile ("files").deleteFile());
    clickDelete();
    EXPECT_EQ (asked, juce::StringArray ({ "Stuck", "Stuck" }));
    answerDelete (true);
    EXPECT_FALSE (preset.exists());
    EXPECT_EQ (messages.size(), 1u);
}

TEST_F (PluginWindowPresetActions, OnceTheCurrentPresetIsDeletedNothingNamesItAndTheValuesStay)
{
    auto& processor = *fixture->processor;
    auto& selector = window->getPresetSelector();
    const auto untitled = juce::String (quillet::presetfile::untitledPresetName);
    const auto mixOf = [&processor] { return processor.echoMix->convertFrom0to1 (processor.echoMix->getValue()); };

    setPlain (processor.echoMix, 0.7f);
    const auto preset = makePreset ("User/Gone Soon.qzp");
    makePreset ("User/Stays.qzp");
    setPlain (processor.echoMix, 0.1f);

    // Loaded the way a user loads it, from the menu.
    selector.rebuildMenu (false);
    selector.selectItem (1);
    ASSERT_TRUE (pumpUntil ([&] { return processor.getCurrentPresetName() == preset.getFullPathName(); }));
    ASSERT_NEAR (mixOf(), 0.7f, 1.0e-4f);

    clickDelete();
    answerDelete (true);
    ASSERT_FALSE (preset.exists());

    EXPECT_EQ (selector.getShownName(), untitled);
    EXPECT_EQ (selector.getCurrentPresetPath(), "");
    EXPECT_EQ (processor.getCurrentPresetName(), untitled);
    EXPECT_NEAR (mixOf(), 0.7f, 1.0e-4f);

    // The deferred rebuild drops the file and brings back no name and no tick.
    EXPECT_TRUE (pumpUntil ([&] { return ! quillet::test::describeMenu (selector.getPresetMenu()).contains ("Gone Soon"); }));
    EXPECT_EQ (quillet::test::describeMenu (selector.getPresetMenu()), "User[Stays],-,Open presets folder");
    EXPECT_EQ (selector.getShownName(), untitled);

    // Delete refers to no preset now, and a save starts from a free name, not the gone one.
    clickDelete();
    EXPECT_EQ (asked, juce::StringArray ("Gone Soon"));
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].title, "Delete Preset");
    clickSave();
    EXPECT_EQ (proposed.getLast(), presets.getChildFile ("User/Preset 1.qzp"));

    // A saved state and a reopened window do not name the gone file either.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    EXPECT_EQ (quillet::stateblock::read (state.getData(), (int) state.getSize())->getStringAttribute ("Preset"), untitled);
    fixture->closeEditor();
    window = &fixture->openEditor().getWindow();
    EXPECT_EQ (window->getPresetSelector().getShownName(), untitled);
    EXPECT_EQ (window->getPresetSelector().getCurrentPresetPath(), "");
}

TEST_F (PluginWindowPresetActions, ChoosingAGoneFileWhileTheCurrentOnesFileWentTooTakesItsNameOff)
{
    auto& processor = *fixture->processor;
    auto& selector = window->getPresetSelector();

    // Gone from outside the window while the menu still offers them: the current preset's own
    // item, or another item with the current preset's file gone as well.
    struct Case { const char* what; int chosen; bool otherGoneToo; };
    const Case cases[] = { { "its own item", 1, false }, { "another gone item", 2, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        quillet::test::clearMakerFolder();
        messages.clear();
        const auto current = makePreset ("User/A Moved Away.qzp");
        const auto other = makePreset ("User/B Also Gone.qzp");
        makePreset ("User/Stays.qzp");

        selector.rebuildMenu (false);
        selector.selectItem (1);
        ASSERT_TRUE (pumpUntil ([&] { return processor.getCurrentPresetName() == current.getFullPathName(); }));

        ASSERT_TRUE (current.deleteFile());
        if (c.otherGoneToo)
            ASSERT_TRUE (other.deleteFile());

        selector.selectItem (c.chosen);

        ASSERT_EQ (messages.size(), 1u);
        EXPECT_EQ (messages[0].title, "Load Preset");
        EXPECT_EQ (selector.getShownName(), quillet::presetfile::untitledPresetName);
        EXPECT_EQ (selector.getCurrentPresetPath(), "");
        EXPECT_EQ (processor.getCurrentPresetName(), quillet::presetfile::untitledPresetName);
        EXPECT_FALSE (quillet::test::describeMenu (selector.getPresetMenu()).contains ("A Moved Away"));
    }
}

TEST (PluginWindowPresetActionsHeadless, WithoutADisplayTheNativeDialogsAreCancelled)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        GTEST_SKIP() << "a display would show the real dialogs";

    quillet::test::clearMakerFolder();
    {
        EditorFixture f;
        auto& window = f.openEditor().getWindow();
        const auto preset = PluginPaths ("Quillet", "Corvane").presetsFolder().getChildFile ("User/Kept.qzp");
        ASSERT_EQ (f.processor->savePresetFile (preset.getFullPathName()), "");
        window.getPresetSelector().setPreset (preset.getFullPathName(), true);

        Mouse (window.getSaveButton()).click (5.0f, 5.0f);
        Mouse (window.getDeleteButton()).click (5.0f, 5.0f);
        bool reached = false;
        juce::MessageManager::callAsync ([&reached] { reached = true; });
        ASSERT_TRUE (pumpUntil ([&] { return reached; }));
        EXPECT_TRUE (preset.existsAsFile());
        EXPECT_EQ (window.getPresetSelector().getCurrentPresetPath(), preset.getFullPathName());
    }
    quillet::test::clearMakerFolder();
    juce::ModifierKeys::currentModifiers = {};
}
