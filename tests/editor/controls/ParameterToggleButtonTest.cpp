// The flat toggle, the sync orb and the padlock keeper: colours per state, the note glyph's box,
// reference renders, and a padlock that stays inside its control.

#include "editor/controls/LfoSyncButton.h"
#include "editor/controls/OrbStyleSyncButton.h"
#include "editor/controls/ParameterToggleButton.h"
#include "gui/GuiRenderHelpers.h"
#include "gui/look/VornelLookAndFeel.h"
#include "support/EditorFixture.h"

namespace
{
    using Colours = ParameterToggleButton::Colours;

    void expectColours (const Colours& actual, juce::uint32 fill, juce::uint32 outline, juce::uint32 text, const char* what)
    {
        SCOPED_TRACE (what);
        EXPECT_TRUE (guitest::near (actual.fill, fill)) << guitest::hex (actual.fill);
        EXPECT_TRUE (guitest::near (actual.outline, outline, 1)) << guitest::hex (actual.outline);
        EXPECT_TRUE (guitest::near (actual.text, text, 0)) << guitest::hex (actual.text);
    }

    juce::Image renderInState (juce::Button& button, juce::Button::ButtonState state, float scale = 1.0f)
    {
        button.setState (state);
        auto image = guitest::renderComponent (button, scale);
        button.setState (juce::Button::buttonNormal);
        return image;
    }
}

TEST (ParameterToggleButton, flatColoursFollowStateHoverPressAndEnablement)
{
    const juce::Colour accent (0xff49a8d8);

    // On: 0x111216 moved 18 % towards the accent (17 + 0.18 × 56, 18 + 0.18 × 150, 22 + 0.18 × 194), opaque.
    expectColours (ParameterToggleButton::getFlatColours (true, false, false, true, accent),
                   0xff1b2d39, 0x9449a8d8, 0xe0ffffff, "on");
    // Off: alpha 0.82 → 209 and 0.24 → 61; disabled halves and more: 209 × 0.45 = 94, 61 × 0.5 = 30.5 → 30, text 76.
    expectColours (ParameterToggleButton::getFlatColours (false, false, false, true, accent),
                   0xd1111216, 0x3dffffff, 0xe0ffffff, "off");
    expectColours (ParameterToggleButton::getFlatColours (false, false, false, false, accent),
                   0x5e111216, 0x1effffff, 0x4cffffff, "off, disabled");
    // Hover brightens by 0.05 (255 − (255 − c) / 1.05); the white outline stays white.
    expectColours (ParameterToggleButton::getFlatColours (false, true, false, true, accent),
                   0xd11c1d21, 0x3dffffff, 0xe0ffffff, "off, hovered");
    // Pressed darkens by 0.1 (c / 1.1) after the hover: (27, 45, 57) → (37.9, 55, 66.4) → (34, 50, 60);
    // the outline brightens by 0.1: (73, 168, 216) → (89, 175, 219).
    expectColours (ParameterToggleButton::getFlatColours (true, true, true, true, accent),
                   0xff22323c, 0x9459afdb, 0xe0ffffff, "on, hovered and pressed");
}

TEST (ParameterToggleButton, paintsItsTextOnTheStateFill)
{
    vornel::VornelLookAndFeel lf;
    juce::Component parent;
    parent.setLookAndFeel (&lf);
    parent.setSize (200, 60);

    ParameterToggleButton pingPong, pendulum;
    pingPong.setButtonText ("PING PONG");
    pendulum.setButtonText ("PENDULUM");
    pendulum.setToggleState (true, juce::dontSendNotification);
    pendulum.setAccentColour (juce::Colour (0xffe49a55));

    for (auto* b : { &pingPong, &pendulum })
    {
        parent.addAndMakeVisible (*b);
        b->attachParameter (nullptr);
    }

    pingPong.setBounds (10, 20, 88, 22);
    pendulum.setBounds (106, 20, 88, 22);

    // Beside the text and inside the outline only the fill shows: off 0xd1111216; on 0x111216
    // 18 % towards 0xe49a55 (17 + 0.18 × 211, 18 + 0.18 × 136, 22 + 0.18 × 63) = (55, 42, 33).
    EXPECT_TRUE (guitest::near (guitest::renderComponent (pingPong, 1.0f).getPixelAt (4, 11), 0xd1111216));
    EXPECT_TRUE (guitest::near (guitest::renderComponent (pendulum, 1.0f).getPixelAt (4, 11), 0xff372a21));

    pendulum.setEnabled (false);
    EXPECT_TRUE (guitest::near (guitest::renderComponent (pendulum, 1.0f).getPixelAt (4, 11), 0x73372a21));   // alpha × 0.45 = 115
    pendulum.setEnabled (true);

    auto image = guitest::render (200, 60, 2.0f, [&] (juce::Graphics& g) { parent.paintEntireComponent (g, true); },
                                  juce::Colour (0xff202226));
    EXPECT_TRUE (guitest::matchesReference (image, "ProductToggleButtons"));
    parent.setLookAndFeel (nullptr);
}

TEST (OrbStyleSyncButton, glyphBoxKeepsItsProportionAndCapsAt18)
{
    struct Case { int w, h; float x, y, side; };

    // s = min(W − 2, H − 2, 18), u = 7s/9, box at ((W − 2 − s)/2 + 1 + (s − u)/2, …).
    const Case cases[] = {
        { 16, 16, 1.0f + (14.0f - 98.0f / 9.0f) / 2.0f, 1.0f + (14.0f - 98.0f / 9.0f) / 2.0f, 98.0f / 9.0f },
        { 40, 40, 13.0f, 13.0f, 14.0f },
        { 40, 16, 12.0f + 1.0f + (14.0f - 98.0f / 9.0f) / 2.0f, 1.0f + (14.0f - 98.0f / 9.0f) / 2.0f, 98.0f / 9.0f },
        { 2, 2, 1.0f, 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto box = OrbStyleSyncButton::getGlyphBox (c.w, c.h);
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        EXPECT_NEAR (box.getX(), c.x, 1.0e-4f);
        EXPECT_NEAR (box.getY(), c.y, 1.0e-4f);
        EXPECT_NEAR (box.getWidth(), c.side, 1.0e-4f);
        EXPECT_NEAR (box.getHeight(), c.side, 1.0e-4f);
    }

    // The note's bounds are centred 0.55 right of the box's middle.
    const auto glyph = OrbStyleSyncButton::makeNoteGlyph ({ 13.0f, 13.0f, 14.0f, 14.0f });
    EXPECT_NEAR (glyph.getBounds().getCentreX(), 13.0f + 7.0f + 0.55f, 1.0e-3f);
}

TEST (OrbStyleSyncButton, fillsWithItsOrbColourWhileOn)
{
    OrbStyleSyncButton orb;
    LfoSyncButton lfoOrb;
    EXPECT_EQ (orb.getOrbColour(), juce::Colour (0xff9a70d1));
    EXPECT_EQ (lfoOrb.getOrbColour(), juce::Colour (0xff9a70d1));

    orb.setSize (40, 40);
    orb.setOrbColour (juce::Colour (0xffe49a55));

    // Left of the glyph (box 13..27) only the fill shows.
    const juce::Point<int> fillPixel (5, 20);
    EXPECT_TRUE (guitest::near (guitest::renderComponent (orb, 1.0f).getPixelAt (fillPixel.x, fillPixel.y), 0xff151a20));

    orb.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (guitest::near (guitest::renderComponent (orb, 1.0f).getPixelAt (fillPixel.x, fillPixel.y), 0xe0e49a55));
    EXPECT_TRUE (guitest::near (renderInState (orb, juce::Button::buttonDown).getPixelAt (fillPixel.x, fillPixel.y),
                                0x9ee6a364));   // alpha 0.62, brightened by 0.1 under the pointer
    // The glyph is dark on the lit orb: somewhere in its box a pixel is 0xff071014.
    EXPECT_GT (guitest::countNear (guitest::renderComponent (orb, 1.0f), { 13, 13, 14, 14 }, 0xff071014, 4), 0);

    OrbStyleSyncButton small;
    small.setSize (16, 16);
    small.setOrbColour (juce::Colour (0xffe49a55));
    auto image = guitest::render (40, 16, 4.0f, [&] (juce::Graphics& g)
    {
        small.setToggleState (false, juce::dontSendNotification);
        small.paintEntireComponent (g, true);
        g.setOrigin (24, 0);
        small.setToggleState (true, juce::dontSendNotification);
        small.paintEntireComponent (g, true);
    }, juce::Colour (0xff202226));
    EXPECT_TRUE (guitest::matchesReference (image, "ProductSyncOrbs"));
}

TEST (OwnedParameterLockIndicator, keepsTheTogglePadlockInsideTheToggle)
{
    auto processor = quillet::test::makeProcessor();
    juce::Component parent, elsewhere;
    parent.setSize (300, 200);

    ParameterToggleButton toggle;
    parent.addAndMakeVisible (toggle);
    toggle.setTopLeftPosition (40, 30);
    toggle.attachParameter (processor->echoPingPong);

    auto* keeper = toggle.getOwnedIndicator();
    ASSERT_NE (keeper, nullptr);
    auto& padlock = toggle.getLockIndicator();
    EXPECT_EQ (&keeper->getIndicator(), &padlock);
    EXPECT_EQ (padlock.getParentComponent(), &toggle);
    EXPECT_EQ (padlock.getBounds(), juce::Rectangle<int> (2, 2, 13, 13));

    // Moved after binding: the padlock moves with it.
    toggle.setBounds (146, 50, 88, 22);
    EXPECT_EQ (padlock.getParentComponent(), &toggle);
    EXPECT_EQ (padlock.getBounds(), juce::Rectangle<int> (2, 2, 13, 13));

    // The framework placing it again in the parent's coordinates, or anyone taking it away.
    toggle.placeLockIndicator (true);
    EXPECT_EQ (padlock.getParentComponent(), &toggle);
    EXPECT_EQ (padlock.getBounds(), juce::Rectangle<int> (2, 2, 13, 13));

    elsewhere.addChildComponent (padlock);
    EXPECT_EQ (padlock.getParentComponent(), &toggle);

    // Bound again: still the one keeper.
    toggle.attachParameter (processor->echoPingPong);
    EXPECT_EQ (toggle.getOwnedIndicator(), keeper);
    EXPECT_EQ (padlock.getParentComponent(), &toggle);
    EXPECT_EQ (padlock.getBounds(), juce::Rectangle<int> (2, 2, 13, 13));

    // Unbound toggles keep no padlock.
    ParameterToggleButton unbound;
    parent.addAndMakeVisible (unbound);
    unbound.attachParameter (nullptr);
    EXPECT_EQ (unbound.getOwnedIndicator(), nullptr);
    EXPECT_EQ (unbound.getParameter(), nullptr);
}
