/*
 * Implements a rotary slider bound to a normalised parameter, drawn as a vector knob with a track
 * arc, a cap, a pointer and centred value text, together with a padlock badge, a context menu and
 * an in-place value editor. configure binds the parameter, applies the style and sizes the knob;
 * finishSetup places the badge once the knob has a parent. Drags reach the owner's
 * Slider::Listener through the slider's drag notifications. Typed text goes through the label to
 * labelTextChanged, which sets the value inside one gesture. syncFromParameter pulls the
 * parameter's value in, but not while the dragging flag is set. That flag is cleared by mouse-up,
 * enter, exit, hiding and the menu result.
 */
#include "gui/controls/VornelKnob.h"

#include "gui/controls/ControlMenu.h"
#include "gui/controls/LockImage.h"
#include "gui/controls/LockMenu.h"

#include <cmath>

namespace vornel
{
namespace
{
    // Must differ from the lock ids counted from firstLockId, because handleMenuResult tries the
    // lock choices first.
    constexpr int editValueId = 8;
    constexpr int firstLockId = 1;

    /** A colour with its alpha byte scaled by a factor, rounded, at most 255. */
    juce::Colour withAlphaFactor (juce::Colour c, float factor)
    {
        // For example, alpha 200 with factor 0.5 gives 100; a factor above 1 is capped at 255.
        return c.withAlpha ((juce::uint8) juce::jmin (juce::roundToInt ((float) c.getAlpha() * factor), 255));
    }

    /** Moves red, green and blue towards white: each becomes trunc (255 - (255 - c) * keep). */
    juce::Colour lightened (juce::Colour c, double keep)
    {
        // For example, with keep 0.833333 a channel of 0 becomes trunc (255 - 212.5) = 42, and 255
        // stays 255.
        auto channel = [keep] (juce::uint8 v) { return (juce::uint8) (255.0 - (255.0 - v) * keep); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }

    juce::Rectangle<float> centredSquare (juce::Point<float> centre, float side)
    {
        // A negative side (an inset larger than half the square) gives an empty square at the
        // centre.
        side = juce::jmax (0.0f, side);
        return juce::Rectangle<float> (side, side).withCentre (centre);
    }

    juce::Rectangle<float> insetSquare (juce::Rectangle<float> r, float inset)
    {
        return centredSquare (r.getCentre(), r.getWidth() - 2.0f * inset);
    }
}

VornelKnob::VornelKnob (const juce::String& name)
    : juce::Slider (name)
{
    lockImage = decodeLockImage();
    prepareLockIndicator (lockIndicator, lockImage);
    valueLabel.setVisible (false);
    menu.setLookAndFeel (&getLookAndFeel());
    // Works out drawFont before the first paint needs it.
    refreshFonts();
}

VornelKnob::~VornelKnob()
{
    // A knob destroyed while held (the window closes mid-drag) ends the drag now, while its
    // owner can still find the parameter through it; the slider's own late drag end would
    // reach a knob that is no longer one, and leave the host's gesture open.
    if (ownerListener != nullptr)
    {
        if (dragNotificationOpen)
            ownerListener->sliderDragEnded (this);

        // Unregistered here, so the slider's own later teardown cannot call the owner.
        removeListener (ownerListener);
    }

    menu.setLookAndFeel (nullptr);
    // The label is a member and outlives this body, so it must stop calling back into the knob.
    valueLabel.removeListener (this);
}

//==============================================================================
void VornelKnob::configure (juce::AudioProcessorParameter* parameterToBind, const KnobStyle& newStyle, int x, int y)
{
    bindParameter (parameterToBind);
    applyStyle (newStyle);
    // Both sides come from getFixedSize, so the knob is square.
    setBounds (x, y, getFixedSize(), getFixedSize());
}

void VornelKnob::finishSetup()
{
    // Once the knob has a parent, placeLockIndicator moves the badge out of the knob into that
    // parent.
    setBounds (getX(), getY(), getFixedSize(), getFixedSize());
    placeLockIndicator();
}

void VornelKnob::addListeners (juce::Slider::Listener* sliderListener, juce::ActionListener* actionListener)
{
    // Both lists ignore a listener that is already registered.
    if (sliderListener != nullptr)
    {
        addListener (sliderListener);
        // Only the last listener given is remembered; the destructor ends the open drag for it.
        ownerListener = sliderListener;
    }

    if (actionListener != nullptr)
        addActionListener (actionListener);
}

void VornelKnob::bindParameter (juce::AudioProcessorParameter* parameterToBind)
{
    parameter = parameterToBind;
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);

    // Every feature flag is cleared first, so binding null leaves no lock, random lock or value
    // editing.
    lockEnabled = locked = randomLockEnabled = randomLocked = editEnabled = false;
    lockIndicator.setVisible (false);

    if (parameter == nullptr)
        return;

    // A 0 to 1 continuous range, so the slider value is the parameter's normalised value.
    setRange (0.0, 1.0, 0.0);
    setValue (parameter->getValue(), juce::dontSendNotification);
    refreshValueText();
    // An alt-press (see mouseDown) resets to the parameter's default.
    setDoubleClickReturnValue (true, parameter->getDefaultValue(), juce::ModifierKeys::altModifier);

    // Set before placeLockIndicator, which does nothing while the lock is off.
    lockEnabled = true;
    placeLockIndicator();
    updateBadgeVisibility();
    editEnabled = true;
    randomLockEnabled = true;

    setTitle (parameter->getName (50));
    lockIndicator.setVisible (false);
}

void VornelKnob::applyStyle (const KnobStyle& newStyle)
{
    style = newStyle;
    valueLabel.setVisible (false);
    repaint();
}

void VornelKnob::placeLockIndicator()
{
    if (! lockEnabled)
        return;

    if (auto* parent = getParentComponent())
    {
        parent->addChildComponent (lockIndicator);
        lockIndicator.setBounds (getX() + 2, getY() + 2, 13, 13);
    }
    else
    {
        addChildComponent (lockIndicator);
        lockIndicator.setBounds (2, 2, 13, 13);
    }
}

//==============================================================================
void VornelKnob::syncFromParameter()
{
    if (parameter == nullptr || dragging)
        return;

    const auto parameterValue = (double) parameter->getValue();

    // The exact comparison skips a redundant setValue and text rebuild when nothing changed.
    if (getValue() != parameterValue)
    {
        setValue (parameterValue, juce::dontSendNotification);
        refreshValueText();
    }
}

void VornelKnob::setKnobValue (double newValue, juce::NotificationType notification)
{
    setValue (newValue, notification);
    refreshValueText();
}

void VornelKnob::setLocked (bool shouldBeLocked)
{
    locked = shouldBeLocked;

    if (lockEnabled)
        updateBadgeVisibility();
    else
        lockIndicator.setVisible (false);

    // The random lock follows the ordinary lock only when that feature is enabled.
    if (randomLockEnabled)
        randomLocked = shouldBeLocked;
}

void VornelKnob::updateBadgeVisibility()
{
    lockIndicator.setVisible (isVisible() && lockEnabled && locked);
}

void VornelKnob::refreshValueText()
{
    // Setting the text also closes an open editor without applying what was typed.
    valueLabel.setText (getTextFromValue (getValue()), juce::dontSendNotification);
}

void VornelKnob::refreshFonts()
{
    const auto bold = baseFont.boldened();

    // A typeface from the look and feel is used when there is one, at the base font's height and
    // bolded.
    if (auto typeface = getLookAndFeel().getTypefaceForFont (bold))
        drawFont = juce::Font (typeface).withHeight (baseFont.getHeight()).boldened();
    else
        drawFont = bold;

    // -1 differs from any real height by more than 0.05, so the next drawValueText sets the height
    // again.
    drawFontHeight = -1.0f;
}

juce::String VornelKnob::getTextFromValue (double value)
{
    if (parameter == nullptr)
        return "na";

    // Asks for at most 4 characters.
    return parameter->getText ((float) value, 4);
}

//==============================================================================
void VornelKnob::mouseEnter (const juce::MouseEvent&)
{
    // JUCE sends no enter or exit while a button is held, so either one means no press of
    // ours is still going on: a release that never arrived (a menu or the host took the
    // mouse) must not leave the knob deaf to its parameter.
    dragging = false;
}

void VornelKnob::mouseExit (const juce::MouseEvent&)
{
    // Same reason as in mouseEnter.
    dragging = false;
}

void VornelKnob::mouseDown (const juce::MouseEvent& e)
{
    // Set for every press, including ones that open the menu or the editor; the menu callback and
    // mouseEnter/mouseExit clear it again.
    dragging = true;

    auto mods = juce::ModifierKeys::getCurrentModifiers();

    if (swapMouseButtons)
        mods = withSwappedMouseButtons (mods);

    if (mods.isAltDown())
    {
        if (isEnabled())
            juce::Slider::mouseDoubleClick (e);

        return;
    }

    if (mods.isShiftDown() && editEnabled)
    {
        openValueEditor();
        return;
    }

    // A right press opens the menu only when it would have something to offer.
    if (mods.isRightButtonDown() && (editEnabled || lockEnabled || randomLockEnabled))
    {
        showContextMenu();
        return;
    }

    // Any other press starts an ordinary rotary drag.
    juce::Slider::mouseDown (e);
}

void VornelKnob::mouseDrag (const juce::MouseEvent& e)
{
    dragging = true;

    if (isEnabled())
        juce::Slider::mouseDrag (e);
}

void VornelKnob::mouseUp (const juce::MouseEvent& e)
{
    dragging = false;
    juce::Slider::mouseUp (e);
}

void VornelKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Double-clicks coming from the child label are ignored, so they cannot reset the value during
    // an edit.
    if (e.eventComponent == this && isEnabled())
        juce::Slider::mouseDoubleClick (e);
}

void VornelKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Slider::mouseWheelMove (e, wheel);
}

// These follow the slider's gesture start and end, so the destructor knows whether a drag
// notification is still open.
void VornelKnob::startedDragging()  { dragNotificationOpen = true; }
void VornelKnob::stoppedDragging()  { dragNotificationOpen = false; }

void VornelKnob::visibilityChanged()
{
    if (! isVisible())
        dragging = false;

    updateBadgeVisibility();
}

void VornelKnob::lookAndFeelChanged()
{
    menu.setLookAndFeel (&getLookAndFeel());
    // The typeface may change with the look and feel.
    refreshFonts();
}

//==============================================================================
void VornelKnob::rebuildContextMenu()
{
    menu.clear();

    if (editEnabled)
    {
        menu.addItem (editValueId, "Edit Value", true, false);

        // The separator appears only when both parts are present.
        if (lockEnabled)
            menu.addSeparator();
    }

    if (lockEnabled)
        addParameterLockSubmenu (*this, menu, true, locked, firstLockId);
}

void VornelKnob::showContextMenu()
{
    rebuildContextMenu();
    showControlMenu (*this, menu, [safe = juce::Component::SafePointer<VornelKnob> (this)] (int result)
    {
        if (safe == nullptr)
            return;

        // The menu had the mouse: the press that opened it is over.
        safe->dragging = false;
        safe->handleMenuResult (result);
    });
}

void VornelKnob::handleMenuResult (int result)
{
    // 0 means dismissed; lock ids are handled and consumed first.
    if (result == 0 || applyLockChoice (*this, result, firstLockId))
        return;

    if (result == editValueId && parameter != nullptr)
        openValueEditor();
}

//==============================================================================
void VornelKnob::openValueEditor()
{
    if (parameter == nullptr)
        return;

    // The label is added as a child on the first edit only.
    if (valueLabel.getParentComponent() != this)
    {
        valueLabel.setVisible (true);
        addChildComponent (valueLabel);
    }

    // Registered once, however often the editor opens.
    if (! listeningToLabel)
    {
        valueLabel.addListener (this);
        listeningToLabel = true;
    }

    // This hides the drawn value text and lets editorShown re-place the label.
    editingInPlace = true;
    valueLabel.setVisible (true);
    valueLabel.toFront (false);
    // Edits open on double-click, not on single click, and losing focus keeps what was typed.
    valueLabel.setEditable (false, true, false);
    valueLabel.setJustificationType (juce::Justification::centred);
    // The same font as the drawn text once a paint has set its height; until then the bold base
    // font.
    valueLabel.setFont (drawFontHeight > 0.0f ? drawFont.withHeight (drawFontHeight) : baseFont.boldened());

    const auto text = style.valueTextColour;
    const auto clear = juce::Colour (0x00000000);
    const auto highlight = text.withAlpha ((juce::uint8) 0x47);
    const auto caret = lightened (text, 0.833333);

    valueLabel.setColour (juce::Label::textColourId, text);
    valueLabel.setColour (juce::Label::textWhenEditingColourId, text);
    valueLabel.setColour (juce::Label::backgroundWhenEditingColourId, clear);
    valueLabel.setColour (juce::Label::outlineWhenEditingColourId, clear);

    // Applied to the label before showEditor and to the created editor after it, so the editor
    // gets these colours either way.
    auto setEditorColours = [&] (juce::Component& c)
    {
        c.setColour (juce::TextEditor::backgroundColourId, clear);
        c.setColour (juce::TextEditor::textColourId, text);
        c.setColour (juce::TextEditor::highlightColourId, highlight);
        c.setColour (juce::TextEditor::highlightedTextColourId, text);
        c.setColour (juce::CaretComponent::caretColourId, caret);
    };
    setEditorColours (valueLabel);

    valueLabel.setBounds (getValueEditorBounds());
    // Up to 12 characters of the current value, trimmed. selectAll below then makes typing replace
    // it.
    valueLabel.setText (parameter->getText (parameter->getValue(), 12).trim(), juce::dontSendNotification);
    valueLabel.showEditor();

    if (auto* editor = valueLabel.getCurrentTextEditor())
    {
        editor->setJustification (juce::Justification::centred);
        setEditorColours (*editor);
        editor->setIndents (0, 0);
        editor->selectAll();
        editor->grabKeyboardFocus();
    }

    repaint();
}

juce::Rectangle<int> VornelKnob::getValueEditorBounds() const
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto k = style.valueTextInset;
    // For example, a 60 x 60 knob with inset 0.2 gives t = (12, 12, 36, 36). With a drawn height
    // of 10 the minimum height is 14, w = max (48, 44) = 48 and h = 36, so the editor is (6, 12,
    // 48, 36).
    const juce::Rectangle<float> t (W * k, H * k, juce::jmax (W - 2.0f * W * k, 0.0f), juce::jmax (H - 2.0f * H * k, 0.0f));

    const int minimumHeight = drawFontHeight > 0.0f ? (int) std::ceil (drawFontHeight + 4.0f) : 18;
    const int w = juce::jmax (juce::roundToInt (t.getWidth()) + 12, 44);
    const int h = juce::jmax (juce::roundToInt (t.getHeight()), minimumHeight);
    const int cx = juce::roundToInt (t.getX() + t.getWidth() / 2.0f);
    const int cy = juce::roundToInt (t.getY() + t.getHeight() / 2.0f);

    const auto clipped = juce::Rectangle<int> (cx - w / 2, cy - h / 2, w, h).getIntersection (getLocalBounds());
    // A box clipped to nothing returns the empty rectangle.
    return clipped.isEmpty() ? juce::Rectangle<int>() : clipped;
}

void VornelKnob::editorShown (juce::Label*, juce::TextEditor&)
{
    // Only edits started by openValueEditor are repositioned.
    if (editingInPlace)
        valueLabel.setBounds (getValueEditorBounds());
}

void VornelKnob::editorHidden (juce::Label*, juce::TextEditor&)
{
    editingInPlace = false;
    // The edit is over: the label goes away and the drawn text returns on the repaint.
    valueLabel.setVisible (false);
    repaint();
}

void VornelKnob::labelTextChanged (juce::Label*)
{
    // getValueForText yields a normalised value; unbound, it is 0.
    const auto typed = parameter != nullptr ? parameter->getValueForText (valueLabel.getText()) : 0.0f;

    // Text that reads as no finite number leaves the value alone.
    if (std::isfinite (typed))
    {
        // One gesture around the change, so the listener writes the typed value the way it
        // writes a drag.
        const juce::Slider::ScopedDragNotification gesture (*this);
        setValue (typed, juce::sendNotificationSync);
    }

    // Shows the parameter's text for the resulting value, or the old value when the text was
    // rejected.
    refreshValueText();
}

// Does nothing.
void VornelKnob::timerCallback (int) {}

//==============================================================================
void VornelKnob::paint (juce::Graphics& g)
{
    float proportion = 0.0f;

    // With an empty range the proportion stays 0; otherwise it is the slider's proportion clamped
    // to 0..1, so 0.25 in 0..1 with the default skew gives 0.25.
    if (getMaximum() > getMinimum())
        proportion = juce::jlimit (0.0f, 1.0f, (float) valueToProportionOfLength (getValue()));

    drawKnob (g, getLocalBounds().toFloat(), proportion);
}

bool VornelKnob::drawKnob (juce::Graphics& g, juce::Rectangle<float> area, float proportion)
{
    auto s = style;

    if (isMouseOverOrDragging())
    {
        // Under the mouse or while dragging, the arc and pointer lighten slightly: a channel of
        // 100 becomes 255 - 155 * 0.952381 = 107.
        s.arcValueColour = lightened (s.arcValueColour, 0.952381);
        s.pointerColour = lightened (s.pointerColour, 0.952381);
    }

    drawVectorKnob (g, area, proportion, s, isEnabled());
    drawValueText (g, area);
    // Always reports that it drew.
    return true;
}

void VornelKnob::drawVectorKnob (juce::Graphics& g, juce::Rectangle<float> area, float p,
                                 const KnobStyle& s, bool enabled) const
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    // A disabled knob draws every colour at half alpha.
    const float f = enabled ? 1.0f : 0.5f;
    auto colour = [f] (juce::Colour c) { return withAlphaFactor (c, f); };

    // A 1 px margin on each side. d is the shorter side and c is the centre that every part is
    // built around.
    const float x0 = area.getX() + 1.0f, y0 = area.getY() + 1.0f;
    const float w0 = juce::jmax (area.getWidth() - 2.0f, 0.0f), h0 = juce::jmax (area.getHeight() - 2.0f, 0.0f);
    const float d = juce::jmin (w0, h0);
    const juce::Point<float> c (x0 + w0 / 2.0f, y0 + h0 / 2.0f);

    // The arc and cap squares are inset from the body square by fractions of d, so all three stay
    // concentric.
    const auto B = centredSquare (c, d * s.bodyProportion);
    const auto R = insetSquare (B, d * s.arcInset);
    const auto C = insetSquare (B, d * s.capInset);
    // The pointer is at least 2 px wide.
    const float pw = juce::jmax (d * s.pointerWidth, 2.0f);

    // Body
    g.setColour (colour (s.bodyShadowColour));
    // The shadow is the body shifted down by 2.2% of d.
    g.fillEllipse (B.translated (0.0f, 0.022f * d));

    juce::ColourGradient bodyGradient (colour (s.bodyGradientTopColour), B.getX() + 0.24f * B.getWidth(), B.getY() + 0.14f * B.getHeight(),
                                       colour (s.bodyGradientBottomColour), B.getRight(), B.getBottom(), false);
    bodyGradient.addColour (0.5, colour (s.bodyGradientMidColour));
    g.setGradientFill (bodyGradient);
    g.fillEllipse (B);

    const auto O = insetSquare (B, d * s.bodyOutlineInset);
    const float t = d * s.bodyOutlineThickness;
    g.setColour (colour (s.bodyOutlineColour));
    g.drawEllipse (O, t);
    g.setColour (colour (s.bodyOutlineHighlightColour));
    // A thinner highlight, 0.4 px above the outline.
    g.drawEllipse (O.translated (0.0f, -0.4f), 0.38f * t);

    g.setColour (colour (s.bodyGlossColour));
    g.fillEllipse (B.getX() + 0.18f * B.getWidth(), B.getY() + 0.09f * B.getHeight(), 0.64f * B.getWidth(), 0.14f * B.getHeight());
    g.setColour (colour (s.bodyEdgeColour));
    g.drawEllipse (B, 1.0f);

    // Arc
    if (s.arcEnabled)
    {
        const juce::PathStrokeType stroke (juce::jmax (d * s.arcThickness, 1.0f), juce::PathStrokeType::curved,
                                           s.arcRoundCaps ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt);
        auto strokeArc = [&] (float from, float to, juce::Colour arcColour)
        {
            juce::Path arc;
            // addCentredArc measures angles clockwise from 12 o'clock. Adding half pi makes style
            // angle 0 point at 3 o'clock, the same zero the pointer's cos/sin direction uses.
            arc.addCentredArc (R.getCentreX(), R.getCentreY(), R.getWidth() / 2.0f, R.getHeight() / 2.0f, 0.0f,
                               from + juce::MathConstants<float>::halfPi, to + juce::MathConstants<float>::halfPi, true);
            g.setColour (colour (arcColour));
            g.strokePath (arc, stroke);
        };

        // The full track is drawn first, then the value part over it. With p = 0.5 the value part
        // ends halfway between startAngle and endAngle.
        strokeArc (s.startAngle, s.endAngle, s.arcTrackColour);

        if (p > 0.0f)
            strokeArc (s.startAngle, s.startAngle + (s.endAngle - s.startAngle) * p, s.arcValueColour);
    }

    // Cap
    g.setColour (colour (s.capShadowColour));
    g.fillEllipse (C.translated (0.0f, 0.012f * d));
    g.setColour (colour (s.capRingColour));
    // The ring sits just outside the cap.
    g.drawEllipse (C.expanded (0.01f * d), 0.02f * d);

    juce::ColourGradient capGradient (colour (s.capGradientTopColour), C.getX() + 0.5f * C.getWidth() - 0.18f * C.getWidth(), C.getY() + 0.18f * C.getHeight(),
                                      colour (s.capGradientBottomColour), C.getX() + 0.5f * C.getWidth() + 0.38f * C.getWidth(), C.getBottom(), false);
    capGradient.addColour (0.55, colour (s.capGradientMidColour));
    g.setGradientFill (capGradient);
    g.fillEllipse (C);

    g.setColour (colour (s.capGlossColour));
    g.fillEllipse (C.getX() + 0.18f * C.getWidth(), C.getY() + 0.13f * C.getHeight(), 0.64f * C.getWidth(), 0.18f * C.getHeight());
    g.setColour (colour (s.capEdgeColour));
    g.drawEllipse (C, 1.0f);

    // Pointer
    const float v = s.startAngle + (s.endAngle - s.startAngle) * p;
    const float r1 = d * s.pointerInnerRadius;
    // The outer end is at least one pointer width past the inner one, so the pointer never
    // collapses to a dot.
    const float r2 = juce::jmax (d * (s.pointerInnerRadius + s.pointerLength), r1 + pw);
    const juce::Point<float> direction (std::cos (v), std::sin (v));
    const juce::Line<float> pointer (c + direction * r1, c + direction * r2);

    auto strokePointer = [&] (juce::Line<float> line, float thickness, juce::Colour pointerColour)
    {
        juce::Path path;
        path.startNewSubPath (line.getStart());
        path.lineTo (line.getEnd());
        g.setColour (colour (pointerColour));
        g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };

    const juce::Point<float> shadowOffset (0.8f, 1.0f);
    // The order matters: an offset, wider shadow first, then the pointer, then a thin highlight on
    // top.
    strokePointer ({ pointer.getStart() + shadowOffset, pointer.getEnd() + shadowOffset }, pw + 1.0f, s.pointerShadowColour);
    strokePointer (pointer, pw, s.pointerColour);
    strokePointer (pointer, 0.32f * pw, s.pointerHighlightColour);
}

void VornelKnob::drawValueText (juce::Graphics& g, juce::Rectangle<float> area)
{
    if (! style.showValueText || editingInPlace)
        return;

    const auto text = (parameter != nullptr ? parameter->getText ((float) getValue(), 4)
                                            : getTextFromValue (getValue())).trim();

    // An unbound knob ("na") or an empty text draws nothing.
    if (text.isEmpty() || text == "na")
        return;

    const auto t = area.reduced (area.getWidth() * style.valueTextInset, area.getHeight() * style.valueTextInset);

    // Areas of 6 px or less on a side get no text.
    if (t.getWidth() <= 6.0f || t.getHeight() <= 6.0f)
        return;

    const float styled = style.valueTextHeight > 0.0f ? style.valueTextHeight * area.getHeight() : 14.0f;
    // For example, t = 36 x 36 with valueTextHeight 0: styled is 14 and h = max (6, min (20.88,
    // 36, 14, 14)) = 14.
    const float h = juce::jmax (6.0f, juce::jmin (0.58f * t.getWidth(), t.getHeight(), 14.0f, styled));

    // The font is changed only when the height moves by more than 0.05. The stored height is also
    // what the value editor sizes itself by.
    if (std::abs (h - drawFontHeight) > 0.05f)
    {
        drawFont.setHeight (h);
        drawFontHeight = h;
    }

    g.setFont (drawFont);

    // A disabled knob's text is dimmed to 55% alpha.
    const float e = isEnabled() ? 1.0f : 0.55f;
    // The shadow drops 1 px on knobs taller than 40 px, else 0.6 px.
    const float dy = area.getHeight() > 40.0f ? 1.0f : 0.6f;

    g.setColour (withAlphaFactor (style.valueTextShadowColour, e));
    // The shadow is drawn first so the text lands on top; each is fitted to a single centred line.
    g.drawFittedText (text, juce::roundToInt (t.getX()), juce::roundToInt (t.getY() + dy),
                      juce::roundToInt (t.getWidth()), juce::roundToInt (t.getHeight()), juce::Justification::centred, 1);

    g.setColour (withAlphaFactor (style.valueTextColour, e));
    g.drawFittedText (text, juce::roundToInt (t.getX()), juce::roundToInt (t.getY()),
                      juce::roundToInt (t.getWidth()), juce::roundToInt (t.getHeight()), juce::Justification::centred, 1);
}
} // namespace vornel
