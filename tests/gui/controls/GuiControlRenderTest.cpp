// Offscreen renders of the knob, the image button and the box, checked at chosen pixels for
// their colours and compared with committed reference renders.

#include "gui/controls/ControlTestSupport.h"
#include "gui/GuiRenderHelpers.h"

#include "gui/controls/SetupIconButton.h"
#include "gui/controls/VornelBox.h"
#include "gui/controls/VornelButton.h"
#include "gui/controls/VornelKnob.h"
#include "gui/look/TamselLookAndFeel.h"
#include "gui/look/VornelLookAndFeel.h"

using guitest::hex;
using guitest::near;
using controltest::TestProcessor;

namespace
{
// Every render is made at twice the component size, so a component point (x, y) is image pixel
// (2x, 2y). For example, the 50 px action button renders 100 px wide.
constexpr float scale = 2.0f;
// The knob's style uses this colour, and the filled part of the arc is expected to render in
// exactly this colour.
constexpr juce::uint32 base = 0xff49a8d8;

struct ControlRender : ::testing::Test
{
    ControlRender()
    {
        knob.setLookAndFeel (&lf);
        // The knob is bound to the mix parameter and placed at the origin, so component
        // coordinates equal the render's coordinates before scaling.
        knob.configure (processor.mix, makeKnobStyle (60, juce::Colour (base), false, 0.0f, 0.0f), 0, 0);
        knob.finishSetup();
        knob.setVisible (true);
    }

    // The look and feel is detached while both objects still exist.
    ~ControlRender() override { knob.setLookAndFeel (nullptr); }

    /** A pixel of the knob's arc at a proportion of its travel, in image pixels. */
    juce::Colour arcPixel (const juce::Image& image, float proportion) const
    {
        const auto& s = knob.getStyle();
        // The arc is centred on component point (30, 30). Its radius comes from the style's body
        // proportion and arc inset applied to d.
        const float d = 58.0f, radius = (d * s.bodyProportion) / 2.0f - d * s.arcInset;
        // The proportion interpolates linearly between the start and end angles. For example, 0.25
        // lies a quarter of the way along the travel.
        const float angle = s.startAngle + (s.endAngle - s.startAngle) * proportion;
        return image.getPixelAt (juce::roundToInt ((30.0f + radius * std::cos (angle)) * scale),
                                 juce::roundToInt ((30.0f + radius * std::sin (angle)) * scale));
    }

    TestProcessor processor;
    vornel::VornelLookAndFeel lf;
    vornel::VornelKnob knob;
};
} // namespace

TEST_F (ControlRender, knobArcFollowsTheValueAndDimsWhenDisabled)
{
    const auto& s = knob.getStyle();
    const auto body = juce::Colour (s.bodyGradientTopColour);
    // The unfilled track is expected as the track colour drawn over the body's top colour.
    const auto track = body.overlaidWith (s.arcTrackColour).getARGB();

    struct Case { const char* name; double value; bool enabled; };
    const Case cases[] = { { "knob-0", 0.0, true }, { "knob-half", 0.5, true }, { "knob-1", 1.0, true },
                           { "knob-disabled", 0.5, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        knob.setKnobValue (c.value, juce::dontSendNotification);
        knob.setEnabled (c.enabled);
        const auto image = guitest::renderComponent (knob, scale);

        // The gap at the bottom shows the body: opaque, or at half alpha when disabled.
        const auto bodyPixel = image.getPixelAt (60, 106);
        // Image pixel (60, 106) is component point (30, 53), the gap in the ring. A disabled knob
        // draws the body at alpha 128 instead of 255.
        EXPECT_TRUE (near (bodyPixel, body.withAlpha ((juce::uint8) (c.enabled ? 255 : 128)).getARGB(), 3)) << hex (bodyPixel);

        if (c.enabled)
        {
            const auto early = arcPixel (image, 0.25f), late = arcPixel (image, 0.75f);
            // A point of the arc is filled when the value has reached it. At value 0.5, the 0.25
            // point shows the base colour and the 0.75 point shows the track.
            EXPECT_TRUE (near (early, c.value >= 0.25 ? base : track, 4)) << hex (early);
            EXPECT_TRUE (near (late, c.value >= 0.75 ? base : track, 4)) << hex (late);
        }

        // The whole image is then compared with the committed reference of the same name.
        EXPECT_TRUE (guitest::matchesReference (image, c.name));
    }
}

TEST_F (ControlRender, lockedKnobShowsThePadlockAndEveryLayerOfTheDefaultStyle)
{
    knob.setKnobValue (0.5, juce::dontSendNotification);
    knob.setLocked (true);
    const auto locked = guitest::renderComponent (knob, scale);

    // The padlock's body, drawn at half size at (2, 2): translucent white.
    EXPECT_TRUE (near (locked.getPixelAt (17, 22), 0xa6ffffff, 8)) << hex (locked.getPixelAt (17, 22));
    EXPECT_TRUE (guitest::matchesReference (locked, "knob-locked"));

    vornel::VornelKnob full;
    full.setLookAndFeel (&lf);
    // A default-constructed style with value text switched on is checked only against its
    // reference render.
    KnobStyle style;
    style.showValueText = true;
    full.configure (processor.mix, style, 0, 0);
    const auto image = guitest::renderComponent (full, scale);
    EXPECT_TRUE (guitest::matchesReference (image, "knob-default-style"));
    full.setLookAndFeel (nullptr);
}

TEST_F (ControlRender, buttonsShowTheirPictureForTheToggleState)
{
    TestProcessor p;
    vornel::VornelButton toggle, action;
    vornel::setupIconButton (action, 2, 0, 0, nullptr);
    const auto save = action.getNormalImage();
    // The action's normal and down pictures become the toggle's off and on pictures. Both buttons
    // then draw the same icon, so one stem pixel serves every case.
    toggle.setupWithParameter (p.sync, save, action.getDownImage(), 0, 0);
    toggle.setVisible (true);

    struct Case { const char* name; vornel::VornelButton* button; bool on; bool locked; juce::uint32 stem; };
    const Case cases[] = {
        { "button-toggle-off",    &toggle, false, false, 0xffb8b9bd },
        { "button-toggle-on",     &toggle, true,  false, 0xffffffff },
        { "button-toggle-locked", &toggle, true,  true,  0xffffffff },
        { "button-action-idle",   &action, false, false, 0xffb8b9bd },
        { "button-action-held",   &action, true,  false, 0xffffffff },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.button->setToggleState (c.on, juce::dontSendNotification);
        // Only the toggle is bound to a parameter, so only the toggle takes a lock state.
        if (c.button == &toggle)
            toggle.setLocked (c.locked);

        const auto image = guitest::renderComponent (*c.button, scale);
        EXPECT_EQ (image.getWidth(), 100);
        // The save icon's arrow stem.
        EXPECT_TRUE (near (image.getPixelAt (50, 40), c.stem, 4)) << hex (image.getPixelAt (50, 40));
        EXPECT_TRUE (guitest::matchesReference (image, c.name));
    }
}

TEST_F (ControlRender, boxShowsItsChoiceOnTheDarkField)
{
    tamsel::TamselLookAndFeel tamselLf;
    vornel::VornelBox box;
    box.setLookAndFeel (&tamselLf);
    for (int i = 0; i < processor.destination->getChoices().size(); ++i)
        box.addItemWithImage (processor.destination->getChoices()[i], i + 1);

    // Plain value 2 is "Mix", which the loop below expects as the box's text.
    processor.destination->setValue (processor.destination->convertTo0to1 (2.0f));
    box.setParameter (processor.destination);
    box.setVisible (true);

    // The field and arrow pixels must be the same whether or not the box is locked. Only the
    // reference image differs.
    for (bool locked : { false, true })
    {
        box.setLocked (locked);
        const auto image = guitest::renderComponent (box, scale);
        EXPECT_EQ (box.getText(), "Mix");

        const auto field = image.getPixelAt (40, 6);
        EXPECT_TRUE (near (field, 0xd1111216, 3)) << hex (field);
        const auto arrow = image.getPixelAt (188, 19);
        // The arrow pixel is expected to be translucent white drawn over the field colour.
        EXPECT_TRUE (near (arrow, juce::Colour (0xd1111216).overlaidWith (juce::Colour (0x7affffff)).getARGB(), 6)) << hex (arrow);

        EXPECT_TRUE (guitest::matchesReference (image, locked ? "box-locked" : "box"));
    }

    box.setLookAndFeel (nullptr);
}
