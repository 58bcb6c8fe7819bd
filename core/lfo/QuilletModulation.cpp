// How the LFOs' outputs move the echo controls: a snapshot of the parameters goes in,
// the same snapshot offset by every LFO aimed at each destination comes out (the
// arithmetic lives in ModulationPlan, which the block routine keeps for a whole block).

#include "processor/QuilletProcessor.h"

// The plan's fixed arrays are sized by its own numLfos, while the arrays built here are sized by
// the processor's, so the two counts must match.
static_assert (ModulationPlan::numLfos == QuilletProcessor::numLfos);

namespace
{
    constexpr float modulationThreshold = 1.0e-5f;

    // An LFO counts only when it is switched on and its normalised amount sits further than the
    // threshold from 0.5, the centre that maps to no modulation.
    bool isActive (const LfoBlock& lfo)
    {
        return lfo.enabled->isOn() && std::abs (lfo.amount->getValue() - 0.5f) > modulationThreshold;
    }
}

// Reads the normalised time and tail, the sync switch and the published tempo once, so every
// offset in one plan starts from the same values.
ModulationPlan::Sources QuilletProcessor::getModulationSources() const noexcept
{
    ModulationPlan::Sources sources;
    sources.time = echoTime;
    sources.tail = echoTail;
    sources.timeNormalised = echoTime->getValue();
    sources.tailNormalised = echoTail->getValue();
    sources.timeSynced = echoSync->isOn();
    sources.tempo = publishedTempo.load();
    return sources;
}

quillet::EngineParameters QuilletProcessor::applyModulation (quillet::EngineParameters p, int maxTaps,
                                                             const float* outputs, const float* values,
                                                             const float* amounts, const int* destinations) const
{
    // A fresh plan per call; the snapshot is taken by value, moved in place by apply and returned.
    ModulationPlan plan;
    plan.prepare (p, maxTaps, amounts, destinations, getModulationSources());
    plan.apply (p, outputs, values);
    return p;
}

//==============================================================================
quillet::EngineParameters QuilletProcessor::getModulatedEngineParameters() const
{
    float outputs[numLfos], values[numLfos], amounts[numLfos];
    int destinations[numLfos];

    for (int k = 0; k < numLfos; ++k)
    {
        const auto& lfo = lfos[k];
        const auto active = isActive (lfo);
        // Inactive LFOs get an output and amount of 0, so they move nothing even though their
        // value is still read.
        outputs[k] = active ? lfo.displayOutput.load (std::memory_order_relaxed) : 0.0f;
        values[k] = lfo.displayValue.load (std::memory_order_relaxed);
        // Maps the normalised amount 0..1 to -1..1, for example 0.75 gives 0.5.
        amounts[k] = active ? 2.0f * lfo.amount->getValue() - 1.0f : 0.0f;
        destinations[k] = lfo.destination->getIndex();
    }

    const auto maxTaps = getTapCount();
    return applyModulation (getEngineParameters (maxTaps), maxTaps, outputs, values, amounts, destinations);
}

float QuilletProcessor::getModulatedValue (int destination, float base) const
{
    float sum = 0.0f;

    for (const auto& lfo : lfos)
        if (isActive (lfo) && lfo.destination->getIndex() == destination)
            sum += lfo.displayOutput.load (std::memory_order_relaxed);

    // The summed outputs are held to -1..1 before the base is added: outputs 0.8 and 0.6 give 1.0,
    // and a base of 0.3 gives 1.3, held to 1.
    return juce::jlimit (0.0f, 1.0f, juce::jlimit (-1.0f, 1.0f, sum) + base);
}

bool QuilletProcessor::isDestinationModulated (int destination) const
{
    for (const auto& lfo : lfos)
        if (isActive (lfo) && lfo.destination->getIndex() == destination)
            return true;

    return false;
}
