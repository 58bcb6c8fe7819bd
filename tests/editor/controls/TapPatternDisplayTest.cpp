// The tap numbers of the pattern editor on a real display: the "L"/"R" marks that ping-pong adds
// above the bars leave every number below them as it was, in the same weight, whatever tap the
// first mark stands on. Runs under Xvfb only; without a display the test skips.

#include "support/EditorFixture.h"
#include "gui/GuiRenderHelpers.h"
#include "support/ScreenReader.h"

#include "editor/controls/TapPattern.h"

namespace
{
/** Brightness above the pattern's background, summed over an area: how much ink a number has. */
int inkOf (const juce::Image& image, juce::Rectangle<int> area)
{
    int ink = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ink += juce::jmax (0, (int) image.getPixelAt (x, y).getGreen() - 0x1a);

    return ink;
}
} // namespace

TEST (TapPatternDisplay, sideMarksLeaveEveryTapNumberInItsOwnWeight)
{
    if (! quillet::test::hasDisplay())
        GTEST_SKIP() << "runs under Xvfb only";

    struct Case
    {
        const char* name;
        int taps;
        float swing;
        std::vector<float> levels;   // from tap 1; the rest sound at 0.5
        int spacing;                 // every number, or every 4th
    };

    const Case cases[] = {
        { "tap-1-empty", 16, 0.0f, { 0.0f, 0.0f, 0.0f, 0.0f, 0.8f, 0.3f, 0.0f, 0.9f }, 1 },
        { "tap-1-sounding", 16, 0.3f, { 0.9f, 0.0f, 0.7f }, 1 },
        { "32-taps", 32, 0.0f, { 0.0f, 0.6f }, 4 },
    };

    quillet::test::EditorFixture fixture;
    auto& editor = fixture.openEditor();
    auto& pattern = editor.getWindow().getTapPattern();
    auto& p = *fixture.processor;
    ASSERT_TRUE (quillet::test::showOnDesktop (editor));
    quillet::test::ScreenReader screen (editor);
    ASSERT_TRUE (screen.isOpen());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        quillet::test::setPlain (p.echoTapCount, (float) c.taps);
        quillet::test::setPlain (p.echoSteps, (float) c.taps);
        p.echoSwing->setValueNotifyingHost (c.swing);

        for (int i = 0; i < 64; ++i)
            p.tapLevels[i]->setValueNotifyingHost (i < (int) c.levels.size() ? c.levels[(size_t) i] : 0.5f);

        const auto layout = pattern.getLayout (c.taps, p.getModulatedEngineParameters().swing);
        const auto row = editor.getLocalArea (&pattern, juce::Rectangle<int> (0, pattern.getHeight() - 20, pattern.getWidth(), 18));

        const auto show = [&] (bool pingPong)
        {
            p.echoPingPong->setValueNotifyingHost (pingPong ? 1.0f : 0.0f);
            editor.repaint();
            EXPECT_TRUE (screen.waitForScreen());
            return screen.capture (row);
        };

        const auto plain = show (false);
        const auto marked = show (true);
        ASSERT_TRUE (p.getModulatedEngineParameters().pingPong);
        guitest::saveRender (screen.capture (editor.getLocalArea (&pattern, pattern.getLocalBounds())),
                             juce::String ("tap-pattern-on-screen-ping-pong-") + c.name);

        juce::StringArray changed;
        int numbers = 0;

        for (int i = 0; i < c.taps; ++i)
        {
            if (! (c.spacing == 1 || i == 0 || (i + 1) % c.spacing == 0))
                continue;

            ++numbers;
            // The number's box, in the row's pixels (the row starts at the pattern's left edge; scale 1).
            const juce::Rectangle<int> number (juce::roundToInt (layout.barX (i) + layout.bw / 2.0f) - 12, 0, 24, 18);
            const auto area = number.getIntersection (plain.getBounds());

            if (quillet::test::countDifferences (plain.getClippedImage (area), marked.getClippedImage (area)) > 0)
                changed.add (juce::String (i + 1) + " (ink " + juce::String (inkOf (plain, area)) + " -> "
                             + juce::String (inkOf (marked, area)) + ")");
        }

        EXPECT_EQ (numbers, c.spacing == 1 ? c.taps : c.taps / c.spacing + 1);
        EXPECT_TRUE (changed.isEmpty()) << "numbers that ping-pong changed: " << changed.joinIntoString (", ");
    }
}
