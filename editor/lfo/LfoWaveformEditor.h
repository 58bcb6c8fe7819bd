#pragma once

#include "editor/lfo/EmptyEnvelopePanel.h"
#include "lfo/LfoWaveform.h"

#include <functional>

/** The drawable panel of an LFO page: the 128-point curve over a grid, the loop region
    between two draggable handles, the LFO's position as a glowing dot, and a strip of seven
    shape cells under the curve.

    The editor changes nothing outside itself: it reports each edit through the three
    callbacks, and its owner writes the record's current state back into the public fields
    below and repaints. Message thread only.
*/
class LfoWaveformEditor : public EmptyEnvelopePanel
{
public:
    static constexpr int numPoints = LfoWaveform::numPoints;

    LfoWaveformEditor();
    ~LfoWaveformEditor() override;

    /** A stroke from one point to another was drawn (a press reports a stroke of one point). */
    std::function<void (int fromIndex, float fromValue, int toIndex, float toValue)> onPointsDrawn;
    /** A loop handle was moved; start < end. */
    std::function<void (int start, int end)> onLoopChanged;
    /** A shape cell was clicked. */
    std::function<void (quillet::LfoWaveform)> onShapeChosen;

    // Written by the owner, which repaints after changing them.
    float points[numPoints] {};
    juce::Colour curveColour { 0xffffffff };
    int loopStart = 0;                  // 0..126
    int loopEnd = numPoints - 1;        // 1..127
    int selectedShape = 0;              // 0..6, or -1 for none
    float playhead = -1.0f;             // 0..1, or -1 for none

    //==============================================================================
    /** The on-screen point of the curve at position p (0..1), interpolated between points. */
    juce::Point<float> curvePointAt (float position) const noexcept;

    /** Repaints the small square around the playhead dot at a position; nothing for p < 0. */
    void repaintPlayheadArea (float position);

    /** 0 when no loop handle is near the point, 1 for the start handle, 2 for the end handle.
        The reach covers every pixel a handle draws, also where it stands past the area. */
    int hitTestLoopHandle (juce::Point<float> point, bool touch) const noexcept;

    int getDraggedHandle() const noexcept  { return draggedHandle; }
    int getHoveredHandle() const noexcept  { return hoveredHandle; }
    bool isDrawing() const noexcept        { return drawing; }

    //==============================================================================
    // Geometry at the current size.
    juce::Rectangle<float> getCurveArea() const noexcept;
    juce::Rectangle<float> getShapeStrip() const noexcept;
    float getCentreY() const noexcept;
    float getHandleX (int index) const noexcept;
    int getIndexAt (float x) const noexcept;
    float getValueAt (float y) const noexcept;

    /** What a loop handle at x draws, its box and its stem, hovered or dragged when active. */
    juce::Rectangle<float> getHandleBounds (float x, bool active) const noexcept;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void paintShapeStrip (juce::Graphics&);
    void paintCurveArea (juce::Graphics&);
    void paintHandle (juce::Graphics&, float x, bool active);

    int lastDrawnIndex = 0;
    float lastDrawnValue = 0.0f;
    int draggedHandle = 0;              // 0 none, 1 loop start, 2 loop end
    int hoveredHandle = 0;
    bool drawing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoWaveformEditor)
};
