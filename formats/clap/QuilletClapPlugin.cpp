#include "QuilletClapPlugin.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

namespace quillet::clap
{
namespace
{
    // The standard's C entry points, each forwarding to the instance.
    QuilletClapPlugin& self (const clap_plugin_t* p) { return *QuilletClapPlugin::from (p); }

    const clap_plugin_audio_ports_t audioPortsExtension {
        [] (const clap_plugin_t* p, bool isInput) { return self (p).audioPortCount (isInput); },
        [] (const clap_plugin_t* p, uint32_t index, bool isInput, clap_audio_port_info_t* info)
        { return info != nullptr && self (p).audioPortInfo (index, isInput, *info); }
    };

    const clap_plugin_audio_ports_config_t audioPortsConfigExtension {
        [] (const clap_plugin_t* p) { return self (p).configCount(); },
        [] (const clap_plugin_t* p, uint32_t index, clap_audio_ports_config_t* config)
        { return config != nullptr && self (p).configInfo (index, *config); },
        [] (const clap_plugin_t* p, clap_id id) { return self (p).selectConfig (id); }
    };

    const clap_plugin_params_t paramsExtension {
        [] (const clap_plugin_t* p) { return self (p).paramCount(); },
        [] (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info)
        { return info != nullptr && self (p).paramInfo (index, *info); },
        [] (const clap_plugin_t* p, clap_id id, double* value)
        { return value != nullptr && self (p).paramValue (id, *value); },
        [] (const clap_plugin_t* p, clap_id id, double value, char* buffer, uint32_t capacity)
        { return self (p).valueToText (id, value, buffer, capacity); },
        [] (const clap_plugin_t* p, clap_id id, const char* text, double* value)
        { return value != nullptr && self (p).textToValue (id, text, *value); },
        [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out)
        { self (p).flush (in, out); }
    };

    const clap_plugin_state_t stateExtension {
        [] (const clap_plugin_t* p, const clap_ostream_t* s) { return self (p).saveState (s); },
        [] (const clap_plugin_t* p, const clap_istream_t* s) { return self (p).loadState (s); }
    };

    const clap_plugin_latency_t latencyExtension {
        [] (const clap_plugin_t*) -> uint32_t { return 0; }
    };

    const clap_plugin_tail_t tailExtension {
        [] (const clap_plugin_t* p) { return self (p).tailSamples(); }
    };

    const clap_plugin_render_t renderExtension {
        [] (const clap_plugin_t*) { return false; },
        [] (const clap_plugin_t* p, clap_plugin_render_mode mode) { return self (p).setRenderMode (mode); }
    };

    const clap_plugin_gui_t guiExtension {
        [] (const clap_plugin_t*, const char* api, bool floating) { return ClapEditorHost::isApiSupported (api, floating); },
        [] (const clap_plugin_t*, const char** api, bool* floating)
        {
            if (api == nullptr || floating == nullptr)
                return false;

            *api = CLAP_WINDOW_API_X11;
            *floating = false;
            return true;
        },
        [] (const clap_plugin_t* p, const char* api, bool floating)
        { auto* e = self (p).getEditorHost(); return e != nullptr && e->create (api, floating); },
        [] (const clap_plugin_t* p) { if (auto* e = self (p).getEditorHost()) e->destroy(); },
        [] (const clap_plugin_t*, double) { return false; },   // JUCE follows the desktop's scale itself
        [] (const clap_plugin_t* p, uint32_t* w, uint32_t* h)
        { auto* e = self (p).getEditorHost(); return e != nullptr && w != nullptr && h != nullptr && e->getSize (*w, *h); },
        [] (const clap_plugin_t* p) { auto* e = self (p).getEditorHost(); return e != nullptr && e->canResize(); },
        [] (const clap_plugin_t* p, clap_gui_resize_hints_t* hints)
        { auto* e = self (p).getEditorHost(); return e != nullptr && hints != nullptr && e->getResizeHints (*hints); },
        [] (const clap_plugin_t* p, uint32_t* w, uint32_t* h)
        { auto* e = self (p).getEditorHost(); return e != nullptr && w != nullptr && h != nullptr && e->adjustSize (*w, *h); },
        [] (const clap_plugin_t* p, uint32_t w, uint32_t h) { auto* e = self (p).getEditorHost(); return e != nullptr && e->setSize (w, h); },
        [] (const clap_plugin_t* p, const clap_window_t* window) { auto* e = self (p).getEditorHost(); return e != nullptr && e->setParent (window); },
        [] (const clap_plugin_t*, const clap_window_t*) { return false; },   // embedded only, never floating
        [] (const clap_plugin_t*, const char*) {},
        [] (const clap_plugin_t* p) { auto* e = self (p).getEditorHost(); return e != nullptr && e->show(); },
        [] (const clap_plugin_t* p) { auto* e = self (p).getEditorHost(); return e != nullptr && e->hide(); }
    };

    const clap_plugin_timer_support_t timerExtension {
        [] (const clap_plugin_t* p, clap_id id) { self (p).onTimer (id); }
    };

    const clap_plugin_posix_fd_support_t fdExtension {
        [] (const clap_plugin_t* p, int fd, clap_posix_fd_flags_t) { self (p).onFd (fd); }
    };

    // The binary XML block the processor writes: a magic number, the text's length, the text.
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;
    constexpr int64_t maximumStateSize = 64 * 1024 * 1024;

    thread_local bool onAudioThread = false;
}

const QuilletClapPlugin::Layout QuilletClapPlugin::layouts[3] {
    { 1, 1, "Mono" },
    { 1, 2, "Mono to Stereo" },
    { 2, 2, "Stereo" }
};

//==============================================================================
QuilletClapPlugin::QuilletClapPlugin (const clap_host_t* h, const clap_plugin_descriptor_t* descriptor)
    : host (h)
{
    plugin.desc = descriptor;
    plugin.plugin_data = this;
    plugin.init = [] (const clap_plugin_t* p) { return self (p).init(); };
    plugin.destroy = [] (const clap_plugin_t* p) { delete QuilletClapPlugin::from (p); };
    plugin.activate = [] (const clap_plugin_t* p, double rate, uint32_t minFrames, uint32_t maxFrames)
    { return self (p).activate (rate, minFrames, maxFrames); };
    plugin.deactivate = [] (const clap_plugin_t* p) { self (p).deactivate(); };
    plugin.start_processing = [] (const clap_plugin_t* p) { return self (p).startProcessing(); };
    plugin.stop_processing = [] (const clap_plugin_t* p) { self (p).stopProcessing(); };
    plugin.reset = [] (const clap_plugin_t* p) { self (p).reset(); };
    plugin.process = [] (const clap_plugin_t* p, const clap_process_t* process)
    { return process != nullptr ? self (p).process (*process) : (clap_process_status) CLAP_PROCESS_ERROR; };
    plugin.get_extension = [] (const clap_plugin_t* p, const char* id) { return self (p).getExtension (id); };
    plugin.on_main_thread = [] (const clap_plugin_t* p) { self (p).onMainThread(); };
}

QuilletClapPlugin::~QuilletClapPlugin()
{
    if (active)
        deactivate();

    // The editor goes before the processor it shows.
    editorHost.reset();

    if (processor != nullptr)
    {
        processor->removeListener (this);
        processor->setPlayHead (nullptr);
        processor.reset();
    }

    if (attachedToHostLoop)
        eventLoop->detach (&plugin);
}

QuilletClapPlugin* QuilletClapPlugin::from (const clap_plugin_t* p) noexcept
{
    return static_cast<QuilletClapPlugin*> (p->plugin_data);
}

bool QuilletClapPlugin::init()
{
    if (processor != nullptr)
        return true;

    if (host != nullptr && host->get_extension != nullptr)
    {
        hostParams = static_cast<const clap_host_params_t*> (host->get_extension (host, CLAP_EXT_PARAMS));
        hostState = static_cast<const clap_host_state_t*> (host->get_extension (host, CLAP_EXT_STATE));
    }

    attachedToHostLoop = eventLoop->attach (&plugin, host);

    processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_Undefined);

    if (processor == nullptr)
        return false;

    // Stereo until the host picks another configuration.
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    processor->setBusesLayout (stereo);

    parameters = std::make_unique<ClapParameterMap> (*processor);
    editorHost = std::make_unique<ClapEditorHost> (*processor, host);
    processor->setPlayHead (&playHead);
    processor->addListener (this);
    return true;
}

//==============================================================================
bool QuilletClapPlugin::activate (double rate, uint32_t, uint32_t maxFrames)
{
    if (processor == nullptr || active)
        return false;

    sampleRate = (std::isfinite (rate) && rate > 0.0) ? rate : 44100.0;
    maxBlock = (int) juce::jlimit (1u, 65536u, maxFrames > 0 ? maxFrames : 1024u);

    work.setSize (2, maxBlock);
    midi.ensureSize (16);

    processor->setRateAndBufferSizeDetails (sampleRate, maxBlock);
    processor->prepareToPlay (sampleRate, maxBlock);
    active = true;
    return true;
}

void QuilletClapPlugin::deactivate()
{
    if (! active)
        return;

    active = false;
    processor->releaseResources();
}

bool QuilletClapPlugin::startProcessing()
{
    processing = active;
    return active;
}

void QuilletClapPlugin::stopProcessing()
{
    processing = false;

    if (processor != nullptr)
        processor->reset();
}

void QuilletClapPlugin::reset()
{
    if (processor != nullptr)
        processor->reset();
}

//==============================================================================
clap_process_status QuilletClapPlugin::process (const clap_process_t& p)
{
    if (! active)
        return CLAP_PROCESS_ERROR;

    const juce::ScopedValueSetter<bool> audioThread (onAudioThread, true);

    applyEvents (p.in_events);
    playHead.update (p.transport, sampleRate);

    const auto* in = p.audio_inputs_count > 0 && p.audio_inputs != nullptr ? p.audio_inputs : nullptr;
    auto* out = p.audio_outputs_count > 0 && p.audio_outputs != nullptr ? p.audio_outputs : nullptr;

    if (out != nullptr && out->data32 != nullptr)
    {
        // The host keeps within the activated size; a longer block is still served in pieces.
        for (uint32_t offset = 0; offset < p.frames_count;)
        {
            const auto n = (int) juce::jmin ((uint32_t) maxBlock, p.frames_count - offset);
            processChunk (in, *out, offset, n);
            offset += (uint32_t) n;
        }

        out->constant_mask = 0;
    }

    sendEvents (p.out_events);
    return CLAP_PROCESS_CONTINUE;
}

void QuilletClapPlugin::processChunk (const clap_audio_buffer_t* in, clap_audio_buffer_t& out, uint32_t offset, int numSamples) noexcept
{
    const auto numIn = processor->getTotalNumInputChannels();
    const auto numOut = processor->getTotalNumOutputChannels();
    const auto numWork = juce::jmax (numIn, numOut);

    for (int ch = 0; ch < numWork; ++ch)
    {
        const float* source = nullptr;

        if (in != nullptr && in->data32 != nullptr && ch < numIn && (uint32_t) ch < in->channel_count)
            source = in->data32[ch];

        if (source != nullptr)
            work.copyFrom (ch, 0, source + offset, numSamples);
        else
            work.clear (ch, 0, numSamples);
    }

    juce::AudioBuffer<float> block (work.getArrayOfWritePointers(), numWork, numSamples);

    {
        // A state restore holds this lock while it sets every parameter; the block then passes dry.
        const juce::ScopedTryLock lock (processor->getCallbackLock());

        if (lock.isLocked() && ! processor->isSuspended())
        {
            processor->processBlock (block, midi);
        }
        else if (numIn == 1)
        {
            for (int ch = 1; ch < numWork; ++ch)
                block.copyFrom (ch, 0, block, 0, 0, numSamples);
        }
    }

    midi.clear();

    for (uint32_t ch = 0; ch < out.channel_count; ++ch)
    {
        auto* dest = out.data32[ch];

        if (dest == nullptr)
            continue;

        if ((int) ch < numOut)
            std::memcpy (dest + offset, block.getReadPointer ((int) ch), sizeof (float) * (size_t) numSamples);
        else
            std::fill (dest + offset, dest + offset + numSamples, 0.0f);
    }
}

void QuilletClapPlugin::applyEvents (const clap_input_events_t* in) noexcept
{
    if (in == nullptr || in->size == nullptr || in->get == nullptr)
        return;

    const auto count = in->size (in);

    for (uint32_t i = 0; i < count; ++i)
        if (const auto* header = in->get (in, i))
            applyEvent (*header);
}

void QuilletClapPlugin::applyEvent (const clap_event_header_t& header) noexcept
{
    if (header.space_id != CLAP_CORE_EVENT_SPACE_ID || header.type != CLAP_EVENT_PARAM_VALUE
        || header.size < sizeof (clap_event_param_value_t))
        return;

    const auto& event = reinterpret_cast<const clap_event_param_value_t&> (header);
    auto* parameter = parameters->find (event.param_id);

    // An id the plug-in never listed, or a value that is not a number, changes nothing.
    if (parameter == nullptr || ! std::isfinite (event.value))
        return;

    // Host automation is applied on this thread, like the VST3 layer does; the window
    // reads parameters back on its timer, so no listener is called from here.
    parameter->setValue (ClapParameterMap::toNormalised (*parameter, event.value));
}

void QuilletClapPlugin::sendEvents (const clap_output_events_t* out) noexcept
{
    if (out == nullptr || out->try_push == nullptr)
    {
        outgoing.drain ([] (const ClapOutgoingEvents::Event&) { return true; });
        return;
    }

    outgoing.drain ([this, out] (const ClapOutgoingEvents::Event& e)
    {
        const auto id = parameters->idForProcessorIndex (e.parameterIndex);
        auto* parameter = parameters->get (e.parameterIndex);

        if (id == CLAP_INVALID_ID || parameter == nullptr)
            return true;

        if (e.kind == ClapOutgoingEvents::Kind::value)
        {
            clap_event_param_value_t v {};
            v.header.size = sizeof (v);
            v.header.time = 0;
            v.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
            v.header.type = CLAP_EVENT_PARAM_VALUE;
            v.header.flags = 0;
            v.param_id = id;
            v.cookie = nullptr;
            v.note_id = -1;
            v.port_index = -1;
            v.channel = -1;
            v.key = -1;
            v.value = ClapParameterMap::toHost (*parameter, e.normalised);
            return out->try_push (out, &v.header);
        }

        clap_event_param_gesture_t g {};
        g.header.size = sizeof (g);
        g.header.time = 0;
        g.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
        g.header.type = e.kind == ClapOutgoingEvents::Kind::gestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END;
        g.header.flags = 0;
        g.param_id = id;
        return out->try_push (out, &g.header);
    });

    if (outgoing.takeOverflow())
    {
        rescanPending = true;

        if (host != nullptr && host->request_callback != nullptr)
            host->request_callback (host);
    }
}

void QuilletClapPlugin::flush (const clap_input_events_t* in, const clap_output_events_t* out)
{
    if (processor == nullptr)
        return;

    applyEvents (in);
    sendEvents (out);
}

//==============================================================================
const void* QuilletClapPlugin::getExtension (const char* id) const
{
    if (id == nullptr)
        return nullptr;

    const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };

    if (is (CLAP_EXT_AUDIO_PORTS))          return &audioPortsExtension;
    if (is (CLAP_EXT_AUDIO_PORTS_CONFIG))   return &audioPortsConfigExtension;
    if (is (CLAP_EXT_PARAMS))               return &paramsExtension;
    if (is (CLAP_EXT_STATE))                return &stateExtension;
    if (is (CLAP_EXT_LATENCY))              return &latencyExtension;
    if (is (CLAP_EXT_TAIL))                 return &tailExtension;
    if (is (CLAP_EXT_RENDER))               return &renderExtension;
    if (is (CLAP_EXT_TIMER_SUPPORT))        return &timerExtension;
    if (is (CLAP_EXT_POSIX_FD_SUPPORT))     return &fdExtension;
    if (is (CLAP_EXT_GUI) && processor != nullptr && processor->hasEditor())
        return &guiExtension;

    return nullptr;
}

void QuilletClapPlugin::onMainThread()
{
    if (rescanPending.exchange (false) && hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (host, CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT);

    if (dirtyPending.exchange (false) && hostState != nullptr && hostState->mark_dirty != nullptr)
        hostState->mark_dirty (host);
}

//==============================================================================
uint32_t QuilletClapPlugin::audioPortCount (bool) const
{
    return processor != nullptr ? 1u : 0u;
}

bool QuilletClapPlugin::audioPortInfo (uint32_t index, bool isInput, clap_audio_port_info_t& info) const
{
    if (processor == nullptr || index != 0)
        return false;

    const auto channels = isInput ? processor->getMainBusNumInputChannels() : processor->getMainBusNumOutputChannels();
    const auto paired = processor->getMainBusNumInputChannels() == processor->getMainBusNumOutputChannels();

    std::memset (&info, 0, sizeof (info));
    info.id = 0;
    juce::String (isInput ? "Input" : "Output").copyToUTF8 (info.name, CLAP_NAME_SIZE);
    info.flags = CLAP_AUDIO_PORT_IS_MAIN;
    info.channel_count = (uint32_t) juce::jmax (0, channels);
    info.port_type = channels == 1 ? CLAP_PORT_MONO : (channels == 2 ? CLAP_PORT_STEREO : nullptr);
    info.in_place_pair = paired ? 0 : CLAP_INVALID_ID;
    return true;
}

uint32_t QuilletClapPlugin::configCount() const
{
    return (uint32_t) std::size (layouts);
}

bool QuilletClapPlugin::configInfo (uint32_t index, clap_audio_ports_config_t& config) const
{
    if (index >= configCount())
        return false;

    const auto& layout = layouts[index];
    std::memset (&config, 0, sizeof (config));
    config.id = index;
    juce::String (layout.name).copyToUTF8 (config.name, CLAP_NAME_SIZE);
    config.input_port_count = 1;
    config.output_port_count = 1;
    config.has_main_input = true;
    config.main_input_channel_count = (uint32_t) layout.inputs;
    config.main_input_port_type = layout.inputs == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
    config.has_main_output = true;
    config.main_output_channel_count = (uint32_t) layout.outputs;
    config.main_output_port_type = layout.outputs == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
    return true;
}

bool QuilletClapPlugin::selectConfig (clap_id id)
{
    // Only an inactive instance may change its ports.
    if (processor == nullptr || active || id >= configCount())
        return false;

    const auto& layout = layouts[id];
    juce::AudioProcessor::BusesLayout requested;
    requested.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (layout.inputs));
    requested.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (layout.outputs));
    return processor->setBusesLayout (requested);
}

//==============================================================================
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

    const auto normalised = parameter->getValueForText (juce::String::fromUTF8 (text));

    if (! std::isfinite (normalised))
        return false;

    value = ClapParameterMap::toHost (*parameter, normalised);
    return true;
}

//==============================================================================
bool QuilletClapPlugin::saveState (const clap_ostream_t* stream)
{
    if (processor == nullptr || stream == nullptr || stream->write == nullptr)
        return false;

    juce::MemoryBlock block;
    processor->getStateInformation (block);

    auto* data = static_cast<const char*> (block.getData());
    auto remaining = (int64_t) block.getSize();

    while (remaining > 0)
    {
        const auto written = stream->write (stream, data, (uint64_t) remaining);

        if (written <= 0 || written > remaining)
            return false;

        data += written;
        remaining -= written;
    }

    return true;
}

bool QuilletClapPlugin::loadState (const clap_istream_t* stream)
{
    if (processor == nullptr || stream == nullptr || stream->read == nullptr)
        return false;

    juce::MemoryBlock block;
    char chunk[8192];

    for (;;)
    {
        const auto got = stream->read (stream, chunk, sizeof (chunk));

        if (got < 0 || got > (int64_t) sizeof (chunk))
            return false;

        if (got == 0)
            break;

        if ((int64_t) block.getSize() + got > maximumStateSize)
            return false;

        block.append (chunk, (size_t) got);
    }

    // The block must be whole: a stream that ends before the length its header gives is refused
    // and the current settings stay.
    if (block.getSize() < 8)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic)
        return false;

    // The writer ends the text with a zero byte after the length it states.
    const auto textLength = (juce::uint64) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (8 + textLength + 1 > block.getSize())
        return false;

    // The restore sets every parameter; the host rescans them at once instead of hearing each.
    loadingState = true;
    processor->setStateInformation (block.getData(), (int) block.getSize());
    loadingState = false;

    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (host, CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT);

    return true;
}

uint32_t QuilletClapPlugin::tailSamples() const
{
    if (processor == nullptr)
        return 0;

    const auto samples = processor->getTailLengthSeconds() * sampleRate;

    if (! std::isfinite (samples) || samples >= (double) INT32_MAX)
        return (uint32_t) INT32_MAX;

    return samples > 0.0 ? (uint32_t) std::ceil (samples) : 0u;
}

bool QuilletClapPlugin::setRenderMode (clap_plugin_render_mode mode)
{
    if (processor == nullptr || (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE))
        return false;

    processor->setNonRealtime (mode == CLAP_RENDER_OFFLINE);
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
