// The tail length the host is told: the farthest the echo can still sound once
// the input stops, with every LFO pushing the controls towards a longer tail.

#include "processor/QuilletProcessor.h"

#include "params/LfoDestinations.h"
#include "params/NoteValues.h"

float QuilletProcessor::getModulationDepth (int destination) const
{
    float depth = 0.0f;

    for (const auto& lfo : lfos)
    {
        if (lfo.enabled == nullptr || lfo.amount == nullptr || lfo.destination == nullptr)
            continue;

        if (lfo.enabled->isOn() && lfo.destination->getIndex() == destination)
            depth += std::abs (2.0f * lfo.amount->getValue() - 1.0f);
    }

    return depth;
}

double QuilletProcessor::getTailLengthSeconds() const
{
    if (echoTime == nullptr)
        return 0.0;

    using Destinations = quillet::LfoDestinations;
    const auto maxTaps = getTapCount();
    auto snapshot = getEngineParameters (maxTaps);

    const auto timeDepth = getModulationDepth (Destinations::echoTime);

    if (echoSync->isOn())
    {
        // Longer notes lie at lower indices, so the reach grows downwards.
        const auto index = quillet::NoteValues::indexForNormalised (juce::jlimit (0.0f, 1.0f, echoTime->getValue() - timeDepth));
        snapshot.time = (float) (quillet::NoteValues::beats (index) * 60.0 / publishedTempo.load());
    }
    else
    {
        snapshot.time = echoTime->plainFromNormalised (echoTime->getValue() + timeDepth);
    }

    snapshot.tail = echoTail->plainFromNormalised (echoTail->getValue() + getModulationDepth (Destinations::echoTail));
    snapshot.swing = juce::jlimit (0.0f, 1.0f, snapshot.swing + getModulationDepth (Destinations::echoSwing));
    snapshot.tapCount = ModulationPlan::modulateTapCount (snapshot.tapCount, maxTaps, getModulationDepth (Destinations::endPoint));

    return EchoEngine::getTailLengthSeconds (snapshot);
}
