// The state element: what it holds, how it is written, and how it is applied,
// including elements written by older layouts.

#include "processor/QuilletProcessor.h"

#include "state/StateBlock.h"
#include "state/StateMigration.h"

namespace
{
    namespace migration = quillet::statemigration;

    juce::String stateTag (const juce::AudioProcessor& processor)
    {
        return processor.getName().removeCharacters (" ") + "_SETTINGS";
    }

    juce::String attributeName (const juce::AudioProcessorParameter& parameter)
    {
        return parameter.getName (1024).removeCharacters (" ");
    }

    /** The attribute as a double; the fallback when it is absent or not a finite number. */
    double readValue (const juce::XmlElement& element, const juce::String& name, double fallback)
    {
        const auto value = element.getDoubleAttribute (name, fallback);
        return std::isfinite (value) ? value : fallback;
    }

    void setNotifyingHost (juce::AudioProcessorParameter& parameter, float value)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (value);
        parameter.endChangeGesture();
    }
}

//==============================================================================
std::unique_ptr<juce::XmlElement> QuilletProcessor::createStateXml() const
{
    // No lock the audio thread takes: the VST3 layer would hold a block back for the
    // whole save and the CLAP layer would pass it dry. The values are atomics and the
    // waveforms are read through their sequence lock.
    auto xml = std::make_unique<juce::XmlElement> (stateTag (*this));

    for (auto* p : getParameters())
        xml->setAttribute (attributeName (*p), (double) p->getValue());

    for (int k = 0; k < numLfos; ++k)
        lfos[k].waveform.writeToXml (*xml, k);

    xml->setAttribute ("ControlPage", controlPage.load());
    xml->setAttribute ("LfoDestinationCount", migration::currentDestinationCount);
    xml->setAttribute ("EchoTimeMinimumMs", 1);
    xml->setAttribute ("Version", "1.0.0");
    return xml;
}

float QuilletProcessor::getStateFallback (const juce::AudioProcessorParameter& parameter) const
{
    // Parameters that older layouts lacked come back as those layouts sounded,
    // not as the current defaults.
    if (&parameter == echoTapCount) return 1.0f;
    if (&parameter == echoSwing || &parameter == echoDucking) return 0.0f;

    for (const auto& lfo : lfos)
    {
        if (&parameter == lfo.rate)        return lfo.rate->getNormalisableRange().convertTo0to1 (1.0f);
        if (&parameter == lfo.amount)      return 0.5f;
        if (&parameter == lfo.enabled)     return 1.0f;
        if (&parameter == lfo.sync || &parameter == lfo.destination) return 0.0f;
    }

    return parameter.getDefaultValue();
}

bool QuilletProcessor::setStateFromXml (const juce::XmlElement* element, bool asPreset)
{
    if (element == nullptr || ! element->getTagName().equalsIgnoreCase (stateTag (*this)))
        return false;

    // One restore at a time: a host restore on its thread and a preset load or paste on
    // the message thread would otherwise each remember the other's suspension, and the
    // later one would put back "suspended" for good.
    const juce::ScopedLock restoring (restoreLock);

    applyState (prepareState (*element, asPreset));
    return true;
}

QuilletProcessor::PreparedState QuilletProcessor::prepareState (const juce::XmlElement& element, bool asPreset) const
{
    PreparedState state;
    state.parameters.reserve ((size_t) getParameters().size());

    const auto legacyTime = migration::usesLegacyEchoTime (element,
                                                           readValue (element, attributeName (*echoSync), getStateFallback (*echoSync)));
    const auto destinationCount = migration::storedDestinationCount (element);
    const auto locked = asPreset ? getLockedParameterNames() : juce::StringArray();

    for (auto* p : getParameters())
    {
        const auto name = attributeName (*p);

        if (asPreset && (p == dspBypass || locked.contains (p->getName (1024))))
            continue;

        auto value = readValue (element, name, getStateFallback (*p));

        if (p == echoTime && legacyTime && element.hasAttribute (name))
            value = migration::convertLegacyEchoTime (value, echoTime->getNormalisableRange());

        value = juce::jlimit (0.0, 1.0, value);

        if (destinationCount != migration::currentDestinationCount)
            for (const auto& lfo : lfos)
                if (p == lfo.destination)
                    value = migration::convertDestination (value, destinationCount);

        state.parameters.push_back ({ p, (float) value });
    }

    for (int k = 0; k < numLfos; ++k)
        if (! (asPreset && locked.contains (lfos[k].amount->getName (1024))))
            state.waveforms[k] = LfoWaveform::recordFromXml (element, k);

    if (! asPreset)
        state.controlPage = juce::jlimit (0, 3, migration::readInt (element, "ControlPage", 0));

    return state;
}

void QuilletProcessor::applyState (const PreparedState& state)
{
    // Blocks that come while processing is suspended come out silent (VST3) or dry (CLAP),
    // so nothing here reads text or allocates.
    const auto wasSuspended = isSuspended();
    suspendProcessing (true);

    {
        const juce::ScopedLock sl (getCallbackLock());

        resetEngine();

        for (const auto& assignment : state.parameters)
            setNotifyingHost (*assignment.parameter, assignment.value);

        for (int k = 0; k < numLfos; ++k)
            if (state.waveforms[k].has_value())
                lfos[k].waveform.setRecord (*state.waveforms[k]);

        if (state.controlPage.has_value())
            controlPage.store (*state.controlPage);
    }

    suspendProcessing (wasSuspended);
}

//==============================================================================
void QuilletProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = createStateXml();
    xml->setAttribute ("Preset", getCurrentPresetName());
    xml->setAttribute ("ParameterLock", getLockedParameterText());
    quillet::stateblock::write (*xml, destData);
}

void QuilletProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool QuilletProcessor::restoreState (const void* data, int sizeInBytes)
{
    const auto xml = quillet::stateblock::read (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateTag (*this)))
        return false;

    // The name, the locks and the values of one restore land together.
    const juce::ScopedLock restoring (restoreLock);
    setCurrentPresetName (xml->getStringAttribute ("Preset"));
    setLockedParameterText (xml->getStringAttribute ("ParameterLock"));
    return setStateFromXml (xml.get(), false);
}
