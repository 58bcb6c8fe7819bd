// The parameters as the host reads and writes them, and the plug-in's own changes on their way out.

#include "QuilletClapPlugin.h"

#include <cstring>

namespace quillet::clap
{
uint32_t QuilletClapPlugin::paramCount() const
{
    return parameters != nullptr ? (uint32_t) parameters->size() : 0u;
}

bool QuilletClapPlugin::paramInfo (uint32_t index, clap_param_info_t& info) const
{
    return parameters != nullptr && index < paramCount() && parameters->fillInfo ((int) index, info);
}

bool QuilletClapPlugin::paramValue (clap_id id, double& value) const
{
    auto* parameter = parameters != nullptr ? parameters->find (id) : nullptr;

    if (parameter == nullptr)
        return false;

    value = ClapParameterMap::toHost (*parameter, parameter->getValue());
    return true;
}

bool QuilletClapPlugin::valueToText (clap_id id, double value, char* buffer, uint32_t capacity) const
{
    auto* parameter = parameters != nullptr ? parameters->find (id) : nullptr;

    if (parameter == nullptr || buffer == nullptr || capacity == 0 || ! std::isfinite (value))
        return false;

    const auto text = parameter->getText (ClapParameterMap::toNormalised (*parameter, value), (int) juce::jmin (capacity - 1, 1024u));
    text.copyToUTF8 (buffer, capacity);
    return true;
}

bool QuilletClapPlugin::textToValue (clap_id id, const char* text, double& value) const
{
    auto* parameter = parameters != nullptr ? parameters->find (id) : nullptr;

    if (parameter == nullptr || text == nullptr)
        return false;

    // The host's text is read only up to its terminator within a bound, and only when it
    // is whole UTF-8: JUCE sizes a string by decoded characters but copies raw bytes.
    constexpr size_t maximumTextBytes = 4096;
    const auto length = ::strnlen (text, maximumTextBytes + 1);

    if (length > maximumTextBytes || ! juce::CharPointer_UTF8::isValidString (text, (int) length))
        return false;

    const auto normalised = parameter->getValueForText (juce::String::fromUTF8 (text, (int) length));

    if (! std::isfinite (normalised))
        return false;

    value = ClapParameterMap::toHost (*parameter, normalised);
    return true;
}

//==============================================================================
void QuilletClapPlugin::queueOutgoing (const ClapOutgoingEvents::Event& e)
{
    if (loadingState.load())
        return;

    // The audio thread never waits for the window's writers; its own moves are dropped when they collide.
    outgoing.push (e, ! onAudioThread);

    // An idle host is asked to collect the change through flush.
    if (! onAudioThread && ! processing.load() && hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush (host);
}

void QuilletClapPlugin::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    queueOutgoing ({ ClapOutgoingEvents::Kind::value, index, newValue });
}

void QuilletClapPlugin::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    queueOutgoing ({ ClapOutgoingEvents::Kind::gestureBegin, index, 0.0f });
}

void QuilletClapPlugin::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    queueOutgoing ({ ClapOutgoingEvents::Kind::gestureEnd, index, 0.0f });
}

void QuilletClapPlugin::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // Edits that are no parameter (the LFO waveforms) reach the host only through the saved state.
    if (details.nonParameterStateChanged)
        dirtyPending = true;

    if (details.parameterInfoChanged || details.programChanged)
        rescanPending = true;

    if (! details.nonParameterStateChanged && ! details.parameterInfoChanged && ! details.programChanged)
        return;

    if (host != nullptr && host->request_callback != nullptr)
        host->request_callback (host);
}
} // namespace quillet::clap
