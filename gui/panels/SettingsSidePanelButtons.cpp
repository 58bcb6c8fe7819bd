// The panel's buttons: the shared focus and touch handling, the header buttons and the rows.

#include "gui/panels/SettingsSidePanel.h"

#include "gui/panels/SidePanelStyle.h"

namespace vornel
{
namespace style = sidepanel;

namespace
{
    // Draws a 1.8 px mitered stroke with butt ends, used for the chevron and the check mark.
    void strokeGlyph (juce::Graphics& g, const juce::Path& p, juce::Colour colour)
    {
        g.setColour (colour);
        g.strokePath (p, juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // Needs at least one point, because the first one is dereferenced without a check.
    juce::Path polyline (std::initializer_list<juce::Point<float>> points)
    {
        juce::Path p;
        auto it = points.begin();
        p.startNewSubPath (*it);

        while (++it != points.end())
            p.lineTo (*it);

        return p;
    }

    /** The text of the first ticked item of a submenu (its chosen value). */
    juce::String firstTickedText (const juce::PopupMenu& menu)
    {
        // Searches only the submenu's own level and returns an empty string when nothing is
        // ticked, so the row then shows no value.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().isTicked)
                return it.getItem().text;

        return {};
    }
}

//==============================================================================
SettingsSidePanel::PanelButton::PanelButton (const juce::String& name) : juce::Button (name)
{
}

void SettingsSidePanel::PanelButton::mouseDown (const juce::MouseEvent& e)
{
    // A click hands the focus highlight back to the mouse.
    if (auto* focused = dynamic_cast<PanelButton*> (juce::Component::getCurrentlyFocusedComponent()))
    {
        focused->keyboardFocus = false;
        focused->repaint();
    }

    // dragged is reset on every press so an earlier drag never swallows a later tap.
    keyboardFocus = false;
    dragged = false;
    juce::Button::mouseDown (e);
}

void SettingsSidePanel::PanelButton::mouseDrag (const juce::MouseEvent& e)
{
    // mouseWasDraggedSinceMouseDown applies JUCE's drag threshold, so a small wobble still counts
    // as a tap.
    if (e.mouseWasDraggedSinceMouseDown())
        dragged = true;

    juce::Button::mouseDrag (e);
}

void SettingsSidePanel::PanelButton::mouseUp (const juce::MouseEvent& e)
{
    // A finger that scrolled the rows over this button does not click it.
    if (dragged && e.source.isTouch())
    {
        // Resetting the state clears the pressed look without firing onClick.
        setState (buttonNormal);
        return;
    }

    juce::Button::mouseUp (e);
}

bool SettingsSidePanel::PanelButton::keyPressed (const juce::KeyPress& key)
{
    // Any key that reaches a button turns on the keyboard highlight, for example space or return
    // after a mouse click.
    if (! keyboardFocus)
    {
        keyboardFocus = true;
        repaint();
    }

    return juce::Button::keyPressed (key);
}

void SettingsSidePanel::PanelButton::focusGained (FocusChangeType cause)
{
    // Only a focus change caused by Tab shows the highlight; a click or grabKeyboardFocus does
    // not.
    if (cause == focusChangedByTabKey)
    {
        keyboardFocus = true;
        repaint();
    }
}

bool SettingsSidePanel::PanelButton::showsKeyboardFocus() const
{
    // false means a child that holds the focus does not count.
    return keyboardFocus && hasKeyboardFocus (false);
}

//==============================================================================
SettingsSidePanel::HeaderButton::HeaderButton (const juce::String& name, bool isBackButton)
    : PanelButton (name), isBack (isBackButton)
{
}

void SettingsSidePanel::HeaderButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto focused = showsKeyboardFocus();

    if (! isBack)
    {
        // The cross sits in a 22 px box near the middle; a 32 px button gives (32-24)/2+1 = 5.
        const auto x = (float) ((getWidth() - 24) / 2 + 1), y = (float) ((getHeight() - 24) / 2 + 1);

        // The close button fills its box when hovered, pressed or focused from the keyboard, while
        // the back button below shows that focus only by colouring its arrow.
        if (down || highlighted || focused)
        {
            g.setColour (juce::Colour (style::highlight).withAlpha (down ? 0.95f : 0.75f));
            g.fillRoundedRectangle (x, y, 22.0f, 22.0f, 5.0f);
        }

        g.setColour (juce::Colour (down ? style::pressedGlyph : style::quietGlyph));
        g.drawLine (x + 5.0f, y + 5.0f, x + 17.0f, y + 17.0f, 1.6f);
        g.drawLine (x + 17.0f, y + 5.0f, x + 5.0f, y + 17.0f, 1.6f);
        return;
    }

    g.setColour (juce::Colour (style::rowFill));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 10.0f);

    if (highlighted || down)
    {
        g.setColour (juce::Colour (style::highlight).withAlpha (down ? style::pressedAlpha : style::highlightAlpha));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 10.0f);
    }

    // The arrow is drawn in a 32 px frame, then shifted to the button's centre.
    auto arrow = polyline ({ { 18.0f, 10.0f }, { 12.0f, 16.0f }, { 18.0f, 22.0f } });
    arrow.applyTransform (juce::AffineTransform::translation (w / 2.0f - 16.0f, h / 2.0f - 16.0f));
    g.setColour (juce::Colour (focused ? style::accent : down ? style::pressedGlyph : style::quietGlyph));
    g.strokePath (arrow, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
SettingsSidePanel::Row::Row (const juce::PopupMenu::Item& menuItem, Behaviour rowBehaviour, bool first, bool last)
    : PanelButton (menuItem.text),
      behaviour (rowBehaviour),
      hasSubmenu (menuItem.subMenu != nullptr),
      ticked (menuItem.isTicked),
      firstInGroup (first),
      lastInGroup (last),
      item (menuItem)
{
    // Section headers and disabled items become disabled rows, which moveFocus skips and clickRow
    // ignores.
    setEnabled (menuItem.isEnabled && ! menuItem.isSectionHeader);
    // Switches and choices flip their state on the click itself, so the new look shows before the
    // queued click rebuilds the page.
    setClickingTogglesState (behaviour == Behaviour::toggleSwitch || behaviour == Behaviour::choice);
    setToggleState (menuItem.isTicked, juce::dontSendNotification);

    if (hasSubmenu)
    {
        // A submenu row shows its shortcut text if there is one, and otherwise the text of its
        // first ticked child.
        valueText = menuItem.shortcutKeyDescription.isNotEmpty() ? menuItem.shortcutKeyDescription
                                                                  : firstTickedText (*menuItem.subMenu);
        setDescription (valueText);
    }
}

void SettingsSidePanel::Row::focusGained (FocusChangeType cause)
{
    PanelButton::focusGained (cause);

    // In the panel, onFocus scrolls this row into view.
    if (onFocus)
        onFocus();
}

void SettingsSidePanel::Row::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = getWidth(), h = getHeight();
    const auto fw = (float) w, fh = (float) h;
    const auto enabled = isEnabled();
    const auto isSwitch = behaviour == Behaviour::toggleSwitch;
    const auto on = getToggleState();

    // A group reads as one rounded block: only its outer corners are curved.
    const auto top = firstInGroup ? 0.5f : 0.0f;
    // A group's first row is inset 0.5 at the top and its last at the bottom, so the 1 px outline
    // stays inside.
    const auto height = fh - (firstInGroup ? 0.5f : 0.0f) - (lastInGroup ? 0.5f : 0.0f);
    juce::Path shape;
    shape.addRoundedRectangle (0.5f, top, fw - 1.0f, height, 10.0f, 10.0f,
                               firstInGroup, firstInGroup, lastInGroup, lastInGroup);

    g.setColour (juce::Colour (style::rowFill));
    g.fillPath (shape);

    if (down || highlighted || showsKeyboardFocus())
    {
        g.setColour (juce::Colour (style::highlight).withAlpha (down ? style::pressedAlpha : style::highlightAlpha));
        g.fillPath (shape);
    }

    g.setColour (juce::Colour (style::outline));
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    auto t = juce::jmax (w - 26, 0);
    // The label width is the row width less 26, then less 58 for a switch or 24 for a glyph; a 300
    // wide switch row leaves 274-58 = 216.
    t -= juce::jmin (t, isSwitch ? 58 : 24);

    if (valueText.isNotEmpty())
    {
        // The value takes a third of the room, at most 70; with t at 250 that gives 70, leaving
        // 180 and then 174 after the 6 px gap.
        const auto valueWidth = juce::jmin (t / 3, 70, t);
        t -= valueWidth;
        g.setFont (style::font (getLookAndFeel(), 13.0f, false));
        g.setColour (style::enabledOrFaded (style::quietGlyph, enabled));
        g.drawText (valueText, t + 13, 0, valueWidth, h, juce::Justification::centredRight, true);
        t -= juce::jmin (t, 6);
    }

    // Rows shorter than 38 use 14 px text.
    g.setFont (style::font (getLookAndFeel(), h < 38 ? 14.0f : 15.0f, false));
    g.setColour (style::enabledOrFaded (style::rowText, enabled));
    g.drawText (getButtonText(), 13, 0, t, h, juce::Justification::centredLeft, true);

    const auto mid = fh / 2.0f;

    if (isSwitch)
    {
        g.setColour (style::enabledOrFaded (on ? style::accent : style::switchOff, enabled));
        g.fillRoundedRectangle (fw - 61.0f, mid - 11.0f, 46.0f, 22.0f, 11.0f);
        g.setColour (style::enabledOrFaded (style::switchKnob, enabled));
        // The knob sits 59 px from the right edge when off and 44 px when on.
        g.fillRoundedRectangle (on ? fw - 44.0f : fw - 59.0f, mid - 9.0f, 27.0f, 18.0f, 9.0f);
    }
    else if (hasSubmenu)
    {
        strokeGlyph (g, polyline ({ { fw - 25.0f, mid - 4.0f }, { fw - 21.0f, mid }, { fw - 25.0f, mid + 4.0f } }),
                     style::enabledOrFaded (style::quietGlyph, enabled));
    }
    else if (on)
    {
        // A non-switch row with no submenu that is ticked draws a check mark.
        strokeGlyph (g, polyline ({ { fw - 28.0f, mid }, { fw - 24.0f, mid + 4.0f }, { fw - 17.0f, mid - 5.0f } }),
                     style::enabledOrFaded (style::accent, enabled));
    }
}
} // namespace vornel
