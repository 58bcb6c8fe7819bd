#pragma once

#include "editor/lfo/LfoWaveformEditor.h"

class QuilletProcessor;

/** Connects a waveform editor to one LFO's waveform record in the processor: the editor's
    strokes, loop handles and shape cells are written into the record, and the record's
    current state is copied back into the editor. The record is the only truth; the editor
    holds a copy. Message thread only.
*/
class LfoWaveformBinding
{
public:
    /** Sets the editor's three callbacks; both must outlive the binding. */
    LfoWaveformBinding (QuilletProcessor& processor, int lfoIndex, LfoWaveformEditor& editor);
    ~LfoWaveformBinding();

    /** Copies the record's points (the random steps being played while the random-steps shape
        runs), loop points and shape into the editor and repaints it when any of them differ.
        Message thread; no allocation. */
    void refreshWaveform();

    //==============================================================================
    /** The edits, as the editor's callbacks make them. Message thread; no allocation. */
    void drawPoints (int fromIndex, float fromValue, int toIndex, float toValue);
    void changeLoop (int start, int end);
    void chooseShape (int shape);

private:
    QuilletProcessor& processor;
    const int lfoIndex;
    LfoWaveformEditor& editor;

    JUCE_DECLARE_NON_COPYABLE (LfoWaveformBinding)
};
