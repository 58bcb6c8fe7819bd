#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuilletProcessor;

/** The plug-in's window. (For now the host-style generic view of the parameters.) */
class QuilletEditor : public juce::GenericAudioProcessorEditor
{
public:
    explicit QuilletEditor (QuilletProcessor& processor);
};
