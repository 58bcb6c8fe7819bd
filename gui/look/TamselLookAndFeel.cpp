/*
 * Draws combo boxes in the window's dark control-box style. Each box gets its outline box and a
 * small down arrow, its text label is placed clear of the arrow, and the closed box's text is
 * drawn in a fixed white tint using the shared control font.
 */
#include "gui/look/TamselLookAndFeel.h"

#include "gui/look/ControlBox.h"
#include "gui/look/Typefaces.h"

namespace tamsel
{
void TamselLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                      int, int, int, int, juce::ComboBox& box)
{
    // The box is lit while hovered, dragged or pressed, and is painted from the box's own size.
    paintControlBox (g, juce::Rectangle<int> (box.getWidth(), box.getHeight()).toFloat(),
                     box.isMouseOverOrDragging() || isButtonDown);

    const float m = (float) height * 0.5f;
    // The arrow is centred 7 pixels in from the right edge; for a 100 x 24 box, its top edge runs
    // at y 10.5 from x 90.5 to 95.5 and its tip sits at (93, 14).
    const float a = (float) width - 7.0f;

    juce::Path arrow;
    arrow.addTriangle (a - 2.5f, m - 1.5f, a + 2.5f, m - 1.5f, a, m + 2.0f);
    g.setColour (juce::Colours::white.withAlpha (box.isEnabled() ? 0.48f : 0.24f));
    g.fillPath (arrow);
}

juce::Font TamselLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return makeControlFont (*this);
}

void TamselLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // This leaves 8 pixels on the right free for the arrow, and the width never goes negative on
    // tiny boxes.
    label.setBounds (1, 0, juce::jmax (box.getWidth() - 9, 0), box.getHeight());
    label.setBorderSize (juce::BorderSize<int> (0));
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centred);
}

void TamselLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    auto* box = dynamic_cast<juce::ComboBox*> (label.getParentComponent());

    // Labels outside a combo box, or a box label open for typing, keep the default drawing.
    if (box == nullptr || label.isBeingEdited())
    {
        juce::LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    // The box's own colour or its look-and-feel's; a transparent one hides the text.
    if (box->findColour (juce::ComboBox::textColourId, false).isTransparent())
        return;

    g.setFont (getComboBoxFont (*box));
    g.setColour (juce::Colours::white.withAlpha (box->isEnabled() ? 0.88f : 0.3f));
    // The tint ignores the text colour except for its transparency, and long text is cut without
    // an ellipsis.
    g.drawText (label.getText(), 0, 0, label.getWidth(), label.getHeight(), label.getJustificationType(), false);
}
} // namespace tamsel
