// The block routine. (Minimal form until the LFOs land: one engine call per block.)

#include "QuilletProcessor.h"

void QuilletProcessor::resetLfos() {}

void QuilletProcessor::renderBlock (juce::AudioBuffer<float>& buffer, int numSamples)
{
    engine.process (buffer, 0, numSamples, getEngineParameters (getTapCount()));
}
