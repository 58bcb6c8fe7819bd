// The tap-count control against the processor's parameters: steps, drags and typed values, the
// pattern length that follows a whole pattern, locks, the gestures a host records, and where the
// value editor shows the digits.

#include "support/EditorFixture.h"

#include "editor/controls/TapCountControl.h"
#include "gui/GuiRenderHelpers.h"
#include "support/HeadlessPeer.h"

using quillet::test::Mouse;

namespace
{
// Each test gets a fresh processor, a tap-count control on it and a host-side recorder. SetUp
// places the control at 90 × 22 and counts onChange calls.
class TapCountControlTest : public testing::Test
{
protected:
    // Per-case arrangement, called inside loops, unlike SetUp. It writes count and steps as plain
    // values, sets the locks and refreshes the control, then zeroes the change count and clears
    // the log so the arrangement itself is never counted.
    void setUp (int count, int steps, const juce::StringArray& locked = {})
    {
        quillet::test::setPlain (processor->echoTapCount, (float) count);
        quillet::test::setPlain (processor->echoSteps, (float) steps);
        processor->setLockedParameterNames (locked);
        control.refresh();
        changes = 0;
        log.clear();
    }

    int count() const { return processor->getTapCount(); }
    int steps() const { return juce::roundToInt (processor->echoSteps->getPlainValue()); }

    /** Clicks a step button through its own (asynchronous) click path; a message posted after
        the click arrives once the click has been handled, whether or not the button took it. */
    void clickStep (juce::Button& button)
    {
        button.triggerClick();
        auto handled = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([handled] { *handled = true; });
        // EXPECT rather than ASSERT: a timeout is reported, but the case still goes on to its own
        // checks.
        EXPECT_TRUE (quillet::test::pumpUntil ([&] { return *handled; }));
    }

    /** Types into the value field's text box and presses Return, then waits for the box to close. */
    void type (const juce::String& text)
    {
        auto& field = control.getValueField();
        field.showValueEditor();
        auto* editor = field.getValueEditor().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        // Clears the box first so the typed text replaces the shown count instead of adding to it.
        // Each ASSERT returns from this helper if the box never opened or never closed.
        editor->setText ({}, false);
        editor->insertTextAtCaret (text);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (quillet::test::pumpUntil ([&] { return ! field.getValueEditor().isVisible(); }));
    }

    std::unique_ptr<QuilletProcessor> processor = quillet::test::makeProcessor();
    TapCountControl control { *processor };
    quillet::test::HostRecorder log { *processor };
    int changes = 0;

    void SetUp() override
    {
        // At 90 wide, two 22-pixel buttons at the ends leave 46 for the value field, as the layout
        // test checks.
        control.setBounds (48, 50, 90, 22);
        control.onChange = [this] { ++changes; };
    }
};
} // namespace

TEST_F (TapCountControlTest, stepButtonsMoveThePatternLengthOnlyWhenTheWholePatternIsInUse)
{
    struct Case { int count, steps; bool plus; juce::StringArray locked; int expectedCount, expectedSteps; };
    // Steps follows the count only when it covers the whole pattern (steps ≥ count): 16/16 and
    // 16/64 go to 17/17, while 16/8 goes to 17/8. A locked Echo Steps lets only the count move; a
    // locked Echo Tap Count stops both.
    const Case cases[] = {
        { 16, 16, true, {}, 17, 17 },
        { 16, 64, true, {}, 17, 17 },      // "Echo Steps" past the count is the whole pattern too
        { 16, 8, true, {}, 17, 8 },
        { 16, 16, false, {}, 15, 15 },
        { 16, 8, false, {}, 15, 8 },
        { 16, 16, true, { "Echo Steps" }, 17, 16 },
        { 16, 16, true, { "Echo Tap Count" }, 16, 16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.count) + "/" + juce::String (c.steps) + (c.plus ? " plus" : " minus")
                      + " locked " + c.locked.joinIntoString ("|"));
        setUp (c.count, c.steps, c.locked);

        clickStep (c.plus ? control.getIncreaseButton() : control.getDecreaseButton());

        EXPECT_EQ (count(), c.expectedCount);
        EXPECT_EQ (steps(), c.expectedSteps);
        // onChange fires once when the count moves, and never when a lock stops it.
        EXPECT_EQ (changes, c.expectedCount != c.count ? 1 : 0);
        EXPECT_EQ (control.getValueField().getValue(), (double) c.expectedCount);

        // The recorder must have seen a gesture for each parameter that moved and none for a
        // parameter that stayed.
        juce::StringArray gestures;
        if (c.expectedCount != c.count)
            gestures.add ("Echo Tap Count");
        if (c.expectedSteps != c.steps)
            gestures.add ("Echo Steps");
        EXPECT_TRUE (log.gesturesWereExactly (gestures));
    }
}

TEST_F (TapCountControlTest, theEndsDisableTheirButtonAndOneTapReadsTAP)
{
    struct Case { int count; bool decrease, increase; const char* text; };
    const Case cases[] = { { 1, false, true, "1 TAP" }, { 2, true, true, "2 TAPS" }, { 64, true, false, "64 TAPS" } };

    for (const auto& c : cases)
    {
        setUp (c.count, c.count);
        EXPECT_EQ (control.getDecreaseButton().isEnabled(), c.decrease) << c.count;
        EXPECT_EQ (control.getIncreaseButton().isEnabled(), c.increase) << c.count;
        EXPECT_EQ (control.getValueField().getTextFromValue (control.getValueField().getValue()), c.text);

        // The disabled end ignores its click.
        clickStep (c.decrease ? control.getIncreaseButton() : control.getDecreaseButton());
        // Clicks increase where decrease is enabled, and decrease otherwise. At 2 the increase
        // works and gives 3; at 1 the disabled decrease and at 64 the disabled increase leave the
        // count alone.
        EXPECT_EQ (count(), c.decrease && c.increase ? c.count + 1 : c.count);
    }
}

TEST_F (TapCountControlTest, aDragStepsOncePerFourPixelsAndKeepsBothGesturesOpenUntilRelease)
{
    setUp (16, 16);
    auto& field = control.getValueField();
    Mouse mouse (field);

    mouse.press (23.0f, 11.0f);
    // 20 pixels at one step per 4 pixels is 5 steps, so 16 → 21. The move up by 20 adds 5 more,
    // reaching 26, and steps follows because the pattern is whole.
    mouse.drag (23.0f + 20.0f, 11.0f);
    EXPECT_EQ (count(), 21);
    mouse.drag (23.0f + 20.0f, 11.0f - 20.0f);   // upward counts as much as rightward
    EXPECT_EQ (count(), 26);
    EXPECT_EQ (steps(), 26);
    // Both gestures stay open between drag moves, so a host sees the whole drag as one edit of
    // each parameter.
    EXPECT_TRUE (log.isOpen ("Echo Tap Count"));
    EXPECT_TRUE (log.isOpen ("Echo Steps"));

    // The buttons do nothing while the field is dragged.
    clickStep (control.getIncreaseButton());
    EXPECT_EQ (count(), 26);

    // Release closes both gestures. Ten steps over two drag moves gave only two onChange calls,
    // one per move.
    mouse.release (43.0f, -9.0f);
    EXPECT_TRUE (log.gesturesWereExactly ({ "Echo Tap Count", "Echo Steps" }));
    EXPECT_EQ (changes, 2);

    // A right-button press neither drags nor opens anything.
    log.clear();
    // The right button is passed as the press's third argument; the drag and release after it must
    // change nothing.
    mouse.press (23.0f, 11.0f, quillet::test::right);
    mouse.drag (83.0f, 11.0f);
    mouse.release (83.0f, 11.0f);
    EXPECT_EQ (count(), 26);
    EXPECT_TRUE (log.gesturesWereExactly ({}));
}

TEST_F (TapCountControlTest, aDragBelowAPartialPatternMovesOnlyTheCount)
{
    setUp (16, 8);
    Mouse mouse (control.getValueField());

    mouse.press (23.0f, 11.0f);
    // 40 pixels left is 10 steps, so 16 → 6. Steps stays 8 because the pattern was partial at the
    // start, even though the count ends below it.
    mouse.drag (23.0f - 40.0f, 11.0f);
    mouse.release (23.0f - 40.0f, 11.0f);

    EXPECT_EQ (count(), 6);
    EXPECT_EQ (steps(), 8);
    EXPECT_TRUE (log.gesturesWereExactly ({ "Echo Tap Count" }));
}

TEST_F (TapCountControlTest, typedValuesAreClampedToTheRangeAndAreOneGesture)
{
    struct Case { const char* text; int start, expected; };
    // Typed counts clamp to 1..64. Empty text keeps 16 and records nothing, and "123" yields 12
    // because the box holds two digits.
    const Case cases[] = { { "99", 16, 64 }, { "0", 16, 1 }, { "5", 16, 5 }, { "", 16, 16 }, { "16", 16, 16 }, { "123", 16, 12 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("typed \"") + c.text + "\"");
        setUp (c.start, c.start);
        type (c.text);

        EXPECT_EQ (count(), c.expected);
        EXPECT_EQ (steps(), c.expected);
        EXPECT_EQ (changes, c.expected != c.start ? 1 : 0);
        // A typed change is one gesture on each parameter, opened and closed around the write.
        EXPECT_TRUE (log.gesturesWereExactly (c.expected != c.start ? juce::StringArray { "Echo Tap Count", "Echo Steps" }
                                                                   : juce::StringArray()));
    }
}

TEST_F (TapCountControlTest, aLockedCountIgnoresClicksDragsAndTypingAndTheFieldSnapsBack)
{
    setUp (16, 16, { "Echo Tap Count" });
    auto& field = control.getValueField();

    Mouse mouse (field);
    mouse.press (23.0f, 11.0f);
    mouse.drag (63.0f, 11.0f);
    // While locked, the field's value returns to 16 during the drag, not only after release.
    EXPECT_EQ (field.getValue(), 16.0) << "snapped back at once";
    mouse.release (63.0f, 11.0f);

    clickStep (control.getDecreaseButton());
    type ("40");

    EXPECT_EQ (count(), 16);
    EXPECT_EQ (steps(), 16);
    EXPECT_EQ (field.getValue(), 16.0);
    EXPECT_EQ (changes, 0);
    EXPECT_TRUE (log.gesturesWereExactly ({}));
    EXPECT_TRUE (log.writes.empty());
}

TEST_F (TapCountControlTest, returnOpensTheTwoDigitBoxAndRefreshShowsTheProcessorCount)
{
    setUp (16, 16);
    auto& field = control.getValueField();

    // keyPressed returns true when the field takes Return and opens its editor holding the current
    // count.
    EXPECT_TRUE (field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_NE (field.getValueEditor().getCurrentTextEditor(), nullptr);
    EXPECT_EQ (field.getValueEditor().getCurrentTextEditor()->getText(), "16");
    // hideEditor (true) discards the text, so nothing is committed.
    field.getValueEditor().hideEditor (true);

    // The host moves the count: the next refresh shows it without writing anything back.
    quillet::test::setPlain (processor->echoTapCount, 40.0f);
    // The log is cleared after the host-side write, so only writes caused by refresh would show.
    log.clear();
    control.refresh();
    EXPECT_EQ (field.getValue(), 40.0);
    EXPECT_TRUE (log.writes.empty());
    EXPECT_EQ (changes, 0);
}

TEST_F (TapCountControlTest, layoutPutsTheButtonsAtTheEnds)
{
    // Positions are relative to the control, not to its placement at 48, 50.
    EXPECT_EQ (control.getDecreaseButton().getBounds(), juce::Rectangle<int> (0, 0, 22, 22));
    EXPECT_EQ (control.getIncreaseButton().getBounds(), juce::Rectangle<int> (68, 0, 22, 22));
    EXPECT_EQ (control.getValueField().getBounds(), juce::Rectangle<int> (22, 0, 46, 22));
    EXPECT_EQ (control.getName(), "tapCountControl");
    EXPECT_EQ (control.getValueField().getName(), "tapCountValue");
}

namespace
{
/** The middle of the bounding box of the bright pixels (text, or the editor's selected digits)
    inside an area of a render. */
juce::Point<float> middleOfBrightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    // The box starts empty and grows to include each pixel brighter than 0.4. If no pixel
    // qualifies, the centre of the empty box, (0, 0), is returned.
    juce::Rectangle<int> box;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.4f)
                box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });

    return box.toFloat().getCentre();
}
} // namespace

TEST_F (TapCountControlTest, theValueEditorShowsItsDigitsCentredWhereTheCountStood)
{
    // In a window that takes the keyboard focus, so the editor shows its selection as a user sees it.
    constexpr float scale = 3.0f;
    quillet::test::HeadlessWindow window (200, 100);
    window.addAndMakeVisible (control);
    // The processor's look-and-feel is set on the control so the render uses the product's
    // drawing; it is removed at the end.
    control.setLookAndFeel (processor->lookAndFeel.get());
    auto& field = control.getValueField();

    const auto render = [&]
    {
        // The caret blinks: left out of the picture.
        if (auto* editor = field.getValueEditor().getCurrentTextEditor())
            editor->setCaretVisible (false);

        return guitest::renderComponent (control, scale, juce::Colour (0xff2c2c2d));
    };

    // Inside the field, clear of the control's outline at its top and bottom.
    const auto inside = (field.getBounds().toFloat().reduced (0.0f, 2.0f) * scale).toNearestInt();

    struct Case { int count; bool byReturn; };
    // 64 is opened both ways, 7 by Return and 1 by double click, covering two- and one-digit
    // counts.
    for (const auto c : { Case { 64, true }, Case { 64, false }, Case { 7, true }, Case { 1, false } })
    {
        SCOPED_TRACE (juce::String (c.count) + (c.byReturn ? " by Return" : " by double click"));
        setUp (c.count, c.count);
        // Where the count's text stands before editing, measured inside the field with the same
        // brightness rule.
        const auto stood = middleOfBrightPixels (render(), inside);

        if (c.byReturn)
            EXPECT_TRUE (field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        else
            Mouse (field).doubleClick (23.0f, 11.0f);

        auto* editor = field.getValueEditor().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getText(), juce::String (c.count));
        EXPECT_TRUE (editor->hasKeyboardFocus (false));

        const auto editing = render();
        const auto digits = middleOfBrightPixels (editing, inside);
        // The tolerance is one logical pixel, which is scale device pixels in this render.
        EXPECT_NEAR (digits.x, stood.x, scale) << "digits at " << digits.toString() << ", count at " << stood.toString();
        EXPECT_NEAR (digits.y, stood.y, scale) << "digits at " << digits.toString() << ", count at " << stood.toString();

        if (c.count == 64 && c.byReturn)
        {
            EXPECT_TRUE (guitest::matchesReference (editing, "editor-tap-count-editing"));
        }

        field.getValueEditor().hideEditor (true);
        EXPECT_EQ (count(), c.count) << "nothing typed, nothing changed";
    }

    // The control is a fixture member and outlives this local window, so it is detached from both
    // the look-and-feel and the window here.
    control.setLookAndFeel (nullptr);
    window.removeChildComponent (&control);
}
