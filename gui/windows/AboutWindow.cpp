/*
 * Builds and runs an about overlay. resized centres a fixed-size card and calls layOut, which
 * recreates the logo and fills the labels and the bubble. paint dims the whole window and draws
 * the card. mouseDown sorts each click three ways: the logo band counts towards the jokes from
 * bubbleTextFor, a click on the bubble hides it, and any other click closes the window with a
 * fade. show resets the click counters, so each showing starts the series again.
 */
#include "gui/windows/AboutWindow.h"

#include "gui/look/LogoDrawable.h"
#include "notifications/ScrambledText.h"

namespace
{
using vornel::ScrambledText;

constexpr int fadeMilliseconds = 35;
constexpr int bubbleFadeMilliseconds = 300;

const char* const productName = "Quillet";
const char* const productVersion = "1.0.0";

// The card's fixed texts are kept out of the binary's plain strings.
constexpr ScrambledText versionPrefix { "Version " };
constexpr ScrambledText versionBuild { " (64-bit" };
constexpr ScrambledText designHeading { "Sound and design" };
constexpr ScrambledText designCredit { "Corvane Audio" };
constexpr ScrambledText codeHeading { "Engineering" };
constexpr ScrambledText codeCredit { "The Corvane plug-in team" };
constexpr ScrambledText thanksHeading { "With thanks to" };
constexpr ScrambledText thanksCredit { "Everyone who tried the betas" };
constexpr ScrambledText rightsNotice { " 2025 Corvane. All rights reserved." };

// Used both as the bubble's starting text in layOut and as the text for the fourth logo click.
const juce::String firstBubbleText = "You are uncommonly curious!";

/** What the bubble says at a count of logo clicks; empty for counts that change nothing. */
juce::String bubbleTextFor (int logoClicks)
{
    // Only these six counts change the text. A count such as 5 or 43 returns empty, and
    // logoClicked leaves the bubble as it was.
    switch (logoClicks)
    {
        case 4:  return firstBubbleText;
        case 6:  return "Look behind you,\na Three-Headed Monkey!";
        case 8:  return "Banana Hammock.";
        case 10: return "What happens if you\nclick it 42 times?";
        case 38: return "The answer is...";
        case 42: return "42";
        default: break;
    }

    return {};
}
} // namespace

AboutWindow::AboutWindow()
{
    setAlwaysOnTop (true);
}

AboutWindow::~AboutWindow()
{
    bubble.removeMouseListener (this);
}

void AboutWindow::show()
{
    resized();
    animator.fadeIn (this, fadeMilliseconds);
    // With closeClicks at 1 and outsideClicks at 0, the first click that is on neither the logo
    // nor the bubble closes the window.
    closeClicks = 1;
    logoClicks = 0;
    outsideClicks = 0;
    bubble.hide();
}

void AboutWindow::layOut()
{
    const auto x = panelX, y = panelY;

    // A fresh drawable is needed on each layout, because replaceColour below swaps its black away
    // and a recoloured one would have no black left to replace.
    logo = makeLogoDrawable();

    if (logo != nullptr)
    {
        addAndMakeVisible (*logo);

        if (panelWidth > 0)
            logo->setTransformToFit (juce::Rectangle<int> (x, y + 11, panelWidth, 48).toFloat(),
                                     juce::RectanglePlacement::centred);

        logo->replaceColour (juce::Colours::black, findColour (juce::Label::textColourId));
    }

    const auto bold14 = juce::Font (14.0f, juce::Font::bold);
    const auto plain14 = juce::Font (14.0f);

    struct Line { juce::String text; juce::Font font; juce::Rectangle<int> bounds; };
    // Each credit sits 16 px under its heading, and each pair 45 px under the one before. For
    // example, the second heading lands at y + 170 and its credit at y + 186.
    const int headingY = y + 125, creditY = y + 141;

    // The order here must follow LabelIndex, since line i goes to labels[i] and getLabel reads
    // them by that enum.
    const std::array<Line, numLabels> lines { {
        { productName, juce::Font (juce::Font::getDefaultSansSerifFontName(), 16.0f, juce::Font::bold), { x, y + 73, panelWidth, 20 } },
        { versionPrefix.toString() + productVersion + versionBuild.toString() + ")", juce::Font (12.0f), { x, y + 93, panelWidth, 20 } },
        { designHeading.toString(), bold14, { x, headingY, panelWidth, 22 } },
        { codeHeading.toString(), bold14, { x, headingY + 45, panelWidth, 22 } },
        { thanksHeading.toString(), bold14, { x, headingY + 90, panelWidth, 22 } },
        { designCredit.toString(), plain14, { x, creditY, panelWidth, 22 } },
        { codeCredit.toString(), plain14, { x, creditY + 45, panelWidth, 22 } },
        { thanksCredit.toString(), plain14, { x, creditY + 90, panelWidth, 22 } },
        { juce::String (juce::CharPointer_UTF8 ("\xc2\xa9")) + rightsNotice.toString(), plain14, { x, creditY + 127, panelWidth, 42 } },
    } };

    for (size_t i = 0; i < lines.size(); ++i)
    {
        auto& label = labels[i];
        label.setText (lines[i].text, juce::dontSendNotification);
        label.setFont (lines[i].font);
        label.setJustificationType (juce::Justification::centred);
        // Labels pass clicks through, so a click on any text reaches mouseDown and counts as an
        // outside click.
        label.setInterceptsMouseClicks (false, false);
        label.setBounds (lines[i].bounds);
        addAndMakeVisible (label);
    }

    addChildComponent (bubble);
    bubble.setBounds (x + 15, y + 77, panelWidth - 30, 40);
    bubble.setText (firstBubbleText);
    bubble.setFont (juce::Font (14.0f));
    bubble.addMouseListener (this, true);
}

void AboutWindow::mouseDown (const juce::MouseEvent& e)
{
    // Clicks on the bubble arrive here too, in the bubble's coordinates.
    const auto event = e.getEventRelativeTo (this);

    // The logo band is tested before the bubble. The alpha test stops a window whose alpha is
    // already zero from closing again.
    if (isInLogoBand (event.getPosition()))
        logoClicked();
    else if (event.originalComponent == &bubble || bubble.isParentOf (event.originalComponent))
        bubble.hide();
    else if (++outsideClicks >= closeClicks && getAlpha() > 0.0f)
        closeWithFade();
}

void AboutWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x80202020));

    const juce::Rectangle<float> card ((float) panelX + 1.0f, (float) panelY + 1.0f,
                                       (float) panelWidth - 2.0f, (float) panelHeight - 2.0f);
    g.setColour (juce::Colour (0xf2d2d2d2));
    g.fillRoundedRectangle (card, 9.0f);
    g.setColour (juce::Colour (0x73969696));
    g.drawRoundedRectangle (card, 9.0f, 1.0f);
}

void AboutWindow::resized()
{
    // For a 600 by 400 window the card lands at x (600 - 240) / 2 = 180 and y (400 - 322) / 2 + 2
    // = 41.
    panelX = (getWidth() - panelWidth) / 2;
    panelY = (getHeight() - panelHeight) / 2 + 2;
    layOut();
}

bool AboutWindow::isInLogoBand (juce::Point<int> p) const noexcept
{
    return p.x >= panelX && p.x <= panelX + panelWidth && p.y >= panelY + 11 && p.y <= panelY + 59;
}

void AboutWindow::logoClicked()
{
    ++logoClicks;

    const auto text = bubbleTextFor (logoClicks);

    if (text.isEmpty())
        return;

    bubble.setText (text);

    // Only the fourth click calls fadeIn; later counts just replace the text. A bubble hidden by a
    // click on it is not faded in again by this method.
    if (logoClicks == 4)
        bubble.fadeIn (bubbleFadeMilliseconds);
}

void AboutWindow::closeWithFade()
{
    // The fade runs on a snapshot, which needs the window on screen; off screen it just hides.
    if (isShowing())
        animator.animateComponent (this, getBounds(), 0.0f, fadeMilliseconds, true, 1.0, 1.0);

    setVisible (false);
}
