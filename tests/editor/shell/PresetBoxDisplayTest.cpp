// The preset box on a real display when its preset is deleted from the window: what the screen
// shows through JUCE's own repaints when the trash refuses the file, right after the delete,
// after the selector's deferred rebuild and in a window opened again. Runs under Xvfb only;
// without a display the tests skip.

#include "support/EditorFixture.h"
#include "gui/GuiRenderHelpers.h"
#include "support/MenuText.h"
#include "support/ScreenReader.h"
#include "support/TestHome.h"

#include "platform/Trash.h"
#include "state/PresetFileFormat.h"

namespace
{
using quillet::test::ScreenReader;

class PresetBoxDisplay : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! quillet::test::hasDisplay())
            GTEST_SKIP() << "runs under Xvfb only";

        quillet::test::clearMakerFolder();
        trash = vornel::platform::getHomeTrashFolder();
        ASSERT_TRUE (trash.getFullPathName().startsWith ("/tmp/"));
        trash.deleteRecursively();
        fixture = std::make_unique<quillet::test::EditorFixture>();
    }

    void TearDown() override
    {
        screen.reset();
        fixture.reset();
        quillet::test::clearMakerFolder();
        trash.deleteRecursively();
        juce::ModifierKeys::currentModifiers = {};
    }

    /** Opens the editor on the desktop with the delete question answered yes and every message kept. */
    void openOnScreen()
    {
        screen.reset();
        auto& editor = fixture->openEditor();
        window = &editor.getWindow();
        ASSERT_TRUE (quillet::test::showOnDesktop (editor));

        // The first refresh tick and the one-shot lock display, run now so that only the preset
        // box changes between captures.
        window->timerCallback (QuilletPluginWindow::refreshTimer);
        window->timerCallback (QuilletPluginWindow::lockDisplayTimer);

        auto& dialogs = window->getPresetDialogs();
        dialogs.confirmDelete = [] (const juce::String&, std::function<void (bool)> confirmed) { confirmed (true); };
        dialogs.showMessage = [this] (const juce::String&, const juce::String& text) { messages.add (text); };

        screen = std::make_unique<ScreenReader> (editor);
        ASSERT_TRUE (screen->isOpen());
    }

    /** The preset box as the screen shows it now, once every repaint asked for is there. */
    juce::Image box()
    {
        EXPECT_TRUE (screen->waitForScreen());
        return screen->capture (window->getPresetSelector().getBounds());
    }

    std::unique_ptr<quillet::test::EditorFixture> fixture;
    QuilletPluginWindow* window = nullptr;
    std::unique_ptr<ScreenReader> screen;
    juce::File trash;
    juce::StringArray messages;
};
} // namespace

TEST_F (PresetBoxDisplay, aDeletedPresetsNameLeavesTheScreenAndStaysOff)
{
    auto& processor = *fixture->processor;
    const auto presets = PluginPaths ("Quillet", "Corvane").presetsFolder();
    const auto preset = presets.getChildFile ("User/Gone Soon.qzp");
    ASSERT_EQ (processor.savePresetFile (preset.getFullPathName()), "");
    ASSERT_EQ (processor.savePresetFile (presets.getChildFile ("User/Stays.qzp").getFullPathName()), "");

    openOnScreen();
    auto& selector = window->getPresetSelector();
    selector.rebuildMenu (false);
    selector.selectItem (1);
    ASSERT_TRUE (quillet::test::pumpUntil ([&] { return processor.getCurrentPresetName() == preset.getFullPathName(); }));
    const auto named = box();

    // A trash that cannot take the file: the preset stays, and so does its name on screen.
    ASSERT_TRUE (trash.createDirectory());
    ASSERT_TRUE (trash.getChildFile ("files").replaceWithText ("in the way"));
    quillet::test::Mouse (window->getDeleteButton()).click (5.0f, 5.0f);
    ASSERT_TRUE (preset.existsAsFile());
    EXPECT_EQ (messages.size(), 1);
    EXPECT_EQ (quillet::test::countDifferences (named, box(), 3), 0) << "the name of a preset still there changed";
    EXPECT_EQ (selector.getCurrentPresetPath(), preset.getFullPathName());

    ASSERT_TRUE (trash.getChildFile ("files").deleteFile());
    messages.clear();
    quillet::test::Mouse (window->getDeleteButton()).click (5.0f, 5.0f);
    ASSERT_FALSE (preset.exists());
    EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");

    const auto afterDelete = box();
    guitest::saveRender (screen->capture(), "preset-box-after-delete-on-screen");
    guitest::saveRender (afterDelete, "preset-box-after-delete-on-screen-box");

    // Another name is drawn, in the label's light text, and it is what a full redraw draws.
    EXPECT_EQ (selector.getShownName(), quillet::presetfile::untitledPresetName);
    EXPECT_GT (quillet::test::countDifferences (named, afterDelete, 40), 20) << "the deleted name is still on screen";
    EXPECT_GT (guitest::countNear (afterDelete, afterDelete.getBounds(), 0xffd2d2d2, 40), 20);

    window->getParentComponent()->repaint();
    EXPECT_EQ (quillet::test::countDifferences (afterDelete, box(), 3), 0) << "stale pixels against a full redraw";

    // The deferred rebuild changes nothing on screen.
    ASSERT_TRUE (quillet::test::pumpUntil ([&] { return quillet::test::describeMenu (selector.getPresetMenu()) == "User[Stays],-,Open presets folder"; }));
    EXPECT_EQ (quillet::test::countDifferences (afterDelete, box(), 3), 0) << "after the deferred rebuild";
    EXPECT_EQ (selector.getShownName(), quillet::presetfile::untitledPresetName);

    // A window opened again shows the same box, and delete names no preset in it.
    fixture->closeEditor();
    openOnScreen();
    EXPECT_EQ (quillet::test::countDifferences (afterDelete, box(), 3), 0) << "in the window opened again";
    quillet::test::Mouse (window->getDeleteButton()).click (5.0f, 5.0f);
    EXPECT_EQ (messages, juce::StringArray ("Only presets saved in the presets folder can be deleted."));
}
