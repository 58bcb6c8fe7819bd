/*
 * Draws one entry of the notification list. setContent builds a bold title and a plain body as an
 * attributed string, picks an icon from the kind, and decides from the link whether the entry is
 * clickable. paint adds a hover highlight and a separator under every entry but the last.
 */
#include "gui/windows/NotificationList.h"

#include "platform/ExternalLauncher.h"

namespace vornel
{
namespace
{
    const juce::Colour entryTextColour { 0xff202020 };

    /** The highlight colour moved a little towards white, slightly see-through. */
    juce::Colour hoverColourFrom (juce::Colour highlight)
    {
        // Each channel keeps about 93 percent of its distance from white: a channel of 200 becomes
        // 255 - 55 × 0.9259259, about 204.07, truncated to 204.
        const auto lighten = [] (juce::uint8 c) { return (juce::uint8) (255.0 - (255.0 - c) * 0.9259259); };
        return juce::Colour (lighten (highlight.getRed()), lighten (highlight.getGreen()),
                             lighten (highlight.getBlue()), (juce::uint8) 0xf2);
    }
}

void NotificationList::NotificationEntry::setContent (const juce::String& title, const juce::String& text,
                                                      const juce::String& newLink, const juce::String& kind)
{
    // Cleared first, so calling setContent again replaces the text instead of appending to it.
    content.clear();
    content.append (title + "\n", juce::Font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::bold));
    content.append (text + "\n", juce::Font (14.0f));

    link = newLink;
    content.setJustification (juce::Justification::left);
    content.setColour (entryTextColour);
    content.setWordWrap (juce::AttributedString::byWord);

    // The cursor follows the same test that mouseDown uses, so a pointing hand appears only where
    // a click would open something.
    setMouseCursor (hasUsableLink() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    iconType = chooseNotificationIcon (kind);
    // The icon's 15 px square at x 5 stays left of the text, which paint starts at x 26.
    icon = makeNotificationIconDrawable (iconType, { 5.0f, 5.0f, 15.0f, 15.0f }, entryTextColour);

    if (icon != nullptr)
        addAndMakeVisible (*icon);

    repaint();
}

bool NotificationList::NotificationEntry::hasUsableLink() const
{
    // The link comes from a server or a cache file: only what the launcher would open counts.
    return ExternalLauncher::isSafeWebLink (link);
}

void NotificationList::NotificationEntry::setLast (bool last)
{
    isLast = last;
    repaint();
}

void NotificationList::NotificationEntry::mouseEnter (const juce::MouseEvent&)
{
    isHovered = true;
    repaint();
}

void NotificationList::NotificationEntry::mouseExit (const juce::MouseEvent&)
{
    isHovered = false;
    repaint();
}

void NotificationList::NotificationEntry::mouseDown (const juce::MouseEvent&)
{
    if (hasUsableLink())
        ExternalLauncher::openLink (link);
}

void NotificationList::NotificationEntry::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();

    if (isHovered)
    {
        g.setColour (hoverColourFrom (findColour (juce::PopupMenu::highlightedBackgroundColourId)));
        // The fill stops 6 px above the bottom, so the separator drawn at h - 3 lies outside it.
        g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) (h - 6), 9.0f);
    }

    content.draw (g, juce::Rectangle<float> (26.0f, 4.0f, (float) (w - 30), (float) (h - 6)));

    if (! isLast)
    {
        g.setColour (entryTextColour);
        g.drawLine (0.0f, (float) (h - 3), (float) w, (float) (h - 3));
    }
}
} // namespace vornel
