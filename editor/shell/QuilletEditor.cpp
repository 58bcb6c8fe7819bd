#include "QuilletEditor.h"

#include "core/QuilletProcessor.h"

QuilletEditor::QuilletEditor (QuilletProcessor& p)
    : juce::GenericAudioProcessorEditor (p)
{
    setSize (480, 460);
}
