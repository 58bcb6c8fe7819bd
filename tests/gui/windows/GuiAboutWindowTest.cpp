// The about window: card placement and texts, the logo-click series and its bubble, closing on
// a click outside the logo, reopening; the top box; reference renders.

#include <gtest/gtest.h>

#include "gui/GuiRenderHelpers.h"
#include "support/MessagePump.h"
#include "support/Mouse.h"

#include "gui/look/LogoDrawable.h"
#include "gui/look/VornelLookAndFeel.h"
#include "gui/windows/AboutWindow.h"
#include "gui/windows/VornelTopBox.h"

using guitest::hex;
using guitest::near;

namespace
{
// Gives the window the look-and-feel and the 480 x 460 size that all the expected card, label and
// bubble bounds below are computed for.
class AboutWindowTest : public ::testing::Test
{
protected:
    AboutWindowTest()
    {
        about.setLookAndFeel (&lf);
        about.setBounds (0, 0, 480, 460);
    }

    // Detaches the look-and-feel before the members go, so the window holds no pointer to lf while
    // it is torn down.
    ~AboutWindowTest() override { about.setLookAndFeel (nullptr); }

    // Shows the window and pumps messages until its fade-in reaches full alpha, so later clicks
    // meet a fully open window rather than one still fading in.
    void openFully()
    {
        about.show();
        ASSERT_TRUE (quillet::test::pumpUntil ([this] { return about.isVisible() && about.getAlpha() >= 1.0f; }));
    }

    // Calls the window's mouseDown directly with a synthetic press in the window's coordinates, so
    // child labels and the bubble never see it.
    void clickAt (juce::Point<int> p) { about.mouseDown (quillet::test::pressEvent (about, p)); }

    /** A press on the bubble reaches the bubble and then the window, its mouse listener, in the
        bubble's own coordinates. */
    void clickBubbleAt (juce::Point<int> p)
    {
        // getBubble hands out a const reference; the cast is needed to call mouseDown on it.
        auto& bubble = const_cast<vornel::VornelBubble&> (about.getBubble());
        const auto e = quillet::test::pressEvent (bubble, p);
        bubble.mouseDown (e);
        about.mouseDown (e);
    }

    // The card's top-left plus (120, 30): (240, 101) at the fixture size, the card's horizontal
    // middle and inside the logo band (y 82 to 130) checked below.
    juce::Point<int> logoPoint() const { return about.getPanelBounds().getTopLeft() + juce::Point<int> (120, 30); }

    // Declared before the window, so it is destroyed after it.
    vornel::VornelLookAndFeel lf;
    AboutWindow about;
};
} // namespace

TEST_F (AboutWindowTest, cardIsCentredAndHoldsTheProductTexts)
{
    EXPECT_TRUE (about.isAlwaysOnTop());
    // x is (480 - 240) / 2 = 120; y is (460 - 322) / 2 + 2 = 71, so the card sits two pixels below
    // centre, the same offset that puts its corner at (0, 2) in the 240 x 322 test below.
    EXPECT_EQ (about.getPanelBounds(), juce::Rectangle<int> (120, 71, 240, 322));

    // Each row gives a label's y offset from the card's top and its height; every label spans the
    // card's full 240 width.
    const struct { int label, y, h; } rows[] = {
        { AboutWindow::nameLabel, 73, 20 }, { AboutWindow::versionLabel, 93, 20 },
        { AboutWindow::heading1, 125, 22 }, { AboutWindow::credit1, 141, 22 },
        { AboutWindow::heading2, 170, 22 }, { AboutWindow::credit2, 186, 22 },
        { AboutWindow::heading3, 215, 22 }, { AboutWindow::credit3, 231, 22 },
        { AboutWindow::rightsLabel, 268, 42 },
    };

    for (const auto& r : rows)
    {
        const auto& label = about.getLabel (r.label);
        // For the name label this is (120, 71 + 73, 240, 20) = (120, 144, 240, 20).
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (120, 71 + r.y, 240, r.h)) << r.label;
        EXPECT_TRUE (label.getText().isNotEmpty()) << r.label;
        EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centred));
        // Both flags start true so only a getter that clears them passes; labels must let presses
        // through to the window's own logo and outside-click handling.
        bool self = true, children = true;
        label.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children) << r.label;
    }

    EXPECT_EQ (about.getLabel (AboutWindow::nameLabel).getText(), "Quillet");
    EXPECT_TRUE (about.getLabel (AboutWindow::versionLabel).getText().contains ("1.0.0"));
    EXPECT_TRUE (about.getLabel (AboutWindow::versionLabel).getText().endsWith (")"));
    EXPECT_TRUE (about.getLabel (AboutWindow::rightsLabel).getText().startsWith (juce::CharPointer_UTF8 ("\xc2\xa9")));

    // The bubble's bounds are set from construction on, while it stays hidden until the fourth
    // logo click.
    EXPECT_EQ (about.getBubble().getBounds(), juce::Rectangle<int> (135, 148, 210, 40));
    EXPECT_EQ (about.getBubble().getText(), "You are uncommonly curious!");
    EXPECT_FALSE (about.getBubble().isVisible());
}

TEST_F (AboutWindowTest, logoClicksRunTheBubbleSeries)
{
    openFully();

    // Counts only rise from step to step: the bubble stays hidden through three clicks, appears on
    // the fourth, changes text at 6, 8, 10, 38 and 42, and still shows the last text at 50.
    const struct { int clicks; bool shown; const char* text; } steps[] = {
        { 3, false, "You are uncommonly curious!" },
        { 4, true, "You are uncommonly curious!" },
        { 5, true, "You are uncommonly curious!" },
        { 6, true, "Look behind you,\na Three-Headed Monkey!" },
        { 8, true, "Banana Hammock." },
        { 10, true, "What happens if you\nclick it 42 times?" },
        { 37, true, "What happens if you\nclick it 42 times?" },
        { 38, true, "The answer is..." },
        { 42, true, "42" },
        { 50, true, "42" },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.clicks);

        // Counts carry over between steps, so only the clicks still missing are sent.
        while (about.getLogoClicks() < s.clicks)
            clickAt (logoPoint());

        // Logo clicks never close the window, however many there are.
        EXPECT_TRUE (about.isVisible());
        EXPECT_EQ (about.getBubble().isVisible(), s.shown);
        EXPECT_EQ (about.getBubble().getText(), juce::String (juce::CharPointer_UTF8 (s.text)));
    }

    // The bubble fades in on its own after the window; this waits for it to become fully opaque.
    ASSERT_TRUE (quillet::test::pumpUntil ([this] { return about.getBubble().getAlpha() >= 1.0f; }));
}

TEST_F (AboutWindowTest, theLogoBandIncludesItsEdgesAndAnyOtherClickCloses)
{
    // Window coordinates with the card at (120, 71): the band spans x 120 to 360 and y 82 to 130,
    // edges included; each non-logo point sits one pixel outside an edge, or well away from the
    // band.
    const struct { int x, y; bool logo; } points[] = {
        { 120, 82, true }, { 360, 130, true }, { 240, 100, true },
        { 119, 100, false }, { 361, 100, false }, { 240, 81, false }, { 240, 131, false },
        { 240, 300, false }, // on the card, under the credits
        { 10, 10, false },   // on the dimmed plug-in window
    };

    for (const auto& p : points)
    {
        SCOPED_TRACE (juce::String (p.x) + ", " + juce::String (p.y));
        // Shown again even when still open: the logo cases leave the window visible, yet each
        // expects a count of 1, so show restarts the count.
        openFully();
        clickAt ({ p.x, p.y });
        // A press outside the band hides the window at once, with no fade to wait for.
        EXPECT_EQ (about.isVisible(), p.logo);
        EXPECT_EQ (about.getLogoClicks(), p.logo ? 1 : 0);
    }
}

TEST_F (AboutWindowTest, clickingTheBubbleHidesOnlyTheBubble)
{
    // At this size the card's corner is (0, 2): a bubble press read in the bubble's own
    // coordinates would land in the logo band and count as a logo click.
    about.setBounds (0, 0, 240, 322);
    openFully();

    // Four logo clicks make the bubble visible.
    while (about.getLogoClicks() < 4)
        clickAt (logoPoint());

    ASSERT_TRUE (about.getBubble().isVisible());
    // In bubble coordinates; read as window coordinates, (20, 20) would fall in the band, which at
    // this size runs y 13 to 61.
    clickBubbleAt ({ 20, 20 });

    EXPECT_FALSE (about.getBubble().isVisible());
    EXPECT_TRUE (about.isVisible());
    // The unchanged count shows the press on the bubble was not also taken as a logo click.
    EXPECT_EQ (about.getLogoClicks(), 4);

    // The series goes on: the sixth click changes the (hidden) bubble's text.
    clickAt (logoPoint());
    clickAt (logoPoint());
    EXPECT_EQ (about.getLogoClicks(), 6);
    EXPECT_EQ (about.getBubble().getText(), "Look behind you,\na Three-Headed Monkey!");
}

TEST_F (AboutWindowTest, reopeningRestartsTheSeries)
{
    openFully();

    // Six clicks leave the bubble showing the sixth-click text.
    for (int i = 0; i < 6; ++i)
        clickAt (logoPoint());

    ASSERT_TRUE (about.getBubble().isVisible());
    // (10, 10) is outside the card, so this closes the window.
    clickAt ({ 10, 10 });
    EXPECT_FALSE (about.isVisible());

    // Reopening resets the count, hides the bubble and restores the first text.
    openFully();
    EXPECT_EQ (about.getLogoClicks(), 0);
    EXPECT_FALSE (about.getBubble().isVisible());
    EXPECT_EQ (about.getBubble().getText(), "You are uncommonly curious!");

    // After reopening, the bubble again waits for the fourth click, just as on the first opening.
    for (int i = 0; i < 3; ++i)
        clickAt (logoPoint());

    EXPECT_FALSE (about.getBubble().isVisible());
    clickAt (logoPoint());
    EXPECT_TRUE (about.getBubble().isVisible());
}

TEST (VornelTopBox, fillsInsideAnOutlineWithALowerLineAlongTheBottom)
{
    vornel::VornelTopBox box;
    // Each part gets a different dominant channel, so a sampled pixel shows which part painted it.
    box.cornerSize = 3;
    box.fillColour = juce::Colour (0xffc02020);
    box.outlineColour = juce::Colour (0xff20c020);
    box.lowerOutlineColour = juce::Colour (0xff2020c0);
    box.setSize (60, 30);

    const auto image = guitest::renderComponent (box, 1.0f);
    // The centre takes the fill colour, within one step per channel.
    EXPECT_TRUE (near (image.getPixelAt (30, 15), 0xffc02020, 1)) << hex (image.getPixelAt (30, 15));

    // Top edge: the outline colour; the bottom-most row: only the lower outline.
    const auto top = image.getPixelAt (30, 1), bottom = image.getPixelAt (30, 29);
    // The second row from the top is dominated by the green outline.
    EXPECT_GT (top.getGreen(), top.getBlue()) << hex (top);
    // The last row, 29, is painted, and with blue above red and green it belongs to the lower
    // outline rather than the fill or the upper outline.
    EXPECT_GT (bottom.getAlpha(), 0) << hex (bottom);
    EXPECT_GT (bottom.getBlue(), bottom.getGreen()) << hex (bottom);
    EXPECT_GT (bottom.getBlue(), bottom.getRed()) << hex (bottom);

    bool self = true, children = true;
    box.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self); // the owner makes it transparent to the mouse
}

TEST (AboutRenders, aboutWindowBubbleAndTopBoxMatchTheirReferences)
{
    vornel::VornelLookAndFeel lf;
    AboutWindow about;
    about.setLookAndFeel (&lf);
    about.setBounds (0, 0, 480, 460);
    about.show();
    // Waits for the fade-in, so the reference shows the finished window.
    ASSERT_TRUE (quillet::test::pumpUntil ([&] { return about.getAlpha() >= 1.0f; }));
    EXPECT_TRUE (guitest::matchesReference (guitest::renderComponent (about, 1.0f), "about-window"));

    // (240, 100) lies in the logo band; six clicks bring up the bubble with its sixth-click text.
    for (int i = 0; i < 6; ++i)
        about.mouseDown (quillet::test::pressEvent (about, { 240, 100 }));

    ASSERT_TRUE (quillet::test::pumpUntil ([&] { return about.getBubble().getAlpha() >= 1.0f; }));
    EXPECT_TRUE (guitest::matchesReference (guitest::renderComponent (about, 2.0f), "about-window-bubble@2x"));
    // Detached here; the logo and top-box renders below do not use the window.
    about.setLookAndFeel (nullptr);

    // The logo alone, large enough to judge its drawing.
    const auto logo = makeLogoDrawable();
    // The reference check below dereferences the drawable, so a null result stops the test here.
    ASSERT_NE (logo, nullptr);
    EXPECT_TRUE (guitest::matchesReference (guitest::render (192, 192, 1.0f, [&] (juce::Graphics& g)
    {
        // Fitted, centred and at full opacity into the 192 x 192 area, over white.
        logo->drawWithin (g, { 0.0f, 0.0f, 192.0f, 192.0f }, juce::RectanglePlacement::centred, 1.0f);
    }, juce::Colours::white), "logo"));

    vornel::VornelTopBox box;
    box.setSize (120, 40);
    // Default colours and corner size, rendered at twice the scale.
    EXPECT_TRUE (guitest::matchesReference (guitest::renderComponent (box, 2.0f), "top-box@2x"));
}
