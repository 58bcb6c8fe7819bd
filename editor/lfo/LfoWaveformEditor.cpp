/*
 * Draws an LFO waveform panel: the curve in a dark rounded area, shading outside the loop, two
 * loop handles, a playhead dot and a row of seven shape cells under the curve. All geometry
 * derives from getCurveArea, so painting and hit testing agree at any size. A press is resolved in
 * order: shape strip, then loop handle, then drawing, and each result is reported through the
 * callbacks. The shape selection and the loop handles change locally for immediate feedback, while
 * drawn points appear only after the owner writes them back.
 */
#include "editor/lfo/LfoWaveformEditor.h"

namespace
{
    constexpr float areaX = 10.0f, areaY = 34.0f;
    constexpr int lastPoint = LfoWaveformEditor::numPoints - 1;
    constexpr int numShapes = 7;

    const juce::Colour white { 0xffffffff };
}

LfoWaveformEditor::LfoWaveformEditor()
{
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

LfoWaveformEditor::~LfoWaveformEditor() = default;

//==============================================================================
juce::Rectangle<float> LfoWaveformEditor::getCurveArea() const noexcept
{
    // The area is offset 10 from the left and 34 from the top. It leaves 87 pixels of width and 66
    // of height to the margins and strip, with floors of 40 by 29. For example, a 300x150
    // component gives a 213x84 area.
    return { areaX, areaY, (float) juce::jmax (getWidth() - 87, 40), (float) juce::jmax (getHeight() - 66, 29) };
}

juce::Rectangle<float> LfoWaveformEditor::getShapeStrip() const noexcept
{
    const auto area = getCurveArea();
    // The strip sits 5 pixels below the area, with the same x and width and a height of 18.
    return { areaX, areaY + area.getHeight() + 5.0f, area.getWidth(), 18.0f };
}

float LfoWaveformEditor::getCentreY() const noexcept
{
    return areaY + getCurveArea().getHeight() / 2.0f;
}

float LfoWaveformEditor::getHandleX (int index) const noexcept
{
    // Index 0 maps to the area's left edge and 127 to its right edge. For example, with a 254-wide
    // area, index 64 lands at 10 + 128 = 138.
    return areaX + (float) index * getCurveArea().getWidth() / 127.0f;
}

int LfoWaveformEditor::getIndexAt (float x) const noexcept
{
    // The inverse of getHandleX, rounded to the nearest point. An x left or right of the area
    // clamps to 0 or lastPoint.
    return juce::jlimit (0, lastPoint, juce::roundToInt ((x - areaX) / getCurveArea().getWidth() * 127.0f));
}

float LfoWaveformEditor::getValueAt (float y) const noexcept
{
    // A value of 1 sits 0.45 of the area's height above the centre, leaving a margin top and
    // bottom. With a height of 84, a y that is 18.9 above centre gives 0.5, and a y beyond the
    // range clamps to ±1.
    return juce::jlimit (-1.0f, 1.0f, (getCentreY() - y) / (getCurveArea().getHeight() * 0.45f));
}

juce::Point<float> LfoWaveformEditor::curvePointAt (float position) const noexcept
{
    const auto area = getCurveArea();
    const auto a = juce::jlimit (0.0f, 1.0f, position) * 127.0f;
    const auto i = juce::jlimit (0, lastPoint, (int) std::floor (a));
    // Interpolates between neighbours. Position 0.5 gives a = 63.5, so the value lies halfway
    // between points 63 and 64. The jmin keeps position 1 from reading past the last point.
    const auto v = points[i] + (points[juce::jmin (i + 1, lastPoint)] - points[i]) * (a - (float) i);
    return { areaX + position * area.getWidth(), getCentreY() - v * area.getHeight() * 0.45f };
}

void LfoWaveformEditor::repaintPlayheadArea (float position)
{
    if (position < 0.0f)
        return;

    const auto p = curvePointAt (position);
    // The 17-pixel square covers the 15-pixel glow dot drawn in paintCurveArea, with a pixel to
    // spare on each side.
    repaint (juce::Rectangle<float> (p.x - 8.5f, p.y - 8.5f, 17.0f, 17.0f).getSmallestIntegerContainer());
}

int LfoWaveformEditor::hitTestLoopHandle (juce::Point<float> point, bool touch) const noexcept
{
    const auto area = getCurveArea();
    // A touch widens the reach: margins of 14 by 6 instead of 6 by 2, and a horizontal distance of
    // 14 instead of 7.
    const auto mx = touch ? 14.0f : 6.0f, my = touch ? 6.0f : 2.0f;
    const juce::Rectangle<float> reach (areaX - mx, areaY - my,
                                        juce::jmax (area.getWidth() + 2.0f * mx, 0.0f),
                                        juce::jmax (area.getHeight() + 2.0f * my, 0.0f));
    if (! reach.contains (point))
        return 0;

    const auto dS = std::abs (point.x - getHandleX (loopStart));
    const auto dE = std::abs (point.x - getHandleX (loopEnd));

    if (juce::jmin (dS, dE) > (touch ? 14.0f : 7.0f))
        return 0;

    // When both handles are equally near, the start handle wins.
    return dE >= dS ? 1 : 2;
}

//==============================================================================
void LfoWaveformEditor::mouseMove (const juce::MouseEvent& e)
{
    const auto h = hitTestLoopHandle (e.position, false);

    // Repaints only when the hovered handle changes, not on every move.
    if (h != hoveredHandle)
    {
        hoveredHandle = h;
        repaint();
    }

    setMouseCursor (h != 0 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::CrosshairCursor);
}

void LfoWaveformEditor::mouseExit (const juce::MouseEvent&)
{
    hoveredHandle = 0;
    repaint();
}

void LfoWaveformEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto strip = getShapeStrip();

    if (strip.contains (e.position))
    {
        // The cell is x divided by a seventh of the strip width, clamped to 0..6. For example,
        // with a 210-wide strip, x = 75 gives (75 - 10) / 30 = 2.16, so cell 2.
        const auto cell = juce::jlimit (0, numShapes - 1, (int) ((e.position.x - areaX) / (strip.getWidth() / 7.0f)));
        selectedShape = cell;

        if (onShapeChosen)
            onShapeChosen ((quillet::LfoWaveform) cell);

        repaint();
        return;
    }

    // A handle reaches past the area's edges, and the hit test's reach covers all of it: a press
    // takes a handle wherever hovering lights one, inside the area or out.
    const auto touch = e.source.isTouch();
    const auto inArea = getCurveArea().contains (e.position);

    // Handles are tested before drawing, so a press near a handle inside the area moves the handle
    // instead of drawing.
    draggedHandle = hitTestLoopHandle (e.position, touch);

    if (draggedHandle != 0)
    {
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        return;
    }

    // A press outside the area that hits no handle does nothing.
    if (! inArea)
        return;

    drawing = true;
    lastDrawnIndex = getIndexAt (e.position.x);
    lastDrawnValue = getValueAt (e.position.y);
    // Drawing clears the cell selection, since the curve no longer follows a preset.
    selectedShape = -1;

    if (onPointsDrawn)
        onPointsDrawn (lastDrawnIndex, lastDrawnValue, lastDrawnIndex, lastDrawnValue);
}

void LfoWaveformEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedHandle != 0)
    {
        const auto t = getIndexAt (e.position.x);

        // Each handle stops one point short of the other, which keeps start < end as onLoopChanged
        // promises.
        if (draggedHandle == 1)
            loopStart = juce::jmin (t, loopEnd - 1);
        else
            loopEnd = juce::jmax (t, loopStart + 1);

        if (onLoopChanged)
            onLoopChanged (loopStart, loopEnd);

        repaint();
        return;
    }

    if (! drawing)
        return;

    const auto index = getIndexAt (e.position.x);
    const auto value = getValueAt (e.position.y);
    selectedShape = -1;

    if (onPointsDrawn)
        onPointsDrawn (lastDrawnIndex, lastDrawnValue, index, value);

    // The owner's refresh repaints.
    lastDrawnIndex = index;
    lastDrawnValue = value;
}

void LfoWaveformEditor::mouseUp (const juce::MouseEvent&)
{
    drawing = false;
    // Ends both drawing and dragging. The cursor is set again by the next mouseMove.
    draggedHandle = 0;
}

//==============================================================================
void LfoWaveformEditor::paint (juce::Graphics& g)
{
    EmptyEnvelopePanel::paint (g);

    // Each part is painted only where the clip reaches it, so a small playhead repaint redraws
    // little.
    const auto clip = g.getClipBounds().toFloat();

    if (clip.intersects (getShapeStrip()))
        paintShapeStrip (g);

    if (clip.intersects (getCurveArea().expanded (1.0f)))
        paintCurveArea (g);

    // Over the area and its outline, unclipped: a handle at either end stands half outside.
    for (const auto handle : { 1, 2 })
    {
        const auto active = draggedHandle == handle || hoveredHandle == handle;
        // Handle 1 follows loopStart and handle 2 follows loopEnd. The end handle is painted
        // second, so it lies on top where the two overlap.
        const auto x = getHandleX (handle == 1 ? loopStart : loopEnd);

        if (clip.intersects (getHandleBounds (x, active).expanded (1.0f)))
            paintHandle (g, x, active);
    }
}

juce::Rectangle<float> LfoWaveformEditor::getHandleBounds (float x, bool active) const noexcept
{
    const auto width = active ? 9.0f : 7.0f, height = active ? 8.0f : 6.0f;
    // The handle's box is centred at y = 38, and its bounds run down to the area's bottom so they
    // include the stem. The jmax keeps them at least as tall as the box.
    const auto top = 38.0f - height / 2.0f;
    return { x - width / 2.0f, top, width, juce::jmax (areaY + getCurveArea().getHeight() - top, height) };
}

void LfoWaveformEditor::paintCurveArea (juce::Graphics& g)
{
    const auto area = getCurveArea();
    const auto aw = area.getWidth(), ah = area.getHeight(), cy = getCentreY();
    const auto bright = curveColour.brighter (0.18f);

    {
        juce::Graphics::ScopedSaveState outer (g);

        juce::Path areaShape;
        areaShape.addRoundedRectangle (area, 4.0f);
        // Everything up to the playhead is clipped to the rounded area, so the fill, grid, curve
        // and shading stay inside its corners.
        g.reduceClipRegion (areaShape);

        g.setColour (juce::Colour (0xff111318));
        g.fillRect (area);

        g.setColour (white.withAlpha (0.08f));
        // Three vertical lines split the area into quarters.
        for (int k = 1; k <= 3; ++k)
            g.drawVerticalLine (juce::roundToInt (areaX + (float) k * aw / 4.0f), areaY, areaY + ah);

        g.setColour (white.withAlpha (0.16f));
        g.drawHorizontalLine (juce::roundToInt (cy), areaX, areaX + aw);

        juce::Path curve;
        for (int i = 0; i < numPoints; ++i)
        {
            const juce::Point<float> p (areaX + (float) i * aw / 127.0f, cy - ah * 0.45f * points[i]);

            if (i == 0)
                curve.startNewSubPath (p);
            else
                curve.lineTo (p);
        }

        {
            juce::Graphics::ScopedSaveState inner (g);

            juce::Path innerShape;
            // This inner clip starts one pixel inside the area, so the curve's fill and stroke
            // leave the outline's pixels free.
            innerShape.addRoundedRectangle (11.0f, 35.0f, juce::jmax (aw - 2.0f, 0.0f), juce::jmax (ah - 2.0f, 0.0f), 3.0f);
            g.reduceClipRegion (innerShape);

            auto fill = curve;
            // Closing the path back along the centre line makes the fill shade between the curve
            // and zero: above for positive values, below for negative ones.
            fill.lineTo (areaX + aw, cy);
            fill.lineTo (areaX, cy);
            fill.closeSubPath();
            g.setColour (curveColour.withAlpha (0.16f));
            g.fillPath (fill);

            g.setColour (bright);
            g.strokePath (curve, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        const auto startX = getHandleX (loopStart), endX = getHandleX (loopEnd);
        g.setColour (juce::Colour (0xff090a0d).withAlpha (0.72f));
        // Shades from the left edge to the start handle and from the end handle to the right edge.
        // The jmax makes either strip empty when its handle is at that edge.
        g.fillRect (areaX, areaY, juce::jmax (startX - areaX, 0.0f), ah);
        g.fillRect (endX, areaY, juce::jmax (areaX + aw - endX, 0.0f), ah);

        if (playhead >= 0.0f)
        {
            const auto p = curvePointAt (playhead);
            const auto dot = [&] (float diameter, float alpha)
            {
                g.setColour (white.withAlpha (alpha));
                g.fillEllipse (p.x - diameter / 2.0f, p.y - diameter / 2.0f, diameter, diameter);
            };

            // A faint 15-pixel glow sits under two brighter, smaller dots, all centred on the
            // curve at the playhead.
            dot (15.0f, 0.18f);
            dot (8.0f, 0.95f);
            dot (4.5f, 1.0f);
        }
    }

    g.setColour (white.withAlpha (0.14f));
    // The outline is drawn after the outer clip is restored, so the clip does not cut off its
    // edges.
    g.drawRoundedRectangle (10.5f, 34.5f, juce::jmax (aw - 1.0f, 0.0f), juce::jmax (ah - 1.0f, 0.0f), 4.0f, 1.0f);
}

void LfoWaveformEditor::paintHandle (juce::Graphics& g, float x, bool active)
{
    const auto width = active ? 9.0f : 7.0f, height = active ? 8.0f : 6.0f, stem = active ? 2.0f : 1.0f;
    const auto top = 38.0f - height / 2.0f;
    const auto bottom = areaY + getCurveArea().getHeight();

    g.setColour (curveColour.brighter (0.18f).withAlpha (active ? 1.0f : 0.72f));
    // The stem runs from the bottom of the box to the bottom of the area, and the box is drawn
    // over its top.
    g.fillRect (x - stem / 2.0f, top + height, stem, bottom - (top + height));
    g.fillRoundedRectangle (x - width / 2.0f, top, width, height, 2.0f);
}

void LfoWaveformEditor::paintShapeStrip (juce::Graphics& g)
{
    const auto area = getCurveArea();
    const auto ah = area.getHeight();
    // Each cell is a seventh of the area's width, matching the hit test in mouseDown.
    const auto cw = juce::jmax (area.getWidth() / 7.0f, 0.0f);

    const auto steppedGlyph = [] (juce::Path& path, float gx, float gy, float width, const float (&v)[5])
    {
        for (int k = 0; k < 5; ++k)
        {
            // A value v maps into a 10-pixel band, y = gy + 5 - 5v, so 1 lands on gy and -1 on gy
            // + 10.
            const auto y = gy + 5.0f - 5.0f * v[k];
            const auto x0 = gx + (float) k * width / 5.0f, x1 = gx + (float) (k + 1) * width / 5.0f;

            if (k == 0)
                path.startNewSubPath (x0, y);
            else
                path.lineTo (x0, y);

            path.lineTo (x1, y);
        }
    };

    for (int i = 0; i < numShapes; ++i)
    {
        const auto selected = selectedShape == i;
        const auto x = areaX + (float) i * cw;
        const juce::Rectangle<float> box (x + 1.0f, areaY + ah + 6.0f, juce::jmax (cw - 2.0f, 0.0f), 16.0f);

        g.setColour (selected ? curveColour.darker (0.55f) : juce::Colour (0xff111318));
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (selected ? curveColour.brighter (0.18f) : white.withAlpha (0.22f));
        g.drawRoundedRectangle (box, 3.0f, selected ? 1.2f : 0.8f);

        const auto gx = x + 7.0f, gy = areaY + ah + 9.0f, gw = juce::jmax (cw - 14.0f, 0.0f);
        juce::Path glyph;

        switch (i)
        {
            case quillet::sine:
            case quillet::triangle:
                // Both glyphs sample the same formulas as detectLfoShape, at 21 points across the
                // cell.
                for (int k = 0; k <= 20; ++k)
                {
                    const auto t = (float) k / 20.0f;
                    const auto v = i == quillet::sine ? std::sin (juce::MathConstants<float>::twoPi * t)
                                                      : 1.0f - std::abs (t - 0.5f) * 4.0f;
                    const juce::Point<float> p (gx + gw * t, gy + 5.0f - 5.0f * v);

                    if (k == 0)
                        glyph.startNewSubPath (p);
                    else
                        glyph.lineTo (p);
                }
                break;

            case quillet::sawUp:
                glyph.startNewSubPath (gx, gy + 10.0f);
                glyph.lineTo (gx + gw, gy);
                glyph.lineTo (gx + gw, gy + 10.0f);
                break;

            case quillet::sawDown:
                glyph.startNewSubPath (gx, gy + 10.0f);
                glyph.lineTo (gx, gy);
                glyph.lineTo (gx + gw, gy + 10.0f);
                break;

            case quillet::square:
                glyph.startNewSubPath (gx, gy);
                glyph.lineTo (gx + gw / 2.0f, gy);
                glyph.lineTo (gx + gw / 2.0f, gy + 10.0f);
                glyph.lineTo (gx + gw, gy + 10.0f);
                break;

            case quillet::steps:
                steppedGlyph (glyph, gx, gy, gw, { 0.55f, -0.35f, 0.8f, -0.65f, 0.15f });
                break;

            default:
                // The random-steps cell's glyph is 12 pixels shorter, leaving room for the boxed
                // five-dot icon drawn below.
                steppedGlyph (glyph, gx, gy, juce::jmax (gw - 12.0f, 0.0f), { -0.75f, 0.4f, -0.15f, 0.85f, -0.45f });
                break;
        }

        const auto glyphColour = selected ? curveColour.brighter (0.32f) : curveColour.withAlpha (0.66f);
        g.setColour (glyphColour);
        g.strokePath (glyph, juce::PathStrokeType (1.15f));

        if (i == quillet::randomSteps)
        {
            // An 8-pixel box set half a pixel in from the right end of the glyph area, with five
            // dots placed inside it.
            const juce::Point<float> corner (gx + gw - 8.5f, gy + 1.0f);
            g.drawRoundedRectangle (corner.x, corner.y, 8.0f, 8.0f, 1.5f, 1.0f);

            for (const auto offset : { juce::Point<float> (1.2f, 1.2f), { 5.1f, 1.2f }, { 3.15f, 3.15f },
                                       { 1.2f, 5.1f }, { 5.1f, 5.1f } })
                g.fillEllipse (corner.x + offset.x, corner.y + offset.y, 1.7f, 1.7f);
        }
    }
}
