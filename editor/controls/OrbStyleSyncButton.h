#pragma once

#include "editor/controls/ParameterToggleButton.h"

/** The echo's "SYNC" orb: a small round-cornered toggle with a note glyph and no text, filled
    with its orb colour while on. Message thread only.
*/
class OrbStyleSyncButton : public ParameterToggleButton
{
public:
    /** Message thread; allocates. */
    OrbStyleSyncButton();

    /** Repaints when it changes. Message thread. */
    void setOrbColour (juce::Colour colour);
    juce::Colour getOrbColour() const noexcept { return orbColour; }

    /** Where the note glyph goes in a button of width by height. Any thread. */
    static juce::Rectangle<float> getGlyphBox (int width, int height);

    /** The note (head, stem and flag) drawn in a box, centred a little right of its middle.
        Any thread; allocates. */
    static juce::Path makeNoteGlyph (juce::Rectangle<float> box);

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Colour orbColour { 0xff9a70d1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbStyleSyncButton)
};
