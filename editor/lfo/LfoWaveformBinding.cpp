/*
 * Turns a waveform editor's callbacks into edits on one LFO's waveform record in the processor,
 * then copies the record back into the editor's public fields. Each edit writes the record, calls
 * notifyWaveformEdited, then calls refreshWaveform. As a result, the editor shows what the record
 * holds, not what the mouse drew.
 */
#include "editor/lfo/LfoWaveformBinding.h"

#include "editor/lfo/LfoShapeDetection.h"
#include "processor/QuilletProcessor.h"

namespace
{
    constexpr int lastPoint = LfoWaveform::numPoints - 1;
}

LfoWaveformBinding::LfoWaveformBinding (QuilletProcessor& p, int index, LfoWaveformEditor& e)
    : processor (p), lfoIndex (index), editor (e)
{
    editor.onPointsDrawn = [this] (int i0, float v0, int i1, float v1) { drawPoints (i0, v0, i1, v1); };
    editor.onLoopChanged = [this] (int start, int end) { changeLoop (start, end); };
    editor.onShapeChosen = [this] (quillet::LfoWaveform shape) { chooseShape ((int) shape); };
}

LfoWaveformBinding::~LfoWaveformBinding()
{
    // Each lambda captures this, so the callbacks are cleared to stop the editor from calling into
    // a destroyed binding.
    editor.onPointsDrawn = nullptr;
    editor.onLoopChanged = nullptr;
    editor.onShapeChosen = nullptr;
}

//==============================================================================
void LfoWaveformBinding::drawPoints (int fromIndex, float fromValue, int toIndex, float toValue)
{
    // A non-finite value or an index outside 0..lastPoint drops the whole segment and leaves the
    // record untouched.
    if (! std::isfinite (fromValue) || ! std::isfinite (toValue)
        || ! juce::isPositiveAndNotGreaterThan (fromIndex, lastPoint)
        || ! juce::isPositiveAndNotGreaterThan (toIndex, lastPoint))
        return;

    // The swap makes the loop run upward, so a right-to-left drag fills the same points as a
    // left-to-right one.
    if (fromIndex > toIndex)
    {
        std::swap (fromIndex, toIndex);
        std::swap (fromValue, toValue);
    }

    const auto a0 = juce::jlimit (-1.0f, 1.0f, fromValue), a1 = juce::jlimit (-1.0f, 1.0f, toValue);

    // One published change for the whole stroke segment: the audio thread never plays half of it.
    processor.lfos[lfoIndex].waveform.edit ([&] (LfoWaveform::Record& r)
    {
        for (int i = fromIndex; i <= toIndex; ++i)
            r.points[i] = fromIndex == toIndex ? a0
                                               : a0 + (a1 - a0) * (float) (i - fromIndex) / (float) (toIndex - fromIndex);
        // -1 marks the record as hand-drawn, so refreshWaveform falls back to detectLfoShape to
        // pick the cell.
        r.waveform = -1;
    });

    processor.notifyWaveformEdited();
    refreshWaveform();
}

void LfoWaveformBinding::changeLoop (int start, int end)
{
    // The start is limited to 0..lastPoint - 1 and the end to s + 1..lastPoint, so the end always
    // lies after the start. For example, (130, 5) becomes (126, 127) with 128 points.
    const auto s = juce::jlimit (0, lastPoint - 1, start);
    processor.lfos[lfoIndex].waveform.setLoopPoints (s, juce::jlimit (s + 1, lastPoint, end));
    processor.notifyWaveformEdited();
    refreshWaveform();
}

void LfoWaveformBinding::chooseShape (int shape)
{
    processor.lfos[lfoIndex].waveform.generate (shape, lfoIndex);
    processor.notifyWaveformEdited();
    refreshWaveform();
}

//==============================================================================
void LfoWaveformBinding::refreshWaveform()
{
    const auto& block = processor.lfos[lfoIndex];
    auto record = block.waveform.getRecord();

    // For the random-steps shape, while displayPhase is not negative, the editor shows the steps
    // in displaySteps instead of the stored points.
    if (record.waveform == quillet::randomSteps && block.displayPhase.load (std::memory_order_relaxed) >= 0.0f)
        for (int i = 0; i < LfoWaveform::numPoints; ++i)
            record.points[i] = block.displaySteps[i].load (std::memory_order_relaxed);

    const auto start = juce::jlimit (0, lastPoint - 1, record.loopStart);
    const auto end = juce::jlimit (start + 1, lastPoint, record.loopEnd);
    const auto shape = record.waveform >= 0 ? record.waveform : detectLfoShape (record.points);

    // When points, loop and shape all match what the editor already holds, nothing is copied and
    // no repaint happens.
    if (std::equal (std::begin (record.points), std::end (record.points), std::begin (editor.points))
        && start == editor.loopStart && end == editor.loopEnd && shape == editor.selectedShape)
        return;

    std::copy (std::begin (record.points), std::end (record.points), std::begin (editor.points));
    editor.loopStart = start;
    editor.loopEnd = end;
    editor.selectedShape = shape;
    editor.repaint();
}
