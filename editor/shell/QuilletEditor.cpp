#include "editor/shell/QuilletEditor.h"

#include "processor/QuilletProcessor.h"

QuilletEditor::QuilletEditor (QuilletProcessor& p)
    : juce::GenericAudioProcessorEditor (p)
{
    setSize (480, 460);
}
