// How the waveform editor looks: panel, curve, loop region, handles, playhead and shape strip.

#include <gtest/gtest.h>

#include "gui/GuiRenderHelpers.h"
#include "support/Mouse.h"

#include "editor/shell/QuilletColours.h"
#include "editor/lfo/LfoWaveformEditor.h"
#include "gui/look/TamselLookAndFeel.h"

namespace
{
    // The look and feel is set in SetUp and cleared in TearDown, so the editor never refers to it
    // once the test is done.
    struct EditorRender : public ::testing::Test
    {
        tamsel::TamselLookAndFeel lookAndFeel;
        LfoWaveformEditor editor;

        void SetUp() override
        {
            editor.setLookAndFeel (&lookAndFeel);
            editor.setSize (336, 176);
        }

        void TearDown() override { editor.setLookAndFeel (nullptr); }

        // Sets the editor's public state directly, with no processor or binding, so each render
        // depends only on these arguments.
        void show (int lfoIndex, int shape, int loopStart, int loopEnd, float playhead)
        {
            editor.setTitleText ("LFO " + juce::String (lfoIndex + 1));
            editor.setTitleColour (getLfoColour (lfoIndex));
            editor.setHeaderButton (true);
            editor.curveColour = getLfoColour (lfoIndex);
            LfoWaveform::makeShape (shape, lfoIndex, editor.points);
            editor.selectedShape = shape;
            editor.loopStart = loopStart;
            editor.loopEnd = loopEnd;
            editor.playhead = playhead;
        }
    };

    // The colour a fill of argb at the given alpha gives when painted over below, the way the
    // editor blends its layers.
    juce::Colour over (juce::Colour below, juce::uint32 argb, float alpha)
    {
        return below.overlaidWith (juce::Colour (argb).withAlpha (alpha));
    }
}

TEST_F (EditorRender, sineWithALoopAndThePlayhead)
{
    show (0, quillet::sine, 16, 112, 0.25f);
    const auto image = guitest::renderComponent (editor, 1.0f);

    // The curve area's own fill. The pixel checks below are this colour or this colour with an
    // overlay on top.
    const juce::Colour area (0xff111318);
    EXPECT_TRUE (guitest::near (image.getPixelAt (320, 160), 0xff22242a)) << "the panel, beside the area";
    // At x 198 the sine is falling, so y 50 lies above the curve and shows the plain area fill.
    EXPECT_TRUE (guitest::near (image.getPixelAt (198, 50), area.getARGB()))
        << "inside the loop, above a falling curve: " << guitest::hex (image.getPixelAt (198, 50));
    // x 245 lies past the loop end (index 112 is about x 230), so the area there is dimmed.
    EXPECT_TRUE (guitest::near (image.getPixelAt (245, 50), over (area, 0xff090a0d, 0.72f).getARGB()))
        << "outside the loop: dimmed " << guitest::hex (image.getPixelAt (245, 50));
    EXPECT_TRUE (guitest::near (image.getPixelAt (198, 100), over (area, 0xff9a70d1, 0.16f).getARGB()))
        << "between the curve and the centre line: " << guitest::hex (image.getPixelAt (198, 100));

    // The playhead dot at a quarter of the sine: the curve's top, at x 10 + 249 / 4.
    const auto dot = editor.curvePointAt (0.25f);
    // The dot is drawn in white at the same point that curvePointAt returns, so rounding that
    // point lands on it.
    EXPECT_TRUE (guitest::near (image.getPixelAt (juce::roundToInt (dot.x), juce::roundToInt (dot.y)), 0xffffffff, 4));

    // The selected sine cell is filled with the darkened LFO colour.
    EXPECT_TRUE (guitest::near (image.getPixelAt (13, 152), juce::Colour (0xff9a70d1).darker (0.55f).getARGB(), 3))
        << guitest::hex (image.getPixelAt (13, 152));

    EXPECT_TRUE (guitest::matchesReference (image, "lfo1-waveform-editor"));
}

TEST_F (EditorRender, randomStepsOnTheThirdLfoWithAHoveredHandle)
{
    show (2, quillet::randomSteps, 0, 127, -1.0f);
    // The loop end at index 127 sits on the area's right edge, x 259, so x 258 is within the
    // handle's reach and hovers handle 2.
    quillet::test::Mouse (editor).move (258.0f, 80.0f);
    ASSERT_EQ (editor.getHoveredHandle(), 2);

    EXPECT_TRUE (guitest::matchesReference (guitest::renderComponent (editor, 2.0f), "lfo3-waveform-editor-steps"));
}
