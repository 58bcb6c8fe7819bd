#pragma once

#include "editor/controls/BypassAwareVornelKnob.h"
#include "editor/shell/QuilletColours.h"

/** An echo knob (and an LFO rate knob): draws, over the knob, a ring from the knob's own value to
    where the LFO modulation has moved its parameter, with a dot at the modulated value. The
    window's refresh writes the modulation members for the echo knobs. Message thread only.
*/
class FxModulatedVornelKnob : public BypassAwareVornelKnob
{
public:
    /** Where the ring and its dot go in an area. Angles are radians clockwise from three o'clock. */
    struct RingGeometry
    {
        float modulatedAngle = 0.0f;   ///< a: the modulated value
        float ownAngle = 0.0f;         ///< b: the knob's own value
        juce::Point<float> centre;
        float radius = 0.0f;
        float thickness = 0.0f;
        bool showsArc = false;         ///< the two angles lie more than 0.002 apart
        juce::Rectangle<float> dot;    ///< the dot's square, 2q wide
    };

    FxModulatedVornelKnob() = default;

    /** Sets the three modulation members; true when any of them changed (the caller repaints).
        Message thread; does not allocate. */
    bool setModulation (bool shown, float modulatedPosition, juce::Colour ringColour) noexcept;

    bool isModulationShown() const noexcept { return modulationShown; }
    float getModulatedPosition() const noexcept { return modulatedPosition; }
    juce::Colour getRingColour() const noexcept { return ringColour; }

    /** The ring for a modulated position and the knob's own position (both 0..1 of the travel
        from the style's start angle to its end angle). Any thread; does not allocate. */
    static RingGeometry getRingGeometry (const KnobStyle& style, juce::Rectangle<float> area,
                                         float modulatedPosition, float position) noexcept;

    /** Draws the knob, then the ring when modulation is shown. */
    bool drawKnob (juce::Graphics& g, juce::Rectangle<float> area, float proportion) override;

private:
    void drawModulationRing (juce::Graphics& g, juce::Rectangle<float> area, float proportion) const;

    bool modulationShown = false;
    float modulatedPosition = 0.0f;
    juce::Colour ringColour { quillet::colours::accent };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxModulatedVornelKnob)
};
