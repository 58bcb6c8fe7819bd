// The product's knobs: an opacity cap, typed values written inside one gesture, the padlock kept
// inside, and the modulation ring's geometry and drawing.

#include "editor/controls/FxModulatedVornelKnob.h"
#include "support/EditorFixture.h"
#include "gui/GuiRenderHelpers.h"
#include "gui/look/VornelLookAndFeel.h"

namespace
{
    // Builds a knob bound to the processor's echoTime with a 68-pixel style, inside a 300 × 200
    // parent that carries the look-and-feel.
    struct KnobOnProcessor
    {
        KnobOnProcessor()
        {
            parent.setLookAndFeel (&lf);
            parent.setSize (300, 200);
            parent.addAndMakeVisible (knob);
            knob.configure (processor->echoTime, makeKnobStyle (68, juce::Colour (0xffe49a55), false, 0.0f, 0.0f), 118, 20);
            knob.finishSetup();
        }

        // Takes the look-and-feel off the parent before any member is destroyed, so no component
        // still points at lf while it goes.
        ~KnobOnProcessor() { parent.setLookAndFeel (nullptr); }

        /** Types the text into the knob's value editor and confirms it, as a user does. */
        void type (const juce::String& text)
        {
            // ASSERT_NE returns from this helper when no editor opened. hideEditor (false) keeps
            // and applies the typed text rather than discarding it.
            knob.openValueEditor();
            auto& label = knob.getValueLabel();
            auto* editor = label.getCurrentTextEditor();
            ASSERT_NE (editor, nullptr);
            editor->setText (text, false);
            label.hideEditor (false);
        }

        juce::Image render() { return guitest::renderComponent (knob, 1.0f); }

        std::unique_ptr<QuilletProcessor> processor = quillet::test::makeProcessor();
        vornel::VornelLookAndFeel lf;
        juce::Component parent;
        FxModulatedVornelKnob knob;
    };

    // Counts pixels in the area whose colours differ at all, with no tolerance.
    int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++count;

        return count;
    }
}

// The dimmed alpha caps the knob: setAlpha above it yields the cap, and a value below it is kept.
// The tolerance is half an 8-bit step, as JUCE keeps a component's alpha in a byte.
TEST (BypassAwareVornelKnob, isNeverMoreOpaqueThanItsDimmedAlpha)
{
    BypassAwareVornelKnob knob;
    knob.setDimmedAlpha (0.45f);
    EXPECT_NEAR (knob.getAlpha(), 0.45f, 0.5f / 255.0f + 1.0e-6f);
    knob.setAlpha (0.7f);
    knob.setAlpha (1.0f);
    EXPECT_NEAR (knob.getAlpha(), 0.45f, 0.5f / 255.0f + 1.0e-6f);

    knob.setAlpha (0.2f);
    EXPECT_NEAR (knob.getAlpha(), 0.2f, 0.5f / 255.0f + 1.0e-6f);

    knob.setDimmedAlpha (1.0f);
    knob.setAlpha (1.0f);
    EXPECT_EQ (knob.getAlpha(), 1.0f);
}

TEST (BypassAwareVornelKnob, typedValueIsOneGestureAndUnreadableTextWritesNothing)
{
    KnobOnProcessor f;
    auto& time = *f.processor->echoTime;
    const auto before = time.getValue();

    {
        // The recorder exists only in this block, so it logs just the typed value: one gesture
        // begin, one write printed with three decimals, one end.
        quillet::test::HostRecorder host (time);
        f.type ("250 ms");
        // "250 ms" must land on the normalised value of plain 0.25, so the parameter's plain unit
        // is seconds.
        const auto expected = time.convertTo0to1 (0.25f);
        EXPECT_EQ (host.describe(), "b w" + juce::String (expected, 3) + " e");
        EXPECT_FLOAT_EQ (time.getValue(), expected);
        EXPECT_DOUBLE_EQ (f.knob.getValue(), (double) time.getValue());
        EXPECT_NE (expected, before);
    }

    // Non-finite texts write nothing and open no gesture. The label goes back to the held value's
    // text, cut to four characters.
    for (const auto* text : { "nan", "inf", "-inf", "NaN ms" })
    {
        SCOPED_TRACE (text);
        quillet::test::HostRecorder host (time);
        const auto held = time.getValue();
        f.type (text);
        EXPECT_EQ (host.describe(), "");
        EXPECT_EQ (time.getValue(), held);
        EXPECT_DOUBLE_EQ (f.knob.getValue(), (double) held);
        EXPECT_EQ (f.knob.getValueLabel().getText(), time.getText (held, 4).substring (0, 4));
    }

    // An unbound knob takes no typed value.
    BypassAwareVornelKnob unbound;
    // labelTextChanged is called directly on a knob with no parameter; the only check is that it
    // still has none afterwards.
    unbound.getValueLabel().setText ("2 s", juce::dontSendNotification);
    unbound.labelTextChanged (&unbound.getValueLabel());
    EXPECT_EQ (unbound.getParameter(), nullptr);
}

TEST (BypassAwareVornelKnob, keepsItsPadlockInside)
{
    KnobOnProcessor f;
    auto& padlock = f.knob.getLockIndicator();
    EXPECT_EQ (padlock.getParentComponent(), &f.knob);
    EXPECT_EQ (padlock.getBounds(), juce::Rectangle<int> (2, 2, 13, 13));

    // Moving the knob and running finishSetup again must leave the padlock where it was relative
    // to the knob.
    f.knob.setTopLeftPosition (230, 100);
    f.knob.finishSetup();
    EXPECT_EQ (padlock.getParentComponent(), &f.knob);
    EXPECT_EQ (padlock.getBounds(), juce::Rectangle<int> (2, 2, 13, 13));
}

TEST (FxModulatedVornelKnob, ringGeometryFromTheTwoPositions)
{
    const auto style = makeKnobStyle (68, juce::Colour (0xffe49a55), false, 0.0f, 0.0f);

    // A 68-pixel knob: d 68, r = 0.315 × 68 = 21.42, thickness 0.035 × 68 = 2.38, q = 0.026 × 68 = 1.768.
    const auto ring = FxModulatedVornelKnob::getRingGeometry (style, { 0.0f, 0.0f, 68.0f, 68.0f }, 1.0f, 0.4f);
    // The last argument is the knob's own position and the one before it the modulated one. 1.0
    // gives the end-of-travel angle, and the same angle comes back below as the clamped own angle
    // for 1.5.
    EXPECT_NEAR (ring.modulatedAngle, 7.0371675f, 1.0e-5f);
    EXPECT_NEAR (ring.ownAngle, 4.2474332f, 1.0e-5f);
    EXPECT_NEAR (ring.radius, 21.42f, 1.0e-4f);
    EXPECT_NEAR (ring.thickness, 2.38f, 1.0e-4f);
    EXPECT_TRUE (ring.showsArc);
    // The dot at 7.0371675 rad (cos 0.7289686, sin 0.6845471).
    EXPECT_NEAR (ring.dot.getX(), 34.0f + 21.42f * 0.7289686f - 1.768f, 1.0e-3f);
    // The dot is a square of side 2q = 3.536 whose top-left is the ring point minus q on each
    // axis, so it is centred on the ring at the modulated angle.
    EXPECT_NEAR (ring.dot.getY(), 34.0f + 21.42f * 0.6845471f - 1.768f, 1.0e-3f);
    EXPECT_NEAR (ring.dot.getWidth(), 3.536f, 1.0e-4f);

    // Small knobs keep a visible stroke and dot; the own position is clamped to the travel.
    const auto small = FxModulatedVornelKnob::getRingGeometry (style, { 10.0f, 20.0f, 20.0f, 30.0f }, 0.0f, 1.5f);
    // Whichever side of the 20 × 30 bounds d is taken from, 0.035 × d and 2 × 0.026 × d stay under
    // 1.5 and 2.25, so those floors apply. The centre is the bounds' middle: (10 + 10, 20 + 15).
    EXPECT_NEAR (small.thickness, 1.5f, 1.0e-6f);
    EXPECT_NEAR (small.dot.getWidth(), 2.25f, 1.0e-6f);
    EXPECT_NEAR (small.ownAngle, 7.0371675f, 1.0e-5f);
    EXPECT_EQ (small.centre, juce::Point<float> (20.0f, 35.0f));

    // Within 0.002 rad: no arc.
    EXPECT_FALSE (FxModulatedVornelKnob::getRingGeometry (style, { 0.0f, 0.0f, 68.0f, 68.0f }, 0.4f + 0.0004f, 0.4f).showsArc);
    EXPECT_TRUE (FxModulatedVornelKnob::getRingGeometry (style, { 0.0f, 0.0f, 68.0f, 68.0f }, 0.4f + 0.0005f, 0.4f).showsArc);
}

TEST (FxModulatedVornelKnob, drawsTheArcAndDotOnlyWhileModulationIsShown)
{
    KnobOnProcessor f;
    // syncFromParameter pushes own position 0.4 into the knob, matching the 0.4 passed to
    // getRingGeometry below.
    f.processor->echoTime->setValueNotifyingHost (0.4f);
    f.knob.syncFromParameter();
    const auto plain = f.render();
    const juce::Colour warm (0xffe49a55);

    // Shown false: exactly the plain knob, whatever the other members say.
    EXPECT_TRUE (f.knob.setModulation (false, 0.9f, warm));
    EXPECT_FALSE (f.knob.setModulation (false, 0.9f, warm));
    EXPECT_EQ (differingPixels (f.render(), plain, { 0, 0, 68, 68 }), 0);

    // Modulated to 0.9: the arc's middle (angle 6.0, between 4.2474 and 7.0120) and the dot change.
    EXPECT_TRUE (f.knob.setModulation (true, 0.9f, warm));
    const auto modulated = f.render();
    const auto ring = FxModulatedVornelKnob::getRingGeometry (f.knob.getStyle(), { 0.0f, 0.0f, 68.0f, 68.0f }, 0.9f, 0.4f);
    const auto middle = (ring.modulatedAngle + ring.ownAngle) / 2.0f;
    // Pixel of the ring point at the middle angle: centre 34 and radius 21.42, less 0.5 to turn a
    // position into the index of the pixel that covers it. The 3 × 3 box around it absorbs
    // rounding.
    const auto arcMiddle = juce::Point<int> (juce::roundToInt (34.0f + 21.42f * std::cos (middle) - 0.5f),
                                             juce::roundToInt (34.0f + 21.42f * std::sin (middle) - 0.5f));
    EXPECT_GT (differingPixels (modulated, plain, juce::Rectangle<int> (3, 3).withCentre (arcMiddle)), 0);
    EXPECT_GT (differingPixels (modulated, plain, ring.dot.getSmallestIntegerContainer()), 0);
    EXPECT_TRUE (guitest::matchesReference (modulated, "ProductModulatedKnob"));

    // Within 0.002 rad of the knob's own angle: the dot only.
    f.knob.setModulation (true, 0.4f + 0.0003f, warm);
    const auto dotOnly = f.render();
    const auto nearRing = FxModulatedVornelKnob::getRingGeometry (f.knob.getStyle(), { 0.0f, 0.0f, 68.0f, 68.0f }, 0.4003f, 0.4f);
    EXPECT_GT (differingPixels (dotOnly, plain, nearRing.dot.getSmallestIntegerContainer()), 0);
    // Every changed pixel lies within 2 pixels of the dot, which allows for its anti-aliased edge.
    EXPECT_EQ (differingPixels (dotOnly, plain, nearRing.dot.expanded (2.0f).getSmallestIntegerContainer()),
               differingPixels (dotOnly, plain, { 0, 0, 68, 68 }));
    EXPECT_EQ (differingPixels (dotOnly, plain, juce::Rectangle<int> (3, 3).withCentre (arcMiddle)), 0);
}
