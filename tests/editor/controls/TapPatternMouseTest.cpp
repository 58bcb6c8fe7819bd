// Strokes on the tap-pattern editor, built by hand as a host's window would deliver them: the
// levels, side swaps and pattern lengths they write, and the gestures around the writes.
//
// Geometry at 384 x 170 with 16 taps: area (8, 8, 368, 138), bottom 146, step 369 / 16 = 23.0625,
// bar width 22.0625 (swing 0) or 0.5 x 23.0625 - 1 = 10.53125 (swing 1); bar x of tap i is
// 8 + (i + (odd ? swing / 2 : 0)) x step; a level v sits at y = 146 - 138 v (ping-pong off).

#include "support/EditorFixture.h"

#include "editor/controls/TapPattern.h"

using quillet::test::Mouse;

namespace
{
// Step width for 16 taps: 369 / 16 = 23.0625 px.
constexpr float step16 = 369.0f / 16.0f;

// Odd taps move right by half a step times swing; tap 3 at swing 1 sits at 8 + 3.5 x 23.0625 =
// 88.72.
float barX (int i, float swing) { return 8.0f + ((float) i + ((i & 1) ? swing * 0.5f : 0.0f)) * step16; }
// Bar width is (1 - swing / 2) x step - 1, floored at 1, and the centre is half of it past the
// bar's x; tap 0 at swing 0 gives 8 + 22.0625 / 2 = 19.03.
float centreX (int i, float swing = 0.0f) { return barX (i, swing) + juce::jmax ((1.0f - swing * 0.5f) * step16 - 1.0f, 1.0f) * 0.5f; }
// Level 1 lands on y 8, the top of the area, and level 0 on y 146, its bottom.
float yFor (float level) { return 146.0f - 138.0f * level; }

juce::String tapName (int index) { return "Echo Tap " + juce::String (index + 1); }
juce::String flipName (int index) { return tapName (index) + " Pan Flip"; }

// The processor is declared first because the editor, recorder and mouse all take it or the editor
// by reference in declaration order.
class TapPatternMouse : public testing::Test
{
protected:
    // Looping tests call this again per case; it resets tap count, length and log but not locks or
    // other parameters, which those tests reset themselves.
    void SetUp() override
    {
        quillet::test::setPlain (processor->echoTapCount, 16.0f);
        quillet::test::setPlain (processor->echoSteps, 16.0f);
        pattern.setBounds (48, 77, 384, 170);
        log.clear();
    }

    float level (int index) const { return processor->tapLevels[index]->getValue(); }
    bool flipped (int index) const { return processor->panFlips[index]->isOn(); }
    int steps() const { return juce::roundToInt (processor->echoSteps->getPlainValue()); }

    // Appends to the current list, so earlier locks stay in force.
    void lock (const juce::String& name)
    {
        auto names = processor->getLockedParameterNames();
        names.add (name);
        processor->setLockedParameterNames (names);
    }

    std::unique_ptr<QuilletProcessor> processor = quillet::test::makeProcessor();
    TapPattern pattern { *processor };
    quillet::test::HostRecorder log { *processor };
    Mouse mouse { pattern };
};
} // namespace

TEST_F (TapPatternMouse, aStrokeDrawsAStraightLineInXAndHoldsOneGesturePerTapUntilRelease)
{
    // afterOut holds the expected levels of tap indices 2 to 6 after dragging out to tap 6,
    // afterBack after dragging back to tap 3.
    struct Case { float swing; bool lockTap5; float afterOut[5]; float afterBack[5]; };
    const Case cases[] = {
        { 0.0f, false, { 0.5f, 0.625f, 0.75f, 0.875f, 1.0f }, { 0.5f, 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f } },
        // Odd taps sit late by half a step, so they take the line's value further along.
        { 1.0f, false, { 0.5f, 0.6875f, 0.75f, 0.9375f, 1.0f }, { 0.5f, 0.0f, 0.2f, 0.8f, 1.0f } },
        // A locked tap is passed over: its default stays and no gesture opens on it.
        { 0.0f, true, { 0.5f, 0.625f, 0.560606062f, 0.875f, 1.0f }, { 0.5f, 0.0f, 0.560606062f, 2.0f / 3.0f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("swing " + juce::String (c.swing) + (c.lockTap5 ? " locked" : ""));
        SetUp();
        // SetUp keeps locks, so the previous case's lock on tap 5 is cleared here.
        processor->setLockedParameterNames ({});
        // A known value on tap 5 lets the locked case expect it untouched.
        processor->tapLevels[4]->setValueNotifyingHost (0.560606062f);
        processor->echoSwing->setValueNotifyingHost (c.swing);
        if (c.lockTap5)
            lock (tapName (4));
        // Cleared after the setup writes so only the stroke's gestures are checked.
        log.clear();

        mouse.press (centreX (2, c.swing), yFor (0.5f));
        // A line from tap 2 at 0.5 to tap 6 at 1.0 rises 0.125 per tap at swing 0: 0.5, 0.625,
        // 0.75, 0.875, 1.0.
        mouse.drag (centreX (6, c.swing), yFor (1.0f));

        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR (level (2 + k), c.afterOut[k], 1.0e-5f) << "tap index " << 2 + k;

        // Back from tap 6 at 1.0 to tap 3 at 0 gives taps 4 and 5 one and two thirds; tap 2 is not
        // crossed and keeps 0.5.
        mouse.drag (centreX (3, c.swing), yFor (0.0f));

        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR (level (2 + k), c.afterBack[k], 1.0e-5f) << "tap index " << 2 + k;

        juce::StringArray drawn;
        for (int i = 2; i <= 6; ++i)
            if (! (c.lockTap5 && i == 4))
                drawn.add (tapName (i));

        // Open through the whole stroke, each begun once.
        for (const auto& name : drawn)
            EXPECT_TRUE (log.isOpen (name)) << name;
        // No gesture ends before the release, even on taps the stroke has left behind.
        EXPECT_TRUE (log.ends.empty());

        mouse.release (centreX (3, c.swing), yFor (0.0f));
        EXPECT_TRUE (log.gesturesWereExactly (drawn));
        EXPECT_EQ (log.writes.count (tapName (4)) > 0, ! c.lockTap5);
    }
}

TEST_F (TapPatternMouse, strokesOutsideTheAreaReachTheFirstAndLastActiveTapAtFullAndZeroLevel)
{
    quillet::test::setPlain (processor->echoSteps, 8.0f);

    mouse.press (centreX (1), yFor (0.5f));
    // Up and left of the area clamps to tap 0 at full level; tap 1 keeps the 0.5 the press gave
    // it.
    mouse.drag (-50.0f, -50.0f);
    EXPECT_FLOAT_EQ (level (0), 1.0f);
    EXPECT_NEAR (level (1), 0.5f, 1.0e-5f);

    // Right of the area the stroke stops at the last active tap (pattern length 8), level 0.
    mouse.drag (1000.0f, 1000.0f);
    mouse.release (1000.0f, 1000.0f);

    // The line runs from tap 0 at 1 to tap 7 at 0, so tap j gets 1 - j / 7; tap 3 gets 4 / 7,
    // about 0.571.
    for (int j = 0; j < 8; ++j)
        EXPECT_NEAR (level (j), 1.0f - (float) j / 7.0f, 1.0e-5f) << j;

    // Taps 8 to 15 lie beyond the pattern length and are never written.
    for (int j = 8; j < 16; ++j)
        EXPECT_EQ (log.writes.count (tapName (j)), 0u) << j;
}

TEST_F (TapPatternMouse, sideMarksRightClicksAndShiftClicksSwapSidesAsGesturesOfTheirOwn)
{
    // flags are the mouse buttons and modifiers; y 15 lies in the top band where the side marks
    // sit, y 100 in a bar's body.
    struct Case { const char* what; bool pingPong; int flags; int tap; float y; bool lockFlip; bool swaps; };
    const Case cases[] = {
        { "side mark", true, quillet::test::left, 0, 15.0f, false, true },
        { "right click on an empty tap's stub", true, quillet::test::right, 2, 100.0f, false, true },
        { "shift click on a bar", true, (quillet::test::shift | quillet::test::left), 4, 100.0f, false, true },
        { "right click without ping-pong", false, quillet::test::right, 8, 100.0f, false, true },
        { "locked side mark", true, quillet::test::left, 0, 15.0f, true, false },
        { "locked right click", true, quillet::test::right, 2, 100.0f, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SetUp();
        // Only the flip is locked, never the level, so the unchanged level shows that a swap click
        // does not draw.
        processor->setLockedParameterNames (c.lockFlip ? juce::StringArray (flipName (c.tap)) : juce::StringArray());
        processor->echoPingPong->setValueNotifyingHost (c.pingPong ? 1.0f : 0.0f);
        // Every case starts unswapped, so a single click must turn the flip on.
        processor->panFlips[c.tap]->setValueNotifyingHost (0.0f);
        const auto before = level (c.tap);
        log.clear();

        mouse.click (centreX (c.tap), c.y, c.flags);

        EXPECT_EQ (flipped (c.tap), c.swaps);
        EXPECT_EQ (level (c.tap), before);
        EXPECT_TRUE (log.gesturesWereExactly (c.swaps ? juce::StringArray (flipName (c.tap)) : juce::StringArray()));

        if (c.swaps)
        {
            mouse.click (centreX (c.tap), c.y, c.flags);
            EXPECT_FALSE (flipped (c.tap)) << "a second swap turns it back";
        }
    }

    // Without ping-pong the top band is just part of the bar: a click there draws.
    SetUp();
    processor->setLockedParameterNames ({});
    processor->echoPingPong->setValueNotifyingHost (0.0f);
    mouse.click (centreX (0), 15.0f);
    EXPECT_FALSE (flipped (0));
    // Without ping-pong a click at y 15 draws level (146 - 15) / 138, about 0.949.
    EXPECT_NEAR (level (0), (146.0f - 15.0f) / 138.0f, 1.0e-5f);
}

TEST_F (TapPatternMouse, theEndHandleTrimsThePatternWithinOneToTheTapCount)
{
    // Each case presses at (pressX, pressY), drags along that row to dragX, and expects the
    // pattern length to go from stepsBefore to expected.
    struct Case { float pressX, pressY, dragX; int stepsBefore, expected; };
    const Case cases[] = {
        { 376.0f, 10.0f, 8.0f + 23.0f * 8.0f, 16, 8 },    // head of the handle, to the middle
        { 376.0f, 10.0f, 0.0f, 16, 1 },                   // far left leaves one tap
        { 376.0f, 10.0f, 1000.0f, 16, 16 },               // never beyond the tap count
        { 374.0f, 100.0f, 8.0f + 23.0f * 4.0f, 16, 4 },   // the stem, within 3 px
        { 8.0f + step16 * 8.0f - 0.5f + 3.0f, 10.0f, 8.0f + step16 * 8.0f - 0.5f + 3.0f, 8, 8 }, // grabbed, not moved
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pressX) + "," + juce::String (c.pressY) + " -> " + juce::String (c.dragX));
        SetUp();
        // Set before the log is cleared so this write is not counted as the handle's gesture.
        quillet::test::setPlain (processor->echoSteps, (float) c.stepsBefore);
        log.clear();

        mouse.press (c.pressX, c.pressY);
        // The steps gesture opens on the press itself, before any drag.
        EXPECT_TRUE (log.isOpen ("Echo Steps"));
        mouse.drag (c.dragX, c.pressY);
        mouse.release (c.dragX, c.pressY);

        EXPECT_EQ (steps(), c.expected);
        EXPECT_TRUE (log.gesturesWereExactly ({ "Echo Steps" }));
        // Grabbing the handle never draws into the last bar under it.
        EXPECT_EQ (log.writes.count (tapName (15)), 0u);
    }

    // 6 px off the stem is the last bar, which the press draws instead.
    SetUp();
    // x 370 is 6 px left of the stem at 376, outside its 3 px reach, so tap 16's bar is drawn at y
    // 100: (146 - 100) / 138 = 46 / 138, about 0.333.
    mouse.click (370.0f, 100.0f);
    EXPECT_EQ (steps(), 16);
    EXPECT_NEAR (level (15), 46.0f / 138.0f, 1.0e-5f);
}

TEST_F (TapPatternMouse, lockedStepsIgnoreAHandlePressAltogether)
{
    lock ("Echo Steps");
    mouse.press (374.0f, 100.0f);
    mouse.drag (100.0f, 100.0f);
    mouse.release (100.0f, 100.0f);

    EXPECT_EQ (steps(), 16);
    EXPECT_EQ (level (15), 0.0f) << "the press must not fall back to drawing";
    EXPECT_TRUE (log.gesturesWereExactly ({}));
}

TEST_F (TapPatternMouse, pressesBeyondTheActiveEndDoNothing)
{
    quillet::test::setPlain (processor->echoSteps, 8.0f);
    log.clear();

    // Tap index 10 is past the length of 8, and dragging on into active tap 3 still writes
    // nothing: the press alone decides.
    mouse.press (centreX (10), 100.0f);
    mouse.drag (centreX (3), 100.0f);
    mouse.release (centreX (3), 100.0f);

    EXPECT_TRUE (log.writes.empty());
    EXPECT_TRUE (log.gesturesWereExactly ({}));
}

TEST_F (TapPatternMouse, aDoubleClickClearsABarButNotAHandleOrASideMark)
{
    mouse.doubleClick (centreX (0), yFor (0.5f));
    EXPECT_EQ (level (0), 0.0f);
    // The clear is one balanced gesture, with no write outside a gesture.
    EXPECT_EQ (log.begins[tapName (0)], log.ends[tapName (0)]);
    EXPECT_TRUE (log.ungestured.empty());

    const auto lastLevel = level (15);
    // A double click on the handle's head changes neither the last level nor the length.
    mouse.doubleClick (376.0f, 10.0f);
    EXPECT_EQ (level (15), lastLevel);
    EXPECT_EQ (steps(), 16);

    processor->echoPingPong->setValueNotifyingHost (1.0f);
    processor->tapLevels[4]->setValueNotifyingHost (0.5f);
    // With ping-pong on, each of the two presses swaps the side, so tap 5 ends unswapped with its
    // level kept.
    mouse.doubleClick (centreX (4), 15.0f);
    EXPECT_EQ (level (4), 0.5f);
    EXPECT_FALSE (flipped (4)) << "two swaps by the presses";

    lock (tapName (8));
    processor->tapLevels[8]->setValueNotifyingHost (0.25f);
    log.clear();
    mouse.doubleClick (centreX (8), yFor (0.5f));
    EXPECT_EQ (level (8), 0.25f);
    EXPECT_TRUE (log.gesturesWereExactly ({}));
}

TEST_F (TapPatternMouse, destroyingTheEditorMidStrokeEndsItsGestures)
{
    // A separate editor that can be destroyed mid-stroke while the fixture's own stays.
    auto editor = std::make_unique<TapPattern> (*processor);
    editor->setBounds (0, 0, 384, 170);
    Mouse m (*editor);

    // The stroke from tap index 1 to 3 opens gestures on indices 1, 2 and 3.
    m.press (centreX (1), yFor (0.25f));
    m.drag (centreX (3), yFor (0.75f));
    EXPECT_TRUE (log.isOpen (tapName (2)));

    editor.reset();
    EXPECT_TRUE (log.gesturesWereExactly ({ tapName (1), tapName (2), tapName (3) }));
}

TEST_F (TapPatternMouse, hoverPicksTheCursorForHandleSideMarkAndBar)
{
    // Ping-pong on makes side marks appear in the top band for the hover cases.
    processor->echoPingPong->setValueNotifyingHost (1.0f);

    struct Case { float x, y; juce::MouseCursor::StandardCursorType cursor; };
    const Case cases[] = {
        { 376.0f, 10.0f, juce::MouseCursor::LeftRightResizeCursor },
        { centreX (0), 15.0f, juce::MouseCursor::PointingHandCursor },
        { centreX (2), 15.0f, juce::MouseCursor::UpDownResizeCursor },   // empty tap: no mark
        { centreX (0), 100.0f, juce::MouseCursor::UpDownResizeCursor },
        { 200.0f, 160.0f, juce::MouseCursor::NormalCursor },            // tap numbers
    };

    for (const auto& c : cases)
    {
        mouse.move (c.x, c.y);
        EXPECT_TRUE (pattern.getMouseCursor() == juce::MouseCursor (c.cursor)) << c.x << "," << c.y;
    }
}

TEST (TapPatternLayout, barsAndColumnsFollowTheTapCountAndSwing)
{
    auto processor = quillet::test::makeProcessor();
    TapPattern pattern (*processor);
    pattern.setSize (384, 170);

    // One tap spans the whole area whatever the swing.
    for (const auto swing : { 0.0f, 1.0f })
    {
        const auto one = pattern.getLayout (1, swing);
        // With one tap the step is the full 369, the bar is one pixel narrower at 368, and it ends
        // at 8 + 368 = 376.
        EXPECT_FLOAT_EQ (one.step, 369.0f);
        EXPECT_FLOAT_EQ (one.bw, 368.0f);
        EXPECT_FLOAT_EQ (one.endX (1), 376.0f);
    }

    const auto swung = pattern.getLayout (16, 1.0f);
    // Swing 1 halves the bar: 0.5 x 23.0625 - 1 = 10.53125.
    EXPECT_FLOAT_EQ (swung.bw, 0.5f * step16 - 1.0f);
    EXPECT_FLOAT_EQ (swung.barX (3), 8.0f + 3.5f * step16);
    EXPECT_FLOAT_EQ (swung.endX (8), 8.0f + 8.0f * step16 - 0.5f);

    struct Column { float x; int tap; };
    // The boundary between columns 0 and 1 lies at 8 + 22.5625, halfway through the 1 px gap
    // between bar 0's end (8 + 22.0625) and bar 1's start (8 + 23.0625); points outside clamp to
    // tap 0 or tap 15.
    const Column columns[] = {
        { -20.0f, 0 }, { 8.0f + 22.5625f - 0.01f, 0 }, { 8.0f + 22.5625f + 0.01f, 1 }, { 375.9f, 15 }, { 500.0f, 15 },
    };
    const auto straight = pattern.getLayout (16, 0.0f);
    for (const auto& c : columns)
        EXPECT_EQ (straight.tapIndexAt (c.x), c.tap) << c.x;

    // A touch reaches twice as far from the handle's head.
    EXPECT_FALSE (straight.hitsEndHandle ({ 376.0f - 10.0f, 10.0f }, 16, false));
    EXPECT_TRUE (straight.hitsEndHandle ({ 376.0f - 10.0f, 10.0f }, 16, true));
    // y 148 lies below the area's bottom at 146, so the handle is missed there.
    EXPECT_FALSE (straight.hitsEndHandle ({ 376.0f, 148.0f }, 16, false));
}
