// The editor shell: its size from the stored scale, the scale from its width, the delayed
// settings save and the grip's double-click reset.

#include "support/EditorFixture.h"

using namespace quillet::test;

namespace
{
    juce::MouseEvent clickOn (juce::Component& component, int clicks)
    {
        return makeMouseEvent (component, centreOf (component), left, clicks);
    }

    /** Moves the editor's clock to one millisecond before the end of its wait, then to the end:
        the product settings file appears at the end and not before. */
    ::testing::AssertionResult savesAtTheEndOfTheWait (TestClock& clock, double msLeft)
    {
        const auto file = productSettingsFile();

        if (file.existsAsFile())
            return ::testing::AssertionFailure() << "the settings file is already there";

        if (! clock.advance (msLeft - 1.0))
            return ::testing::AssertionFailure() << "nothing waits on the clock";

        if (file.existsAsFile())
            return ::testing::AssertionFailure() << "saved 1 ms before the end of a " << msLeft << " ms wait";

        if (! clock.advance (1.0) || ! file.existsAsFile())
            return ::testing::AssertionFailure() << "not saved at the end of a " << msLeft << " ms wait";

        return ::testing::AssertionSuccess();
    }

    /** Lets any time pass and handles what is posted: for checks that nothing more is saved. */
    void muchLater (TestClock& clock)
    {
        clock.now += 60000.0;
        drainMessages();
    }
}

TEST (EditorShell, opensAtTheStoredScaleWithTheWindowScaledInside)
{
    struct Case { double stored; int width, height; double scale; };
    const Case cases[] = { { 0.5, 240, 230, 0.5 }, { 0.75, 360, 345, 0.75 }, { 1.0, 480, 460, 1.0 },
                           { 1.25, 600, 575, 1.25 }, { 2.0, 960, 920, 2.0 }, { 3.0, 960, 920, 2.0 } };

    for (const auto& c : cases)
    {
        EditorFixture f ({ c.stored });
        auto& editor = f.openEditor();
        SCOPED_TRACE (c.stored);

        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        EXPECT_DOUBLE_EQ (f.processor->windowScale, c.scale);

        auto& window = editor.getWindow();
        EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (0, 0, 480, 460));
        EXPECT_EQ (editor.getLocalArea (&window, window.getLocalBounds()), editor.getLocalBounds());
        EXPECT_EQ (editor.getResizeGrip().getBounds(), juce::Rectangle<int> (c.width - 40, c.height - 30, 40, 30));
        EXPECT_TRUE (editor.isResizable());
    }
}

TEST (EditorShell, theWidthAloneSetsTheScaleWithinItsLimits)
{
    EditorFixture f;
    auto& editor = f.openEditor();

    struct Case { int width, height; double scale; };
    const Case cases[] = { { 600, 100, 1.25 }, { 600, 2000, 1.25 }, { 2000, 100, 2.0 }, { 100, 900, 0.5 }, { 720, 690, 1.5 } };

    for (const auto& c : cases)
    {
        editor.setSize (c.width, c.height);
        EXPECT_DOUBLE_EQ (f.processor->windowScale, c.scale) << c.width << " x " << c.height;
        EXPECT_EQ (editor.getWindow().getTransform().mat00, (float) c.scale);
        EXPECT_EQ (editor.getWindow().getTransform().mat11, (float) c.scale);
        EXPECT_EQ (editor.getWindow().getPosition(), juce::Point<int> (0, 0));
    }

    // A drag or a host asking for more is held at the limits and the aspect ratio.
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 480.0 / 460.0, 1.0e-12);

    editor.setSize (480, 460);
    constrainer->setBoundsForComponent (&editor, { 0, 0, 1000, 1000 }, false, false, true, true);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 960, 920));
    constrainer->setBoundsForComponent (&editor, { 0, 0, 100, 100 }, false, false, true, true);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 240, 230));
}

TEST (EditorShell, aBurstOfResizesSavesOnce1500msAfterItsFirstChange)
{
    EditorFixture f;
    const auto file = productSettingsFile();
    ASSERT_TRUE (file.deleteFile());

    // Opening counts as the first change; resizes all through the wait never postpone the save,
    // which stores the scale as it is at the end.
    TestClock clock;
    auto& editor = f.openEditor (clock);

    for (const auto width : { 600, 480, 720, 480, 720, 600 })
    {
        ASSERT_TRUE (clock.advance (249.0));
        editor.setSize (width, 460);
    }

    ASSERT_TRUE (savesAtTheEndOfTheWait (clock, 1500.0 - 6 * 249.0));
    EXPECT_DOUBLE_EQ (storedWindowScale(), 1.25);
    EXPECT_DOUBLE_EQ (f.processor->windowScale, 1.25);

    // After the save the next change starts a new wait.
    ASSERT_TRUE (file.deleteFile());
    EXPECT_FALSE (editor.isSaveWaiting());
    editor.setSize (720, 690);
    ASSERT_TRUE (savesAtTheEndOfTheWait (clock, 1500.0));
    EXPECT_DOUBLE_EQ (storedWindowScale(), 1.5);

    // With no further events nothing more is written.
    ASSERT_TRUE (file.deleteFile());
    EXPECT_FALSE (editor.isSaveWaiting());
    muchLater (clock);
    EXPECT_FALSE (file.existsAsFile());
}

TEST (EditorShell, closingBeforeTheSaveLeavesTheFileButTheProcessorKeepsTheScale)
{
    EditorFixture f;
    ASSERT_TRUE (productSettingsFile().deleteFile());
    TestClock clock;
    f.openEditor (clock);
    ASSERT_TRUE (savesAtTheEndOfTheWait (clock, 1500.0));   // the opening save
    const auto before = productSettingsFile().loadFileAsString();

    f.editor->setSize (600, 575);
    ASSERT_TRUE (f.editor->isSaveWaiting());
    f.closeEditor();
    const auto readsAtClose = clock.reads;
    muchLater (clock);

    EXPECT_EQ (clock.reads, readsAtClose) << "nothing of the closed editor still waits";
    EXPECT_EQ (productSettingsFile().loadFileAsString(), before);
    EXPECT_DOUBLE_EQ (f.processor->windowScale, 1.25);
    EXPECT_EQ (f.openEditor().getBounds(), juce::Rectangle<int> (0, 0, 600, 575));
}

TEST (EditorShell, aDoubleClickOnTheGripResetsTo480By460AndSavesOnce)
{
    EditorFixture f ({ 1.5 });
    TestClock clock;
    auto& editor = f.openEditor (clock);
    ASSERT_EQ (editor.getWidth(), 720);

    // Neither a single click on the grip nor a double click in the window resets.
    const auto file = productSettingsFile();
    ASSERT_TRUE (file.deleteFile());
    editor.mouseDown (clickOn (editor.getResizeGrip(), 1));
    editor.mouseDown (clickOn (editor.getWindow(), 2));
    editor.setSize (600, 575);
    ASSERT_TRUE (savesAtTheEndOfTheWait (clock, 1500.0));
    EXPECT_DOUBLE_EQ (storedWindowScale(), 1.25);
    EXPECT_EQ (editor.getWidth(), 600);

    // A double click during a pending save replaces it with the reset.
    editor.setSize (840, 805);
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (clock.advance (500.0));
    editor.mouseDown (clickOn (editor.getResizeGrip(), 2));

    ASSERT_TRUE (savesAtTheEndOfTheWait (clock, 100.0));
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 480, 460));
    EXPECT_DOUBLE_EQ (f.processor->windowScale, 1.0);
    EXPECT_DOUBLE_EQ (storedWindowScale(), 1.0);

    ASSERT_TRUE (file.deleteFile());
    EXPECT_FALSE (editor.isSaveWaiting()) << "one save for the reset";
    muchLater (clock);
    EXPECT_FALSE (file.existsAsFile()) << "one save for the reset";
}
