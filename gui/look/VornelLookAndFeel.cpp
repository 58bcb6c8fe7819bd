/*
 * Implements the framework look-and-feel: the constructor loads a fixed colour table, and the
 * overrides draw buttons, radio-style toggles, popup menus, combo boxes, label fonts, the corner
 * resizer and tooltips. Fonts are built through embeddedFont from the shared Open Sans faces in
 * Typefaces, and a plain font of the same height stands in when a face is null. Popup menu drawing
 * reads the three protected constants set in the constructor. Tooltip sizing and drawing share
 * layoutTooltip, so the measured box matches the drawn text.
 */
#include "gui/look/VornelLookAndFeel.h"

#include "gui/look/Typefaces.h"

#if QUILLET_HAS_RESOURCES
 #include <QuilletBinaryData.h>
#endif

namespace vornel
{
namespace
{
// Scales the alpha and clamps it to 0..255; for example, alpha 255 with factor 0.9 gives 229.5,
// which rounds to 230.
juce::Colour multipliedAlpha (juce::Colour colour, float factor)
{
    return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) colour.getAlpha() * factor)));
}

// A null typeface gives a default-named font of the same height, which getTypefaceForFont then
// resolves to the platform's sans-serif face.
juce::Font embeddedFont (juce::Typeface::Ptr typeface, float height, float kerning)
{
    if (typeface == nullptr)
        return juce::Font (height).withExtraKerningFactor (kerning);

    return juce::Font (typeface).withHeight (height).withExtraKerningFactor (kerning);
}
} // namespace

// The menu constants are const and fixed here, so subclasses can read them but not change them.
VornelLookAndFeel::VornelLookAndFeel()
    : menuHighlightDarkening (0.06f),
      menuOpacity (1.0f),
      menuTickOffsetY (0.0f)
{
    setUsingNativeAlertWindows (true);

    // Each pair is a JUCE colour ID and an ARGB value; the entries with alpha zero leave that part
    // of the component transparent.
    const std::pair<int, juce::uint32> table[] = {
        { juce::PopupMenu::backgroundColourId, 0x00000000 },
        { juce::PopupMenu::textColourId, 0xff202020 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffd2d2d2 },
        { juce::PopupMenu::highlightedTextColourId, 0xff151515 },
        { juce::PopupMenu::headerTextColourId, 0xff202020 },
        { juce::Label::textColourId, 0xff202020 },
        { juce::Label::textWhenEditingColourId, 0xff202020 },
        { juce::ComboBox::textColourId, 0xffd2d2d2 },
        { juce::ComboBox::arrowColourId, 0xffd2d2d2 },
        { juce::BubbleComponent::backgroundColourId, 0xf2d2d2d2 },
        { juce::BubbleComponent::outlineColourId, 0x73969696 },
        { juce::TooltipWindow::backgroundColourId, 0xffd2d2d2 },
        { juce::TooltipWindow::textColourId, 0xff202020 },
        { juce::TextButton::buttonColourId, 0x80d2d2d2 },
        { juce::TextButton::buttonOnColourId, 0xff3b3b3b },
        { juce::TextButton::textColourOffId, 0xff000000 },
        { juce::TextButton::textColourOnId, 0xff202020 },
        { juce::ToggleButton::textColourId, 0xff202020 },
        { juce::ToggleButton::tickColourId, 0xff202020 },
        { juce::TextEditor::backgroundColourId, 0x00000000 },
        { juce::TextEditor::textColourId, 0xff202020 },
        { juce::TextEditor::outlineColourId, 0x00000000 },
        { juce::TextEditor::focusedOutlineColourId, 0x00000000 },
        { juce::TextEditor::highlightColourId, 0xffa1a1a1 },
        { juce::TextEditor::highlightedTextColourId, 0xff181818 },
        { juce::CaretComponent::caretColourId, 0xff535353 },
        { juce::ScrollBar::thumbColourId, 0xffa1a1a1 },
        { juce::ListBox::backgroundColourId, 0x00000000 },
        { juce::ListBox::textColourId, 0xff202020 },
        { juce::Slider::thumbColourId, 0xff788593 },
        { juce::Slider::trackColourId, 0xff35495e },
        { juce::Slider::backgroundColourId, 0xff18191a },
    };

    // Applied in table order, so a later duplicate ID would win over an earlier one.
    for (const auto& [id, argb] : table)
        setColour (id, juce::Colour (argb));
}

//==============================================================================
int VornelLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& scrollBar)
{
    // The thumb is never shorter than twice the bar's thickness; for example, a 10-pixel-wide
    // vertical bar gets a 20-pixel minimum.
    return juce::jmin (scrollBar.getWidth(), scrollBar.getHeight()) * 2;
}

juce::Typeface::Ptr VornelLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto& name = font.getTypefaceName();

    // Only the default sans-serif name and VornelKnob are remapped; any other family is resolved
    // by JUCE as usual.
    if (name != juce::Font::getDefaultSansSerifFontName() && name != "VornelKnob")
        return juce::Font::getDefaultTypefaceForFont (font);

    // Only a style of exactly bold gets the bold face; italic and bold-italic fonts get the
    // regular face.
    auto typeface = font.getStyleFlags() == juce::Font::bold ? getBoldTypeface() : getRegularTypeface();

    // Without embedded resources the platform's sans-serif face stands in.
    return typeface != nullptr ? typeface : juce::Font::getDefaultTypefaceForFont (font);
}

//==============================================================================
void VornelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // A disabled button's fill has half the alpha of the given colour, and an enabled one has 0.9
    // of it.
    auto fill = multipliedAlpha (backgroundColour, button.isEnabled() ? 0.9f : 0.5f);

    if (shouldDrawButtonAsHighlighted)
        fill = fill.darker (0.15f);

    // The outline is this look-and-feel's colour, whatever the button sets for itself.
    auto outline = findColour (juce::TextButton::textColourOffId);

    if (shouldDrawButtonAsDown)
        outline = outline.darker (0.2f);

    // The path is one pixel smaller and offset by 0.5, so the 1-pixel stroke lands on whole pixels
    // inside the button.
    const float w = (float) button.getWidth() - 1.0f;
    const float h = (float) button.getHeight() - 1.0f;

    // A button one pixel or less in either dimension draws nothing.
    if (w <= 0.0f || h <= 0.0f)
        return;

    const bool flatLeft = button.isConnectedOnLeft();
    const bool flatRight = button.isConnectedOnRight();
    const bool flatTop = button.isConnectedOnTop();
    const bool flatBottom = button.isConnectedOnBottom();

    juce::Path path;
    // A corner is rounded only when neither of its two sides is connected, so grouped buttons join
    // flush.
    path.addRoundedRectangle (0.5f, 0.5f, w, h, 6.0f, 6.0f,
                              ! (flatLeft || flatTop), ! (flatRight || flatTop),
                              ! (flatLeft || flatBottom), ! (flatRight || flatBottom));

    g.setColour (fill);
    g.fillPath (path);
    g.setColour (outline);
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

juce::Font VornelLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return embeddedFont (getRegularTypeface(), 16.0f, 0.0f);
}

void VornelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);

    auto colour = button.findColour (juce::TextButton::textColourOnId);

    if (! button.isEnabled())
        colour = multipliedAlpha (colour, 0.5f);

    g.setColour (colour);

    const int w = button.getWidth(), h = button.getHeight();
    // The side inset is an eighth of the shorter side plus two, capped at the font height; a
    // 100x24 button with the 16-pixel font gets min(5, 16) = 5.
    const int side = juce::jmin (juce::jmin (w, h) / 8 + 2, juce::roundToInt (font.getHeight()));
    // The vertical inset is half the height, capped at 4; a height of 24 gives min(12, 4) = 4,
    // which leaves a 16-pixel text row.
    const int top = juce::jmin (juce::roundToInt ((float) h * 0.5f), 4);

    g.drawText (button.getButtonText(), side, top, w - 2 * side, h - 2 * top,
                juce::Justification::centred, true);
}

void VornelLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The outline uses the focused outline colour, which the table sets fully transparent unless
    // the button sets its own.
    if (button.hasKeyboardFocus (true))
    {
        g.setColour (button.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (button.getLocalBounds(), 1);
    }

    const float height = (float) button.getHeight();
    // fontSize only sizes the tick box, since the label text is always 16 pixels; a 20-pixel
    // button gives min(15, 14) = 14 and a box of 15.4.
    const float fontSize = juce::jmin (height * 0.75f, 14.0f);
    const float tickWidth = fontSize * 1.1f;

    drawTickBox (g, button, 4.0f, (height - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (embeddedFont (getRegularTypeface(), 16.0f, 0.0f));

    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // The text starts 5 pixels past the box width; a box of 15.4 truncates to 15, giving x = 20.
    const int textX = (int) tickWidth + 5;
    g.drawFittedText (button.getButtonText(), textX, 0, button.getWidth() - textX - 2, button.getHeight(),
                      juce::Justification::centredLeft, 10);
}

// The ring's diameter d is 70 % of w, and its left edge is 2 pixels left of x; the dot, 6 pixels
// narrower and inset by 3, shares the ring's centre, and below a 6-pixel ring the dot shrinks to
// nothing.
void VornelLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                     bool ticked, bool, bool, bool)
{
    // A round radio mark rather than a square tick box.
    const float d = 0.7f * w;
    const float top = y + 0.5f + (h - d) / 2.0f;

    g.setColour (findColour (juce::ToggleButton::textColourId));
    g.drawEllipse (x - 2.0f, top, d, d, 1.0f);

    if (ticked)
    {
        const float dot = juce::jmax (d - 6.0f, 0.0f);
        g.setColour (findColour (juce::ToggleButton::tickColourId));
        g.fillEllipse (x + 1.0f, top + 3.0f, dot, dot);
    }
}

//==============================================================================
void VornelLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto area = juce::Rectangle<int> (width, height).toFloat();

    // menuOpacity sets the fill's alpha; the outline colour is fixed here rather than taken from
    // the table.
    g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId).withAlpha (menuOpacity));
    g.fillRoundedRectangle (area, 2.0f);
    g.setColour (juce::Colour (0x73969696));
    g.drawRoundedRectangle (area, 2.0f, 1.0f);
}

void VornelLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                           bool hasSubMenu, const juce::String& text,
                                           const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Negative sizes are clamped to zero so that the widths derived below stay non-negative.
    const int W = juce::jmax (area.getWidth(), 0);
    const int H = juce::jmax (area.getHeight(), 0);
    const juce::Rectangle<float> r (1.0f, 1.0f, (float) juce::jmax (W - 2, 0), (float) juce::jmax (H - 2, 0));

    const auto font = getPopupMenuFont();
    g.setFont (font);

    if (isSeparator)
    {
        auto line = juce::Rectangle<int> (5, 0, juce::jmax (W - 10, 0), H);
        // This leaves a 1-pixel line near mid-height; for example, H = 21 removes round(10.0) = 10
        // rows, so the line is drawn at y = 10.
        line.removeFromTop (juce::jmin (juce::roundToInt ((float) H * 0.5f - 0.5f), H));
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (line.removeFromTop (1));
        return;
    }

    // An item's own colour overrides the table's text colour, but a highlighted item always uses
    // the highlighted text colour.
    const auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId)
                         .darker (menuHighlightDarkening)
                         .withAlpha (menuOpacity));
        // The highlight is inset 5 pixels from the left and 3 from the top, with a width of W - 10
        // and a height of H - 6.
        g.fillRoundedRectangle (5.0f, 3.0f, (float) (W - 2) - 8.0f, (float) (H - 2) - 4.0f, 3.0f);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (colour);
    }

    // Inactive items draw their text, icon and arrow at 30 % opacity; the highlight fill above was
    // already painted at full strength.
    const float opacity = isActive ? 1.0f : 0.3f;

    if (! isActive)
        g.setOpacity (opacity);

    // s, the shorter inner side, is the width of the square left column that holds the icon or the
    // tick dot.
    const float s = juce::jmin (r.getWidth(), r.getHeight());
    auto textArea = juce::Rectangle<float> (1.0f + s, 1.0f, (float) (W - 2) - s, (float) (H - 2));

    if (icon != nullptr)
    {
        icon->drawWithin (g, { 9.0f, 5.0f, juce::jmax (s - 8.0f, 0.0f), juce::jmax ((float) H - 10.0f, 0.0f) },
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, opacity);
    }
    else if (isTicked)
    {
        // The 6-pixel tick dot is placed from s and H, and menuTickOffsetY moves it vertically.
        g.fillEllipse (juce::jmax (s - 2.0f, 0.0f) / 2.0f + 4.0f,
                       (float) juce::jmax (H - 4, 0) / 2.0f - 2.0f + menuTickOffsetY, 6.0f, 6.0f);
    }

    if (hasSubMenu)
    {
        // The arrow is 0.65 of the font ascent in size; a strip of that width is taken off the
        // text's right, and the arrow sits 5 pixels left of the strip, centred on the inner centre
        // line.
        const float a = 0.65f * font.getAscent();
        const auto strip = textArea.removeFromRight (juce::jmin (textArea.getWidth(), (float) (int) a));
        const float x = strip.getX() - 5.0f;
        const float c = r.getCentreY();

        juce::Path arrow;
        arrow.addTriangle (x, c - a / 2.0f, x, c + a / 2.0f, x + 0.6f * a, c);
        g.fillPath (arrow);
    }

    // Reserves up to 9 more pixels at the right, but never more than is left.
    textArea.removeFromRight (juce::jmin (9.0f, juce::jmax (textArea.getWidth(), 0.0f)));

    // The text starts at s + 8; the shortcut is right-aligned in the same box, at three quarters
    // of the font height.
    const juce::Rectangle<int> textBox (juce::roundToInt (s + 8.0f), 0,
                                        juce::roundToInt (textArea.getWidth()), juce::roundToInt ((float) (H - 2)));
    g.drawFittedText (text, textBox, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The horizontal scale comes from menuOpacity, which is 1.0 in this class.
        g.setFont (font.withHeight (font.getHeight() * 0.75f).withHorizontalScale (menuOpacity));
        g.drawText (shortcutKeyText, textBox.toFloat(), juce::Justification::centredRight, true);
    }
}

void VornelLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                    const juce::String& sectionName)
{
    g.setFont (embeddedFont (getBoldTypeface(), 16.0f, 0.0f));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));

    // The name sits on the bottom of the upper 80 % of the header row.
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      (int) ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

juce::Font VornelLookAndFeel::getPopupMenuFont()
{
    return embeddedFont (getRegularTypeface(), 16.0f, 0.01f);
}

void VornelLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics&, int, int, bool)
{
    // Long menus scroll without drawn arrows.
}

int VornelLookAndFeel::getDefaultMenuBarHeight()
{
    return 24;
}

// A target with a parent puts the menu inside that parent; otherwise the options' own parent,
// possibly null, is used.
juce::Component* VornelLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // Menus open inside the plug-in window rather than as desktop windows.
    if (auto* target = options.getTargetComponent())
        if (auto* parent = target->getParentComponent())
            return parent;

    return options.getParentComponent();
}

int VornelLookAndFeel::getPopupMenuBorderSize()
{
    return 2;
}

//==============================================================================
void VornelLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
    // A box shows only its label.
}

juce::Font VornelLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return embeddedFont (getRegularTypeface(), 14.0f, 0.01f);
}

void VornelLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label fills the box, shifted 1 pixel right and inset 1 pixel top and bottom, and it gets
    // the combo font again each time it is positioned.
    label.setBounds (1, 1, box.getWidth(), box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
    label.repaint();
}

juce::PopupMenu::Options VornelLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // Items take the label's height, and the menu is at least as wide as the box, in a single
    // column.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (label.getHeight());
}

//==============================================================================
juce::Font VornelLookAndFeel::getLabelFont (juce::Label& label)
{
    const auto font = label.getFont();

    // CJK text is checked first, so labels named pluginName or ignoreFont still switch to the
    // fallback family when their text holds such characters.
    if (const int script = detectCjkScript (label.getText()); script != 0)
        return makeCjkFont (font, script);

    // A pluginName label gets bold 27-pixel Open Sans, whatever its own font is.
    if (label.getName() == "pluginName")
        return embeddedFont (getBoldTypeface(), 27.0f, 0.01f);

    if (label.getName() == "ignoreFont")
        return font;

    // Other labels go through getTypefaceForFont, so fonts with other family names get JUCE's own
    // face for that name.
    auto typeface = getTypefaceForFont (font);

    if (typeface == nullptr)
        return font;

    // Keep the point size: the new face may have another height-to-points factor.
    return juce::Font (typeface).withPointHeight (font.getHeightInPoints());
}

juce::Font VornelLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    // Resolved by JUCE by name, so it gets the platform's sans-serif face.
    return juce::Font (14.0f).withExtraKerningFactor (0.01f);
}

//==============================================================================
void VornelLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool)
{
   #if QUILLET_HAS_RESOURCES
    // The SVG is parsed again on every paint, and a parse failure draws nothing.
    auto grip = juce::Drawable::createFromImageData (QuilletBinary::resize_grip_svg, QuilletBinary::resize_grip_svgSize);

    if (grip == nullptr)
        return;

    // The grip is fitted 2 pixels inside each edge; at 4 pixels or less in either direction the
    // drawable keeps its own size.
    if (w - 4 > 0 && h - 4 > 0)
        grip->setTransformToFit ({ 2.0f, 2.0f, (float) (w - 4), (float) (h - 4) },
                                 juce::RectanglePlacement::stretchToFit);

    // Black parts of the grip become light grey, fully opaque under the pointer and faint
    // otherwise.
    grip->replaceColour (juce::Colours::black, juce::Colour (isMouseOver ? 0xffd3d3d3 : 0x4cd3d3d3));
    grip->draw (g, 1.0f);
   #else
    juce::ignoreUnused (g, w, h, isMouseOver);
   #endif
}

void VornelLookAndFeel::drawResizableFrame (juce::Graphics&, int, int, const juce::BorderSize<int>&)
{
}

//==============================================================================
juce::TextLayout VornelLookAndFeel::layoutTooltip (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, getPopupMenuFont(), colour);

    juce::TextLayout layout;
    // Lines are balanced within 400 pixels, so a long tip wraps into lines of similar length.
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    return layout;
}

juce::Rectangle<int> VornelLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    // Only the size matters here, so any colour serves; the padding adds 18 pixels of width and 9
    // of height.
    const auto layout = layoutTooltip (tipText, juce::Colours::black);

    const int w = (int) (layout.getWidth() + 18.0f);
    const int h = (int) (layout.getHeight() + 9.0f);

    // Open away from the nearer edges so the tip stays clear of the pointer.
    const int x = screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - w - 12
                                                                             : screenPos.x + 24;
    // Like x, the tip goes above the pointer in the lower half and below it in the upper half; in
    // a 600-high area from 0, y = 400 gives a top of 400 - h - 6.
    const int y = screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - h - 6
                                                                              : screenPos.y + 6;

    // The box is moved, and shrunk if needed, so that it lies inside the parent area.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void VornelLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, 3.0f);
    // The outline colour ID is not in the constructor's table, so its value comes from outside
    // this class.
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 3.0f, 1.0f);

    // The text is laid out again in the real colour and drawn centred in the full bounds.
    layoutTooltip (text, findColour (juce::TooltipWindow::textColourId)).draw (g, bounds);
}
} // namespace vornel
