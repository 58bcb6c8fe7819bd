// The alert windows of VornelLookAndFeel. JUCE's stock drawing puts an icon larger than the box's
// left column at a negative offset, so the box's corner cuts it and it runs under the title.

#include "gui/look/VornelLookAndFeel.h"

#include "gui/look/Typefaces.h"

namespace vornel
{
namespace
{
constexpr int iconColumnWidth = 80; // what juce::AlertWindow leaves left of the text for an icon
constexpr int textTop = 20;
constexpr int iconDiameter = 44;
constexpr int iconGap = 8;
constexpr float cornerSize = 4.0f;

juce::Rectangle<int> iconArea (const juce::AlertWindow& alert, int buttonHeight)
{
    // Level with the title's top, never reaching the buttons (AlertWindow sets them at 95 %).
    const auto buttonTop = alert.proportionOfHeight (0.95f) - buttonHeight;
    const auto size = juce::jmin (iconDiameter, buttonTop - textTop - iconGap, iconColumnWidth - 2 * iconGap);

    if (size <= 0)
        return {};

    return { (iconColumnWidth - size) / 2, textTop, size, size };
}

juce::Path iconPath (juce::MessageBoxIconType type, juce::Rectangle<float> area)
{
    juce::Path icon;

    if (type == juce::MessageBoxIconType::WarningIcon)
        icon.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getBottom());
    else
        icon.addEllipse (area);

    // The mark is cut out of the shape, so it shows the box's own background.
    const juce::String mark (type == juce::MessageBoxIconType::WarningIcon ? "!"
                             : type == juce::MessageBoxIconType::InfoIcon   ? "i"
                                                                            : "?");
    const auto markArea = type == juce::MessageBoxIconType::WarningIcon
                              ? area.withTrimmedTop (area.getHeight() * 0.3f).withTrimmedBottom (area.getHeight() * 0.06f)
                              : area.reduced (area.getWidth() * 0.18f);

    juce::GlyphArrangement glyphs;
    const auto bold = getBoldTypeface();
    const auto font = bold != nullptr ? juce::Font (bold).withHeight (markArea.getHeight())
                                      : juce::Font (markArea.getHeight(), juce::Font::bold);
    glyphs.addFittedText (font, mark,
                          markArea.getX(), markArea.getY(), markArea.getWidth(), markArea.getHeight(),
                          juce::Justification::centred, 1);
    glyphs.createPath (icon);
    icon.setUsingNonZeroWinding (false);
    return icon;
}

juce::Colour iconColour (juce::MessageBoxIconType type)
{
    return juce::Colour (type == juce::MessageBoxIconType::WarningIcon ? 0xffe49a55 : 0xff4db5ae);
}
} // namespace

juce::AlertWindow* VornelLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                         const juce::String& button1, const juce::String& button2,
                                                         const juce::String& button3, juce::MessageBoxIconType iconType,
                                                         int numButtons, juce::Component* associatedComponent)
{
    auto* alert = new juce::AlertWindow (title, message, iconType, associatedComponent);

    // A desktop window inherits no look-and-feel: set it before the buttons are measured.
    alert->setLookAndFeel (this);

    const auto firstLetterKey = [] (const juce::String& text)
    {
        return juce::KeyPress ((int) juce::CharacterFunctions::toLowerCase (text[0]), 0, 0);
    };

    if (numButtons <= 1)
    {
        alert->addButton (button1, 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));
        return alert;
    }

    const auto key1 = firstLetterKey (button1);
    auto key2 = firstLetterKey (button2);

    if (key1 == key2)
        key2 = {};

    if (numButtons == 2)
    {
        alert->addButton (button1, 1, juce::KeyPress (juce::KeyPress::returnKey), key1);
        alert->addButton (button2, 0, juce::KeyPress (juce::KeyPress::escapeKey), key2);
    }
    else
    {
        alert->addButton (button1, 1, key1);
        alert->addButton (button2, 2, key2);
        alert->addButton (button3, 0, juce::KeyPress (juce::KeyPress::escapeKey));
    }

    return alert;
}

void VornelLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                      juce::TextLayout& textLayout)
{
    const auto bounds = alert.getLocalBounds().toFloat();

    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (bounds.reduced (0.5f), cornerSize, 1.0f);

    const auto type = alert.getAlertType();
    auto text = textArea.withTop (textTop).withBottom (alert.proportionOfHeight (0.95f) - getAlertWindowButtonHeight());

    if (type != juce::MessageBoxIconType::NoIcon)
    {
        // The text was laid out for the width right of the icon column.
        text.setLeft (iconColumnWidth);

        if (const auto icon = iconArea (alert, getAlertWindowButtonHeight()); ! icon.isEmpty())
        {
            g.setColour (iconColour (type));
            g.fillPath (iconPath (type, icon.toFloat()));
        }
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, text.toFloat());
}

int VornelLookAndFeel::getAlertWindowButtonHeight()
{
    return 28;
}
} // namespace vornel
