/*
 * Turns mouse input into edits of the processor's tap levels, pan flips and "Echo Steps", and
 * decays the tap meters between polls. Each handler rebuilds a Layout from the modulated parameter
 * snapshot and hit-tests it in order: end handle, then side mark, then bar. A press sets trimming
 * or drawing, which route later drags to trimStep or drawStep. endAllGestures ends every host
 * gesture they began, and it runs on mouse up, on double-click and in the destructor.
 * refreshFromProcessor repaints only when something it compares against its last call has changed.
 */
#include "editor/controls/TapPattern.h"

#include "editor/controls/ParameterEdits.h"
#include "processor/QuilletProcessor.h"

#include <cmath>

TapPattern::TapPattern (QuilletProcessor& processorToEdit)
    : lastRefreshTime (juce::Time::getMillisecondCounterHiRes()),
      processor (processorToEdit),
      clock ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
    setTitle ("Echo tap pattern");
    setDescription ("Drag to draw levels. Drag the end handle to trim the pattern. Double-click to clear a tap. "
                    "Right-click or shift-click to swap its ping-pong side.");
}

TapPattern::~TapPattern()
{
    // Ends gestures still open if the component goes away in the middle of a stroke or trim.
    endAllGestures();
}

void TapPattern::setClockForTesting (std::function<double()> clockToUse)
{
    clock = std::move (clockToUse);
    // Restarting the refresh time on the new clock keeps the first decay from spanning two
    // unrelated time bases.
    lastRefreshTime = clock();
}

int TapPattern::effectivePatternLength() const
{
    return ParameterEdits::patternLength (processor);
}

//==============================================================================
void TapPattern::refreshFromProcessor()
{
    const auto now = clock();
    // Shown meters fall as e to the minus elapsed ms over 120: after 16 ms, 1.0 becomes about
    // 0.88; after 120 ms, about 0.37.
    const auto decay = (float) std::exp (-juce::jmax (now - lastRefreshTime, 0.0) / 120.0);
    lastRefreshTime = now;

    bool metersChanged = false;

    for (int i = 0; i < quillet::numTaps; ++i)
    {
        // An exchange, so a peak raised between two refreshes is taken exactly once.
        const auto peak = processor.tapMeters[i].exchange (0.0f);
        const auto shown = juce::jmax (peak, decay * shownMeters[i]);
        // Meters alone repaint only when one crosses 0.03, the level at which paintTap lights a
        // bar.
        metersChanged = metersChanged || ((shownMeters[i] > 0.03f) != (shown > 0.03f));
        shownMeters[i] = shown;
    }

    const auto snapshot = processor.getModulatedEngineParameters();
    const auto n = processor.getTapCount();
    const auto p = effectivePatternLength();

    bool changed = metersChanged || n != lastTapCount || p != lastPatternLength
                   || snapshot.tapCount != lastSnapshot.tapCount || snapshot.pingPong != lastSnapshot.pingPong
                   || snapshot.swing != lastSnapshot.swing;

    // Per-tap fields are checked only if nothing else has changed already.
    for (int i = 0; i < quillet::numTaps && ! changed; ++i)
        changed = snapshot.tapLevels[i] != lastSnapshot.tapLevels[i] || snapshot.panFlips[i] != lastSnapshot.panFlips[i];

    if (changed)
        repaint();

    lastSnapshot = snapshot;
    lastTapCount = n;
    lastPatternLength = p;
}

//==============================================================================
void TapPattern::updateHover (juce::Point<float> point)
{
    const auto snapshot = processor.getModulatedEngineParameters();
    const auto layout = getLayout (processor.getTapCount(), snapshot.swing);
    const auto m = snapshot.tapCount;

    // The end handle wins over the bar under it; a side mark counts only on a tap that was hit.
    const auto handle = pickEndHandle (layout, point, m, effectivePatternLength(), false) >= 0;
    const auto tap = handle ? -1 : tapAt (layout, point, m);
    const auto mark = tap >= 0 && hitsSideMark (layout, snapshot, tap, point) ? tap : -1;

    if (tap != hoveredTap || mark != hoveredSideMark || handle != handleHovered)
    {
        hoveredTap = tap;
        hoveredSideMark = mark;
        handleHovered = handle;
        repaint();
    }

    setMouseCursor (handle ? juce::MouseCursor::LeftRightResizeCursor
                           : mark >= 0 ? juce::MouseCursor::PointingHandCursor
                                       : tap >= 0 ? juce::MouseCursor::UpDownResizeCursor
                                                  : juce::MouseCursor::NormalCursor);
}

void TapPattern::mouseMove (const juce::MouseEvent& e) { updateHover (e.position); }

void TapPattern::mouseEnter (const juce::MouseEvent& e) { updateHover (e.position); }

void TapPattern::mouseExit (const juce::MouseEvent&)
{
    hoveredTap = hoveredSideMark = -1;
    handleHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void TapPattern::mouseDown (const juce::MouseEvent& e)
{
    updateHover (e.position);

    const auto snapshot = processor.getModulatedEngineParameters();
    const auto layout = getLayout (processor.getTapCount(), snapshot.swing);
    const auto m = snapshot.tapCount;
    const auto p = effectivePatternLength();
    const auto swapRequested = e.mods.isRightButtonDown() || e.mods.isShiftDown();

    const auto handle = pickEndHandle (layout, e.position, m, p, e.source.isTouch());

    if (handle >= 0 && ! swapRequested)
    {
        // A locked pattern length ignores the press altogether rather than drawing under it.
        if (processor.echoSteps == nullptr || ParameterEdits::isLocked (processor, *processor.echoSteps))
            return;

        trimming = true;
        // The offset is zero when the outline at p is grabbed. Grabbing the active end m gives the
        // gap from m to p, so trimStep measures from the parameter's own end and the first drag
        // does not jump to m. For example, p 12 and m 8 at step 20 give 80 px.
        trimGrabOffset = layout.endX (p) - layout.endX (handle);
        processor.echoSteps->beginChangeGesture();
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        repaint();
        return;
    }

    const auto tap = tapAt (layout, e.position, m);

    if (tap < 0)
        return;

    // Right-click and shift-click swap anywhere on the tap; a plain click swaps only on its mark.
    if (swapRequested || hitsSideMark (layout, snapshot, tap, e.position))
    {
        swapSide (tap);
        return;
    }

    drawing = true;
    lastDrawnTap = -1;
    drawStep (e);
}

void TapPattern::mouseDrag (const juce::MouseEvent& e)
{
    if (trimming)
        trimStep (e);
    else if (drawing)
        drawStep (e);
}

void TapPattern::mouseUp (const juce::MouseEvent& e)
{
    endAllGestures();
    updateHover (e.position);
    repaint();
}

void TapPattern::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto snapshot = processor.getModulatedEngineParameters();
    const auto layout = getLayout (processor.getTapCount(), snapshot.swing);
    const auto m = snapshot.tapCount;

    const auto wasTrimming = trimming;
    // A double-click on the end handle, or during a trim, only closes gestures.
    const auto handle = wasTrimming ? -1 : pickEndHandle (layout, e.position, m, effectivePatternLength(), e.source.isTouch());

    endAllGestures();

    if (wasTrimming || handle >= 0)
        return;

    const auto tap = tapAt (layout, e.position, m);

    if (tap < 0 || hitsSideMark (layout, snapshot, tap, e.position))
        return;

    // Sets the tap's level to 0 in a host gesture of its own, unless it is locked.
    if (auto* level = processor.tapLevels[tap]; level != nullptr && ! ParameterEdits::isLocked (processor, *level))
        ParameterEdits::writeWithGesture (*level, 0.0f);

    repaint();
}

//==============================================================================
void TapPattern::swapSide (int tap)
{
    if (auto* flip = processor.panFlips[tap]; flip != nullptr && ! ParameterEdits::isLocked (processor, *flip))
        ParameterEdits::writeWithGesture (*flip, flip->getValue() >= 0.5f ? 0.0f : 1.0f);

    repaint();
}

void TapPattern::trimStep (const juce::MouseEvent& e)
{
    const auto n = processor.getTapCount();
    const auto width = juce::jmax ((float) getWidth() - 16.0f, 1.0f);
    // Pointer x less the 8 px margin, over the drawable width, times n columns. With width 400, n
    // 16, x 208 and offset 0, the length is 8; the result is kept within 1..n.
    const auto length = juce::jlimit (1, n, juce::roundToInt ((trimGrabOffset + e.position.x - 8.0f) / width * (float) n));

    processor.echoSteps->setValueNotifyingHost (ParameterEdits::normalisedCount (*processor.echoSteps, length));
    updateHover (e.position);
    repaint();
}

void TapPattern::drawStep (const juce::MouseEvent& e)
{
    const auto snapshot = processor.getModulatedEngineParameters();
    const auto n = processor.getTapCount();
    const auto layout = getLayout (n, snapshot.swing);
    // Only active taps take drawing, even when the modulated tap count exceeds the processor's
    // count.
    const auto limit = juce::jmin (snapshot.tapCount, n);

    // If the count has shrunk below the last drawn tap, the next step writes without interpolating
    // from it.
    if (lastDrawnTap >= limit)
        lastDrawnTap = -1;

    const auto f = juce::jmin (layout.tapIndexAt (e.position.x), limit - 1);
    // With ping-pong on, the top 18 px hold the side marks. The pointer at the bottom gives 0, and
    // at bottom minus drawHeight it gives 1.
    const auto drawHeight = juce::jmax (layout.ah - (snapshot.pingPong ? 18.0f : 0.0f), 1.0f);
    const auto v = juce::jlimit (0.0f, 1.0f, (layout.bottom - e.position.y) / drawHeight);

    hoveredTap = f;
    hoveredSideMark = -1;
    handleHovered = false;

    if (lastDrawnTap < 0 || lastDrawnTap == f)
    {
        writeDrawnLevel (f, v);
    }
    else
    {
        // A fast stroke skips columns: fill them along the straight line in x between the two
        // points, so odd taps moved by swing get their share of the slope.
        const auto q = lastDrawnTap;
        const auto u = lastDrawnLevel;
        const auto span = layout.barX (f) - layout.barX (q);

        for (int j = juce::jmin (q, f); j <= juce::jmax (q, f); ++j)
            writeDrawnLevel (j, u + (v - u) * (layout.barX (j) - layout.barX (q)) / span);
    }

    lastDrawnTap = f;
    lastDrawnLevel = v;
    repaint();
}

void TapPattern::writeDrawnLevel (int tap, float level)
{
    auto* parameter = processor.tapLevels[tap];

    if (parameter == nullptr || ParameterEdits::isLocked (processor, *parameter))
        return;

    // One gesture per tap for the whole stroke, closed at mouse up.
    if (! gestureOpen[tap])
    {
        parameter->beginChangeGesture();
        gestureOpen[tap] = true;
    }

    // Locked taps are skipped without a gesture, so a stroke passes over them and still writes the
    // taps beyond.
    parameter->setValueNotifyingHost (level);
}

void TapPattern::endAllGestures()
{
    if (trimming && processor.echoSteps != nullptr)
        processor.echoSteps->endChangeGesture();

    for (int i = 0; i < quillet::numTaps; ++i)
    {
        if (gestureOpen[i] && processor.tapLevels[i] != nullptr)
            processor.tapLevels[i]->endChangeGesture();

        gestureOpen[i] = false;
    }

    // With both flags clear, later drags are ignored until the next press.
    trimming = drawing = false;
}
