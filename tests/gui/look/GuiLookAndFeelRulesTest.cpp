// Layout rules of the look-and-feels that are not pixels: menu options and parents, tooltip
// placement, the combo box's label, sizes and the colour table.

#include <gtest/gtest.h>

#include "gui/GuiRenderHelpers.h"

#include "gui/look/TamselLookAndFeel.h"
#include "gui/look/VornelLookAndFeel.h"

TEST (GuiLookAndFeelRules, colourTableEntries)
{
    // Spot checks of Vornel's colour table, one per colour id.
    vornel::VornelLookAndFeel lf;

    struct Case { int id; juce::uint32 argb; };
    const Case cases[] = {
        { juce::PopupMenu::backgroundColourId, 0x00000000 }, { juce::PopupMenu::highlightedBackgroundColourId, 0xffd2d2d2 },
        { juce::Label::textColourId, 0xff202020 }, { juce::ComboBox::textColourId, 0xffd2d2d2 },
        { juce::BubbleComponent::backgroundColourId, 0xf2d2d2d2 }, { juce::BubbleComponent::outlineColourId, 0x73969696 },
        { juce::TextButton::buttonColourId, 0x80d2d2d2 }, { juce::TextButton::textColourOffId, 0xff000000 },
        { juce::ToggleButton::tickColourId, 0xff202020 }, { juce::TextEditor::focusedOutlineColourId, 0x00000000 },
        { juce::CaretComponent::caretColourId, 0xff535353 }, { juce::Slider::backgroundColourId, 0xff18191a },
    };

    // The id is printed in hex on failure.
    for (const auto& c : cases)
        EXPECT_EQ (lf.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;

    // The LFO-page look inherits the table; colours missing from it are the base look's.
    tamsel::TamselLookAndFeel tamselLf;
    EXPECT_EQ (tamselLf.findColour (juce::TooltipWindow::backgroundColourId).getARGB(), 0xffd2d2d2u);
    // Vornel leaves the tooltip outline unset, so it matches a fresh LookAndFeel_V4.
    EXPECT_EQ (lf.findColour (juce::TooltipWindow::outlineColourId), juce::LookAndFeel_V4().findColour (juce::TooltipWindow::outlineColourId));
}

TEST (GuiLookAndFeelRules, comboBoxMenuIsOneColumnAtLeastAsWideAsTheBox)
{
    vornel::VornelLookAndFeel lf;
    juce::ComboBox box;
    box.setBounds (0, 0, 137, 22);
    juce::Label label;
    label.setSize (130, 19);

    // The box has no items, so the item that must be visible is 0; the minimum width is the box's
    // 137, and the item height is the label's 19, not the box's 22.
    const auto options = lf.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getMinimumWidth(), 137);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    EXPECT_EQ (options.getStandardItemHeight(), 19);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 0);
}

TEST (GuiLookAndFeelRules, menusOpenInsideTheTargetsParent)
{
    vornel::VornelLookAndFeel lf;
    // Only target gets a parent; loose and fallback stay parentless.
    juce::Component window, target, loose, fallback;
    window.addAndMakeVisible (target);

    // A target with a parent opens the menu in that parent. A target without one gives nullptr
    // unless the options name a parent component, which is then used. No target at all also gives
    // nullptr.
    EXPECT_EQ (lf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&target)), &window);
    EXPECT_EQ (lf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&loose)), nullptr);
    EXPECT_EQ (lf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&loose).withParentComponent (&fallback)),
               &fallback);
    EXPECT_EQ (lf.getParentComponentForMenuOptions (juce::PopupMenu::Options()), nullptr);
}

TEST (GuiLookAndFeelRules, tooltipOpensAwayFromTheNearerEdges)
{
    vornel::VornelLookAndFeel lf;
    const juce::Rectangle<int> parent (0, 0, 1000, 800);

    // Near the top-left, the tip sits to the right of and below the point: x is 100 + 24 and y is
    // 100 + 6.
    const auto leftTop = lf.getTooltipBounds ("Echo Time", { 100, 100 }, parent);
    EXPECT_EQ (leftTop.getX(), 124);
    EXPECT_EQ (leftTop.getY(), 106);

    // Near the bottom-right, the tip flips to the left of and above the point, with its right edge
    // 12 to the left and its bottom 6 above, and it keeps the same width.
    const auto rightBottom = lf.getTooltipBounds ("Echo Time", { 700, 600 }, parent);
    EXPECT_EQ (rightBottom.getRight(), 700 - 12);
    EXPECT_EQ (rightBottom.getBottom(), 600 - 6);
    EXPECT_EQ (rightBottom.getWidth(), leftTop.getWidth());

    // Kept inside the parent area near its edge.
    const auto edge = lf.getTooltipBounds ("Echo Time", { 990, 10 }, parent);
    EXPECT_TRUE (parent.contains (edge));

    // Long tips wrap at 400 pixels.
    const auto longTip = lf.getTooltipBounds (juce::String::repeatedString ("word ", 60), { 10, 10 }, parent);
    // Sixty copies of "word " make 300 characters; the 18 over 400 allows for the tip's padding
    // around the wrapped text, and the wrapping makes the tip taller than the one-line tip.
    EXPECT_LE (longTip.getWidth(), 400 + 18);
    EXPECT_GT (longTip.getHeight(), leftTop.getHeight());
}

TEST (GuiLookAndFeelRules, fixedSizes)
{
    vornel::VornelLookAndFeel lf;
    // A vertical bar 8 wide and 300 high; the minimum thumb size is 16 at that size.
    juce::ScrollBar bar (true);
    bar.setSize (8, 300);

    EXPECT_EQ (lf.getMinimumScrollbarThumbSize (bar), 16);
    EXPECT_EQ (lf.getPopupMenuBorderSize(), 2);
    EXPECT_EQ (lf.getDefaultMenuBarHeight(), 24);
}

TEST (GuiLookAndFeelRules, comboBoxLabelPlacement)
{
    vornel::VornelLookAndFeel lf;
    tamsel::TamselLookAndFeel tamselLf;
    juce::ComboBox box;
    box.setSize (100, 24);
    juce::Label label;

    // Vornel places the label one pixel in from the top-left, at the box's full width and its
    // height less 2, with font height 14.
    lf.positionComboBoxText (box, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 100, 22));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 14.0f);

    // Tamsel places the label with no top inset, 9 pixels narrower than the box, with no border
    // and centred text at height 11.5.
    tamselLf.positionComboBoxText (box, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 0, 91, 24));
    EXPECT_EQ (label.getBorderSize(), juce::BorderSize<int> (0));
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 11.5f);

    // A box narrower than those 9 pixels gives a label width of 0, not a negative one.
    box.setSize (5, 24);
    tamselLf.positionComboBoxText (box, label);
    EXPECT_EQ (label.getWidth(), 0);
}

TEST (GuiLookAndFeelRules, tamselComboTextHiddenByTransparentColour)
{
    tamsel::TamselLookAndFeel lf;
    juce::ComboBox box;
    box.setLookAndFeel (&lf);
    box.addItem ("Echo Mix", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    box.setBounds (0, 0, 100, 20);
    // A transparent text colour is what hides the text.
    box.setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);

    // Only the box itself is drawn: nothing brighter than its outline where the text would be.
    const auto image = guitest::renderComponent (box, 1.0f);
    // The fill's red is 11 hex and the outline's is no more than 120, so only text pixels could
    // pass the threshold.
    int bright = 0;
    for (int x = 10; x < 85; ++x)
        for (int y = 4; y < 16; ++y)
            bright += image.getPixelAt (x, y).getRed() > 120 ? 1 : 0;
    EXPECT_EQ (bright, 0);
    box.setLookAndFeel (nullptr);
}
