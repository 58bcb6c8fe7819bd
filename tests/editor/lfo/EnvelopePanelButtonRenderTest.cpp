// The echo panel's page buttons: tab corners, the shown page's strip and the LFO-on dot.

#include <gtest/gtest.h>

#include "gui/GuiRenderHelpers.h"

#include "editor/lfo/EnvelopePanelButton.h"
#include "editor/shell/QuilletColours.h"
#include "gui/look/TamselLookAndFeel.h"

TEST (EnvelopePanelButtonRender, aColumnOfPageButtons)
{
    tamsel::TamselLookAndFeel lookAndFeel;
    juce::Component column;
    column.setLookAndFeel (&lookAndFeel);
    column.setSize (60, 4 * 24);

    const char* texts[] = { "CTRL", "LFO 1", "LFO 2", "LFO 3" };
    const int shapes[] = { EnvelopePanelButton::roundTop, EnvelopePanelButton::square,
                           EnvelopePanelButton::square, EnvelopePanelButton::roundBottom };
    std::unique_ptr<EnvelopePanelButton> buttons[4];

    for (int i = 0; i < 4; ++i)
    {
        auto& b = buttons[i] = std::make_unique<EnvelopePanelButton> (texts[i]);
        b->setButtonText (texts[i]);
        b->setShape (shapes[i]);
        b->setButtonColour (i == 0 ? juce::Colour (0xff49a8d8) : getLfoColour (i - 1));
        b->setBounds (0, i * 24, 60, 24);
        column.addAndMakeVisible (*b);
    }

    buttons[1]->setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (buttons[1]->setLfoOnDot (true));
    EXPECT_FALSE (buttons[1]->setLfoOnDot (true)) << "no change, no repaint";
    buttons[3]->setLfoOnDot (true);
    buttons[2]->setEnabled (false);

    const auto image = guitest::renderComponent (column, 2.0f);

    // The shown page: its 3 px strip in the LFO's colour, beside the lighter background.
    EXPECT_TRUE (guitest::near (image.getPixelAt (4, 2 * 36), 0xff9a70d1)) << guitest::hex (image.getPixelAt (4, 72));
    EXPECT_TRUE (guitest::near (image.getPixelAt (20, 2 * 30), 0xff303137)) << guitest::hex (image.getPixelAt (20, 60));
    // A page not shown: the dark background, no strip.
    EXPECT_TRUE (guitest::near (image.getPixelAt (4, 2 * 3 * 24 + 24), 0xff181a1f, 3));
    // The LFO-on dot of LFO 3, 5 px wide from (W - 8, 4).
    EXPECT_TRUE (guitest::near (image.getPixelAt (2 * 54 + 1, 2 * (72 + 6) + 1), 0xffd4bd57, 4));
    // The top corners of the first button are rounded: its corner pixel stays clear.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);

    EXPECT_TRUE (guitest::matchesReference (image, "page-buttons"));
    column.setLookAndFeel (nullptr);
}
