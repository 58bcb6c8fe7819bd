// Drawing, loop handles and shape cells of the LFO waveform editor, written through to the
// processor's waveform record on the message thread.

#include <gtest/gtest.h>

#include "support/Mouse.h"

#include "editor/lfo/LfoShapeDetection.h"
#include "editor/lfo/LfoWaveformBinding.h"
#include "processor/QuilletProcessor.h"

namespace
{
    // Members are built in order: processor and editor first, then the binding that links LFO 0 of
    // the processor with the editor, then the mouse on the editor. record refers to the same
    // waveform the binding writes.
    struct WaveformEditing : public ::testing::Test
    {
        QuilletProcessor processor;
        LfoWaveformEditor editor;
        LfoWaveformBinding binding { processor, 0, editor };
        quillet::test::Mouse mouse { editor };
        LfoWaveform& record = processor.lfos[0].waveform;

        void SetUp() override
        {
            // The curve area is 110 high from y 34, so its centre line is at 34 + 55 = 89.
            editor.setSize (336, 176);   // curve area (10, 34, 249, 110), centre line 89
            // Copies the record into the editor, so the editor starts out showing what the
            // processor holds.
            binding.refreshWaveform();
        }

        /** Where point `index` with `value` sits on screen, from the editor's geometry rules. */
        static juce::Point<float> at (int index, float value, float aw = 249.0f, float ah = 110.0f)
        {
            // A value of 1 sits 0.45 of the area's height above the centre: 49.5 px at height 110.
            // So point 0 at value 1 is (10, 39.5), and point 127 at value -1 is (259, 138.5).
            return { 10.0f + (float) index * aw / 127.0f, 34.0f + ah / 2.0f - ah * 0.45f * value };
        }

        // The sine shape for LFO 0, used as the expected points wherever a stroke should leave
        // them alone.
        static std::vector<float> sine()
        {
            std::vector<float> p (128);
            LfoWaveform::makeShape (quillet::sine, 0, p.data());
            return p;
        }
    };
}

TEST_F (WaveformEditing, geometryAtTheDesignSize)
{
    EXPECT_EQ (editor.getCurveArea(), juce::Rectangle<float> (10.0f, 34.0f, 249.0f, 110.0f));
    EXPECT_EQ (editor.getShapeStrip(), juce::Rectangle<float> (10.0f, 149.0f, 249.0f, 18.0f));
    // x 134.5 is 124.5 / 249 of the width, which gives index 63.5, and that rounds to 64.
    EXPECT_EQ (editor.getIndexAt (10.0f + 249.0f * 0.5f), 64);   // 63.5 rounds to even
    // y 89 - 24.75 is half of the 49.5 px span, so it reads back as 0.5.
    EXPECT_FLOAT_EQ (editor.getValueAt (89.0f - 24.75f), 0.5f);

    // Half-way between points 63 and 64 of the sine, on screen.
    const auto p = editor.curvePointAt (0.5f);
    // Linear interpolation half-way between points 63 and 64, which is what curvePointAt (0.5)
    // should land on.
    const auto v = editor.points[63] + (editor.points[64] - editor.points[63]) * 0.5f;
    EXPECT_FLOAT_EQ (p.x, 10.0f + 124.5f);
    EXPECT_NEAR (p.y, 89.0f - v * 49.5f, 1.0e-4f);
}

TEST_F (WaveformEditing, strokesWriteInterpolatedPointsAndMarkTheWaveformCustom)
{
    struct Stroke
    {
        const char* what;
        std::vector<std::pair<int, float>> path;   // press, then drags
        std::map<int, float> expected;             // points that change; the rest stay a sine
    };

    // Between stroke points, values are filled in along a straight line. From 20 at 0.5 to 24 at
    // -0.5 the step is -0.25 per point. Going back from 12 over 10 to 8 rewrites 11, 10 and 9
    // along the line from 1 to -1.
    const Stroke strokes[] = {
        { "one point", { { 64, 0.25f } }, { { 64, 0.25f } } },
        { "left to right", { { 20, 0.5f }, { 24, -0.5f } },
          { { 20, 0.5f }, { 21, 0.25f }, { 22, 0.0f }, { 23, -0.25f }, { 24, -0.5f } } },
        { "right to left", { { 24, -0.5f }, { 20, 0.5f } },
          { { 20, 0.5f }, { 21, 0.25f }, { 22, 0.0f }, { 23, -0.25f }, { 24, -0.5f } } },
        { "back over itself", { { 10, 0.0f }, { 12, 1.0f }, { 8, -1.0f } },
          { { 8, -1.0f }, { 9, -0.5f }, { 10, 0.0f }, { 11, 0.5f }, { 12, 1.0f } } },
    };

    for (const auto& s : strokes)
    {
        // Each stroke starts from a fresh sine, so strokes cannot affect each other.
        record.generate (quillet::sine, 0);
        binding.refreshWaveform();
        const auto countBefore = record.getChangeCount();

        mouse.press (at (s.path.front().first, s.path.front().second));
        EXPECT_TRUE (editor.isDrawing()) << s.what;
        for (size_t k = 1; k < s.path.size(); ++k)
            mouse.drag (at (s.path[k].first, s.path[k].second));
        mouse.release (at (s.path.back().first, s.path.back().second));
        EXPECT_FALSE (editor.isDrawing()) << s.what;

        const auto r = record.getRecord();
        const auto base = sine();

        for (int i = 0; i < 128; ++i)
        {
            const auto expected = s.expected.count (i) > 0 ? s.expected.at (i) : base[(size_t) i];
            EXPECT_NEAR (r.points[i], expected, 1.0e-5f) << s.what << ", point " << i;
            EXPECT_EQ (editor.points[i], r.points[i]) << s.what << ": the editor shows the record";
        }

        EXPECT_EQ (r.waveform, -1) << s.what;
        // The press and each drag add one change, and the release adds none. So a one-point stroke
        // adds 1 and "back over itself" adds 3.
        EXPECT_EQ (record.getChangeCount(), countBefore + s.path.size()) << s.what << ": one change per press or drag";
        EXPECT_EQ (editor.selectedShape, -1) << s.what;
    }
}

// The press starts at index 10 at the top. The first drag lands above and left of the area and
// clamps to index 0 at +1; the second lands below and right and clamps to index 127 at -1, so the
// final line covers every point.
TEST_F (WaveformEditing, drawingPastTheEdgesClamps)
{
    // Out past the top-left corner of the area (index 0 at +1), then past the bottom-right
    // (index 127 at -1): a straight line that is the saw-down shape, so its cell lights up again.
    mouse.stroke ({ at (10, 1.0f), { -50.0f, 20.0f }, { 400.0f, 300.0f } });

    const auto r = record.getRecord();
    for (int i = 0; i < 128; ++i)
        EXPECT_NEAR (r.points[i], 1.0f - 2.0f * (float) i / 127.0f, 1.0e-5f) << "point " << i;

    EXPECT_EQ (r.waveform, -1);
    // The record stays marked custom (-1), yet detection finds the drawn line matches saw-down and
    // lights that cell.
    EXPECT_EQ (editor.selectedShape, (int) quillet::sawDown);

    // A press outside the curve area and the strip draws nothing.
    const auto count = record.getChangeCount();
    // x 300 is right of the area, which ends at 259, and y 10 is above its top at 34. Neither
    // press draws, even when dragged into the area afterwards.
    mouse.stroke ({ { 300.0f, 60.0f }, { 100.0f, 60.0f } });
    mouse.stroke ({ { 100.0f, 10.0f }, { 100.0f, 60.0f } });
    EXPECT_EQ (record.getChangeCount(), count);
}

TEST_F (WaveformEditing, loopHandlesKeepStartBelowEnd)
{
    // Width 214 less the 87 px of margins leaves an area 127 wide, so index i sits at x 10 + i and
    // drag positions read directly as indices.
    editor.setSize (214, 176);   // curve area 127 wide: point i sits at x = 10 + i

    // Rules shown by the cases: the start clamps to end - 1 (59) and the end to start + 1 (41). An
    // equal distance goes to the start. The handle follows the pointer, not an offset from the
    // press: a press at 56.5 and a drag to 45 give 35.
    struct Case { const char* what; int start, end; float pressX, dragX; int expectedStart, expectedEnd; };
    const Case cases[] = {
        { "start dragged left", 40, 60, 50.0f, 30.0f, 20, 60 },
        { "start dragged past the end", 40, 60, 50.0f, 200.0f, 59, 60 },
        { "end dragged past the start", 40, 60, 70.0f, -20.0f, 40, 41 },
        { "end dragged right", 40, 60, 70.0f, 100.0f, 40, 90 },
        { "a press half-way takes the start", 40, 42, 51.0f, 20.0f, 10, 42 },
        { "start within 7 px", 40, 60, 56.5f, 45.0f, 35, 60 },
    };

    for (const auto& c : cases)
    {
        record.setLoopPoints (c.start, c.end);
        binding.refreshWaveform();
        const auto pointsBefore = record.getRecord();
        const auto count = record.getChangeCount();

        mouse.stroke ({ { c.pressX, 80.0f }, { c.dragX, 80.0f } });

        EXPECT_EQ (record.getLoopStart(), c.expectedStart) << c.what;
        EXPECT_EQ (record.getLoopEnd(), c.expectedEnd) << c.what;
        EXPECT_EQ (editor.loopStart, c.expectedStart) << c.what;
        EXPECT_EQ (editor.loopEnd, c.expectedEnd) << c.what;
        // A handle drag adds exactly one change to the record.
        EXPECT_EQ (record.getChangeCount(), count + 1) << c.what;
        EXPECT_EQ (record.getWaveform(), pointsBefore.waveform) << c.what << ": moving a handle draws nothing";
        EXPECT_EQ (editor.getDraggedHandle(), 0) << c.what;
    }
}

TEST_F (WaveformEditing, loopHandleHitTest)
{
    editor.setSize (214, 176);
    editor.loopStart = 40;   // x 50
    editor.loopEnd = 60;     // x 70

    struct Case { juce::Point<float> p; bool touch; int expected; };
    const Case cases[] = {
        { { 57.0f, 80.0f }, false, 1 },  { { 57.5f, 80.0f }, false, 0 },   // 7 px reach
        { { 63.5f, 80.0f }, false, 2 },  { { 43.0f, 80.0f }, false, 1 },
        { { 36.0f, 80.0f }, true, 1 },   { { 35.5f, 80.0f }, true, 0 },    // 14 px for a finger
        { { 50.0f, 32.5f }, false, 1 },  { { 50.0f, 31.5f }, false, 0 },   // 2 px above the area
        { { 50.0f, 28.5f }, true, 1 },   { { 50.0f, 27.5f }, true, 0 },    // 6 px above for a finger
    };

    for (const auto& c : cases)
        EXPECT_EQ (editor.hitTestLoopHandle (c.p, c.touch), c.expected) << c.p.toString() << (c.touch ? " touch" : "");

    // Hovering lights a handle and switches the cursor.
    mouse.move ({ 51.0f, 80.0f });
    EXPECT_EQ (editor.getHoveredHandle(), 1);
    EXPECT_EQ (editor.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    mouse.move ({ 100.0f, 80.0f });
    EXPECT_EQ (editor.getHoveredHandle(), 0);
    EXPECT_EQ (editor.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
}

TEST_F (WaveformEditing, aPressAnywhereOnADrawnHandleTakesIt)
{
    // At the loop's ends the handles sit on the area's edges, x 10 and 259, and stand half outside
    // it. Idle a handle's box is 7 x 6 from y 35 (corners of 2) with a 1 px stem down to the
    // area's foot at 144; hovered the box is 9 x 8 from y 34.
    struct Case { const char* what; int handle; float dx, y; bool hovered; };
    // The box is 7 wide centred on the edge (±3.5), so dx 3.4 is just inside it. Hovered it is 9
    // wide (±4.5), so 4.4 only hits once the handle is hovered.
    const Case cases[] = {
        { "box, outer edge", 2, 3.4f, 38.0f, false },         { "box, outer half, top", 2, 1.5f, 35.5f, false },
        { "box, centre", 2, 0.0f, 38.0f, false },             { "box, inner edge, bottom", 2, -3.4f, 39.5f, false },
        { "stem, outer half", 2, 0.4f, 100.0f, false },       { "stem, foot", 2, 0.4f, 143.5f, false },
        { "hovered box, outer edge", 2, 4.4f, 38.0f, true },  { "hovered box, top", 2, 2.0f, 34.5f, true },
        { "start box, outer edge", 1, -3.4f, 38.0f, false },  { "start stem, outer half", 1, -0.4f, 120.0f, false },
        { "hovered start box, outer edge", 1, -4.4f, 38.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        record.setLoopPoints (0, 127);
        binding.refreshWaveform();
        // Handle 1 is the start, on the left edge at x 10; handle 2 is the end, on the right edge
        // at x 259.
        const juce::Point<float> p ((c.handle == 1 ? 10.0f : 259.0f) + c.dx, c.y);

        if (c.hovered)
        {
            mouse.move (p);
            ASSERT_EQ (editor.getHoveredHandle(), c.handle);
        }

        // A finger's press takes what the touch test finds; the window test presses by touch.
        EXPECT_EQ (editor.hitTestLoopHandle (p, true), c.handle) << "touch";

        const auto before = record.getRecord();
        mouse.press (p);
        EXPECT_EQ (editor.getDraggedHandle(), c.handle);
        EXPECT_FALSE (editor.isDrawing());
        // Drags the taken handle to index 64, so only that end of the loop should move.
        mouse.drag (at (64, 0.0f));
        mouse.release (at (64, 0.0f));

        EXPECT_EQ (record.getLoopStart(), c.handle == 1 ? 64 : 0);
        EXPECT_EQ (record.getLoopEnd(), c.handle == 2 ? 64 : 127);
        EXPECT_EQ (record.getWaveform(), before.waveform) << "moving a handle draws nothing";
    }

    // Past the reach nothing is taken, and outside the area nothing is drawn either.
    record.setLoopPoints (0, 127);
    binding.refreshWaveform();
    const auto count = record.getChangeCount();

    // Each point is just past the reach: 266.5 is 7.5 px right of 259, y 31.5 is 2.5 px above the
    // area, and 2.5 is 7.5 px left of 10. All three lie outside the area, so no drawing happens
    // either.
    for (const auto p : { juce::Point<float> (266.5f, 38.0f), juce::Point<float> (262.0f, 31.5f), juce::Point<float> (2.5f, 38.0f) })
    {
        mouse.press (p);
        EXPECT_EQ (editor.getDraggedHandle(), 0) << p.toString();
        EXPECT_FALSE (editor.isDrawing()) << p.toString();
        mouse.release (p);
    }

    // Neither a handle move nor a stroke happened, so the record's change count is unchanged.
    EXPECT_EQ (record.getChangeCount(), count);
}

TEST_F (WaveformEditing, loopChangesAreClampedIntoTheRecord)
{
    struct Case { int start, end, expectedStart, expectedEnd; };
    // The start clamps into 0..126 and the end into start + 1..127. So 130..5 becomes 126..127,
    // -3..0 becomes 0..1, and 20..10 becomes 20..21.
    const Case cases[] = { { 126, 127, 126, 127 }, { 130, 5, 126, 127 }, { -3, 0, 0, 1 }, { 20, 10, 20, 21 } };

    for (const auto& c : cases)
    {
        binding.changeLoop (c.start, c.end);
        EXPECT_EQ (record.getLoopStart(), c.expectedStart) << c.start << ".." << c.end;
        EXPECT_EQ (record.getLoopEnd(), c.expectedEnd) << c.start << ".." << c.end;
    }
}

TEST_F (WaveformEditing, aShapeCellSetsItsShapeAndResetsTheLoop)
{
    // Seven equal cells across the 249 px strip, each about 35.57 px wide. The cases test the left
    // edge, the cell middles, just inside cell 4 and just inside the right edge.
    const auto cw = 249.0f / 7.0f;
    struct Case { float x; int shape; };
    const Case cases[] = {
        { 10.0f, 0 }, { 10.0f + 1.5f * cw, 1 }, { 10.0f + 2.5f * cw, 2 }, { 10.0f + 3.5f * cw, 3 },
        { 10.0f + 4.0f * cw + 0.01f, 4 }, { 10.0f + 5.5f * cw, 5 }, { 10.0f + 249.0f - 0.01f, 6 },
    };

    for (const auto& c : cases)
    {
        // First makes the record hand-drawn with a shorter loop, so that both the shape reset and
        // the loop reset can be seen.
        mouse.stroke ({ at (30, 0.2f), at (50, -0.7f) });
        record.setLoopPoints (20, 80);
        binding.refreshWaveform();

        // y 158 lies inside the shape strip, which runs from 149 to 167.
        mouse.click ({ c.x, 158.0f });

        const auto r = record.getRecord();
        float expected[128];
        LfoWaveform::makeShape (c.shape, 0, expected);

        EXPECT_EQ (r.waveform, c.shape) << "x " << c.x;
        EXPECT_EQ (r.loopStart, 0);
        EXPECT_EQ (r.loopEnd, 127);
        EXPECT_TRUE (std::equal (expected, expected + 128, r.points)) << "shape " << c.shape;
        EXPECT_EQ (editor.selectedShape, c.shape);
        EXPECT_EQ (editor.loopStart, 0);
        EXPECT_EQ (editor.loopEnd, 127);
    }
}

TEST_F (WaveformEditing, handDrawnPointsNearAShapeLightItsCell)
{
    struct Case { float offset; int expectedShape; };
    // An offset of 0.0015 from a true sine is still recognised, while 0.003 is not, so the
    // detection tolerance lies between the two.
    const Case cases[] = { { 0.0015f, quillet::sine }, { -0.0015f, quillet::sine }, { 0.003f, -1 } };

    for (const auto& c : cases)
    {
        record.generate (quillet::square, 0);

        // Point by point, as a careful hand would: from the middle out to the left edge, then
        // right across every point (away from the loop handles at both edges to start with).
        const auto target = [&] (int i)
        {
            return at (i, (float) std::sin (juce::MathConstants<double>::twoPi * i / 127.0) + c.offset);
        };

        mouse.press (target (10));
        for (int i = 9; i >= 0; --i)
            mouse.drag (target (i));
        for (int i = 1; i < 128; ++i)
            mouse.drag (target (i));
        mouse.release (target (127));

        // However close to a sine, a hand-drawn record stays custom. Only the lit cell follows the
        // detection.
        EXPECT_EQ (record.getWaveform(), -1);
        EXPECT_EQ (editor.selectedShape, c.expectedShape) << "offset " << c.offset;
    }
}

TEST (LfoShapeDetection, generatedShapesAreRecognised)
{
    // Random steps change only at every 16th point, so they read as steps.
    const int expected[] = { 0, 1, 2, 3, 4, 5, 5 };

    for (int lfo = 0; lfo < 3; ++lfo)
    {
        for (int shape = 0; shape < 7; ++shape)
        {
            float points[128];
            LfoWaveform::makeShape (shape, lfo, points);
            EXPECT_EQ (detectLfoShape (points), expected[shape]) << "LFO " << lfo + 1 << ", shape " << shape;

            // Bending one point off the 16-point grid must make any shape read as custom.
            points[37] += 0.01f;   // a step off the 16-point grid
            EXPECT_EQ (detectLfoShape (points), -1) << "LFO " << lfo + 1 << ", shape " << shape << " bent";
        }
    }
}

// For random steps, the editor shows the stored points until a phase is published, and then shows
// the steps the audio side is playing.
TEST_F (WaveformEditing, randomStepsShowTheStepsThatPlay)
{
    record.generate (quillet::randomSteps, 0);
    auto& block = processor.lfos[0];

    for (int i = 0; i < 128; ++i)
        block.displaySteps[i] = i < 64 ? 1.0f : -0.5f;

    binding.refreshWaveform();
    float stored[128];
    record.copyPoints (stored);
    // No phase has been published here, so the editor shows the record's stored points.
    EXPECT_TRUE (std::equal (stored, stored + 128, editor.points)) << "not running yet: the stored points";

    block.displayPhase = 0.25f;
    binding.refreshWaveform();
    // With a published phase, the editor shows displaySteps (1.0 in the first half, -0.5 in the
    // second), and the random-steps cell stays lit.
    EXPECT_EQ (editor.points[0], 1.0f);
    EXPECT_EQ (editor.points[127], -0.5f);
    EXPECT_EQ (editor.selectedShape, (int) quillet::randomSteps);
}

//==============================================================================
namespace
{
    // Counts only notices of state outside the parameters, which is where waveform and loop edits
    // are reported.
    struct HostNotices : juce::AudioProcessorListener
    {
        int stateChanges = 0;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override
        {
            if (d.nonParameterStateChanged)
                ++stateChanges;
        }
    };
}

TEST_F (WaveformEditing, everyEditTellsTheHostTheStateChanged)
{
    HostNotices notices;
    processor.addListener (&notices);

    // One edit of each kind: a stroke, a loop change through the binding, and a click on the strip
    // at x 60, which is cell 1 ((60 - 10) / 35.57 ≈ 1.4).
    const std::function<void()> edits[] = {
        [&] { mouse.stroke ({ at (10, 0.5f), at (20, -0.5f), at (30, 0.5f) }); },
        [&] { binding.changeLoop (10, 90); },
        [&] { mouse.click ({ 60.0f, 158.0f }); },
    };

    for (const auto& edit : edits)
    {
        const auto before = notices.stateChanges;
        edit();
        EXPECT_GT (notices.stateChanges, before);
    }

    // A host restoring its own state is not told back.
    const auto before = notices.stateChanges;
    // A save and restore of the processor's own state must not be reported back as a change.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (notices.stateChanges, before);

    // notices lives on the stack, so it is removed before it goes out of scope.
    processor.removeListener (&notices);
}
