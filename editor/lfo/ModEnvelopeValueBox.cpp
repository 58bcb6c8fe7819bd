/*
 * Paints the amount knob as a dark control box holding the bound parameter's value text, ignoring
 * the slider's own area and proportion and always reporting that it drew.
 */
#include "editor/lfo/ModEnvelopeValueBox.h"

#include "gui/look/ControlBox.h"
#include "gui/look/Typefaces.h"

bool ModEnvelopeValueBox::drawKnob (juce::Graphics& g, juce::Rectangle<float>, float)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Colour white (0xffffffff);

    tamsel::paintControlBox (g, { w, h }, isMouseOverOrDragging());

    // While a value is typed in place, the editor shows the text.
    if (auto* bound = getParameter(); bound != nullptr && ! isEditingInPlace())
    {
        g.setColour (white.withAlpha (isEnabled() ? 0.88f : 0.3f));
        g.setFont (makeControlFont (getLookAndFeel()));
        // The text keeps 2 pixels clear on each side, and its width is clamped at zero for very
        // narrow boxes.
        g.drawText (bound->getText ((float) getValue(), 12), juce::Rectangle<float> (2.0f, 0.0f, juce::jmax (w - 4.0f, 0.0f), h),
                    juce::Justification::centred, false);
    }

    return true;
}
