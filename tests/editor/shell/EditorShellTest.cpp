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

    /** The time the product settings file takes to appear again, or -1. */
    int msUntilSettingsWritten (juce::uint32 since, int limitMs, const std::function<void()>& meanwhile = {})
    {
        const auto file = productSettingsFile();
        const auto written = pumpUntil ([&]
        {
            if (file.existsAsFile())
                return true;
            if (meanwhile)
                meanwhile();
            return false;
        }, limitMs);
        return written ? (int) (juce::Time::getMillisecondCounter() - since) : -1;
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

    // Opening counts as the first change; resizes every few milliseconds never postpone the save.
    const auto opened = juce::Time::getMillisecondCounter();
    auto& editor = f.openEditor();
    int width = 480;
    const auto firstSave = msUntilSettingsWritten (opened, 5000, [&] { editor.setSize (width = (width == 480 ? 600 : 480), 460); });
    ASSERT_GE (firstSave, 1450);
    EXPECT_DOUBLE_EQ (storedWindowScale(), f.processor->windowScale);

    // After the save the next change starts a new wait.
    ASSERT_TRUE (file.deleteFile());
    const auto resized = juce::Time::getMillisecondCounter();
    editor.setSize (720, 690);
    EXPECT_GE (msUntilSettingsWritten (resized, 5000), 1450);
    EXPECT_DOUBLE_EQ (storedWindowScale(), 1.5);

    // With no further events nothing more is written.
    ASSERT_TRUE (file.deleteFile());
    pumpFor (2000);
    EXPECT_FALSE (file.existsAsFile());
}

TEST (EditorShell, closingBeforeTheSaveLeavesTheFileButTheProcessorKeepsTheScale)
{
    EditorFixture f;
    ASSERT_TRUE (productSettingsFile().deleteFile());
    f.openEditor();
    ASSERT_TRUE (pumpUntil ([] { return productSettingsFile().existsAsFile(); }));   // the opening save
    const auto before = productSettingsFile().loadFileAsString();

    f.editor->setSize (600, 575);
    f.closeEditor();
    pumpFor (1700);

    EXPECT_EQ (productSettingsFile().loadFileAsString(), before);
    EXPECT_DOUBLE_EQ (f.processor->windowScale, 1.25);
    EXPECT_EQ (f.openEditor().getBounds(), juce::Rectangle<int> (0, 0, 600, 575));
}

TEST (EditorShell, aDoubleClickOnTheGripResetsTo480By460AndSavesOnce)
{
    EditorFixture f ({ 1.5 });
    auto& editor = f.openEditor();
    ASSERT_EQ (editor.getWidth(), 720);

    // Neither a single click on the grip nor a double click in the window resets.
    editor.mouseDown (clickOn (editor.getResizeGrip(), 1));
    editor.mouseDown (clickOn (editor.getWindow(), 2));
    editor.setSize (600, 575);
    ASSERT_TRUE (pumpUntil ([] { return storedWindowScale() == 1.25; }));
    EXPECT_EQ (editor.getWidth(), 600);

    // A double click during a pending save replaces it with the reset.
    editor.setSize (840, 805);
    const auto file = productSettingsFile();
    ASSERT_TRUE (file.deleteFile());
    const auto clicked = juce::Time::getMillisecondCounter();
    editor.mouseDown (clickOn (editor.getResizeGrip(), 2));

    ASSERT_GE (msUntilSettingsWritten (clicked, 5000), 90);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 480, 460));
    EXPECT_DOUBLE_EQ (f.processor->windowScale, 1.0);
    EXPECT_DOUBLE_EQ (storedWindowScale(), 1.0);

    ASSERT_TRUE (file.deleteFile());
    pumpFor (1700);
    EXPECT_FALSE (file.existsAsFile()) << "one save for the reset";
}
