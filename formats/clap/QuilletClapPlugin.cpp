/*
 * Wraps one JUCE processor as a CLAP plug-in instance. The constructor fills the C plugin struct
 * with lambdas that forward to the instance through plugin_data. init creates the processor,
 * parameter map and editor host, and activate prepares the processor for a rate and block size.
 * Each process call applies the host's parameter events, updates the play head, runs the audio
 * through a work buffer in chunks no longer than the prepared block, then hands queued parameter
 * moves back to the host. Rescan and dirty flags set elsewhere become host calls in onMainThread,
 * which the host runs after request_callback.
 */
#include "QuilletClapPlugin.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

namespace quillet::clap
{
namespace
{
    // The plug-in's C entry points forward to the instance.
    QuilletClapPlugin& self (const clap_plugin_t* p) { return *QuilletClapPlugin::from (p); }

    // Rejects NaN, infinite, zero, negative and over-maximum rates.
    bool isUsableSampleRate (double rate) noexcept
    {
        return std::isfinite (rate) && rate > 0.0 && rate <= QuilletClapPlugin::maximumSampleRate;
    }
}

// Set only within process, through the setter there, so listener callbacks can tell whether they
// run inside the audio block on this thread.
thread_local bool QuilletClapPlugin::onAudioThread = false;

//==============================================================================
QuilletClapPlugin::QuilletClapPlugin (const clap_host_t* h, const clap_plugin_descriptor_t* descriptor)
    : host (h)
{
    plugin.desc = descriptor;
    plugin.plugin_data = this;
    plugin.init = [] (const clap_plugin_t* p) { return self (p).init(); };
    // destroy deletes the instance itself, which runs the destructor below.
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
    // Deactivating first lets releaseResources run before anything is torn down.
    if (active)
        deactivate();

    // The editor goes before the processor it shows, the map before the parameters it points at.
    editorHost.reset();

    if (processor != nullptr)
    {
        // Removing the listener and play head before the processor goes stops it from calling back
        // into an instance being destroyed.
        processor->removeListener (this);
        processor->setPlayHead (nullptr);
    }

    parameters.reset();
    processor.reset();

    // Detach runs after the processor and editor are gone, and only when attach succeeded.
    if (attachedToHostLoop)
        eventLoop->detach (&plugin);
}

QuilletClapPlugin* QuilletClapPlugin::from (const clap_plugin_t* p) noexcept
{
    // There is no null check: p must be a plugin set up by the constructor.
    return static_cast<QuilletClapPlugin*> (p->plugin_data);
}

bool QuilletClapPlugin::init()
{
    // A second init does nothing and reports success.
    if (processor != nullptr)
        return true;

    if (host != nullptr && host->get_extension != nullptr)
    {
        // Either may be null when the host lacks the extension, and each later use checks for
        // that.
        hostParams = static_cast<const clap_host_params_t*> (host->get_extension (host, CLAP_EXT_PARAMS));
        hostState = static_cast<const clap_host_state_t*> (host->get_extension (host, CLAP_EXT_STATE));
    }

    // A host without fd or timer support is no error here; the result only decides whether the
    // destructor detaches. It is recorded before the processor is made, so it holds even when
    // creation fails.
    attachedToHostLoop = eventLoop->attach (&plugin, host);

    processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_Undefined);

    if (processor == nullptr)
        return false;

    // Stereo until the host picks another configuration.
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    processor->setBusesLayout (stereo);

    // The map is built after the layout is set and before the listener is added, so the first
    // listener callback can already look parameters up.
    parameters = std::make_unique<ClapParameterMap> (*processor);
    editorHost = std::make_unique<ClapEditorHost> (*processor, host);
    processor->setPlayHead (&playHead);
    processor->addListener (this);
    return true;
}

//==============================================================================
bool QuilletClapPlugin::activate (double rate, uint32_t minFrames, uint32_t maxFrames)
{
    // Activating twice, or before a successful init, fails.
    if (processor == nullptr || active)
        return false;

    // A rate or block range the plug-in cannot run at is refused, so that the host knows,
    // rather than run at some other rate than the one it plays.
    if (! isUsableSampleRate (rate) || minFrames < 1 || maxFrames < minFrames || maxFrames > maximumBlockFrames)
        return false;

    sampleRate = rate;
    // maxBlock is the host's largest block, capped at largestChunkFrames; process splits anything
    // longer.
    maxBlock = (int) juce::jmin (maxFrames, largestChunkFrames);

    work.setSize (2, maxBlock);
    // The work and MIDI buffers are sized here, so that the audio thread does not have to size
    // them.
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

    // active is cleared first, so process refuses blocks from then on.
    active = false;
    processor->releaseResources();
}

bool QuilletClapPlugin::startProcessing()
{
    // Processing can start only while active; otherwise the flag stays off and false is returned.
    processing = active;
    return active;
}

void QuilletClapPlugin::stopProcessing()
{
    processing = false;

    // Resetting clears the processor's running state, so a later start begins afresh.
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
    // A block that arrives before activation, or after deactivation, is refused.
    if (! active)
        return CLAP_PROCESS_ERROR;

    // The flag goes back to false when process returns, whatever path it takes.
    const juce::ScopedValueSetter<bool> audioThread (onAudioThread, true);

    // Parameter events are applied before any audio, so each one reaches the whole block whatever
    // its time stamp.
    applyEvents (p.in_events);
    playHead.update (p.transport, sampleRate);

    // An empty or null port list is treated as absent, and only the first port of each side is
    // used.
    const auto* in = p.audio_inputs_count > 0 && p.audio_inputs != nullptr ? p.audio_inputs : nullptr;
    auto* out = p.audio_outputs_count > 0 && p.audio_outputs != nullptr ? p.audio_outputs : nullptr;

    if (out != nullptr && out->data32 != nullptr)
    {
        // The host keeps within the activated size; a longer block is still served in pieces.
        for (uint32_t offset = 0; offset < p.frames_count;)
        {
            // Example: 1000 frames with maxBlock 512 run as chunks of 512 and 488, at offsets 0
            // and 512.
            const auto n = (int) juce::jmin ((uint32_t) maxBlock, p.frames_count - offset);
            processChunk (in, *out, offset, n);
            offset += (uint32_t) n;
        }

        // No output channel is flagged as constant.
        out->constant_mask = 0;
    }

    // Outgoing events are sent even when there was no output buffer to fill.
    sendEvents (p.out_events);
    return CLAP_PROCESS_CONTINUE;
}

void QuilletClapPlugin::processChunk (const clap_audio_buffer_t* in, clap_audio_buffer_t& out, uint32_t offset, int numSamples) noexcept
{
    const auto numIn = processor->getTotalNumInputChannels();
    const auto numOut = processor->getTotalNumOutputChannels();
    // The work buffer carries as many channels as the wider side of the processor.
    const auto numWork = juce::jmax (numIn, numOut);

    for (int ch = 0; ch < numWork; ++ch)
    {
        const float* source = nullptr;

        // Channels the host does not supply are zeroed instead of read.
        if (in != nullptr && in->data32 != nullptr && ch < numIn && (uint32_t) ch < in->channel_count)
            source = in->data32[ch];

        if (source != nullptr)
            work.copyFrom (ch, 0, source + offset, numSamples);
        else
            work.clear (ch, 0, numSamples);
    }

    // The block only points at work's channels, limited to this chunk's length; nothing is copied.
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
            // With a single input and the processor skipped, the mono input is copied to the other
            // channels, so the dry signal reaches both sides.
            for (int ch = 1; ch < numWork; ++ch)
                block.copyFrom (ch, 0, block, 0, 0, numSamples);
        }
    }

    // MIDI is emptied after each chunk, so nothing that processBlock left in it carries into the
    // next chunk.
    midi.clear();

    for (uint32_t ch = 0; ch < out.channel_count; ++ch)
    {
        auto* dest = out.data32[ch];

        if (dest == nullptr)
            continue;

        // Output channels the processor lacks are zero-filled, and null host channels are skipped.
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

    // Null events returned by get are skipped.
    for (uint32_t i = 0; i < count; ++i)
        if (const auto* header = in->get (in, i))
            applyEvent (*header);
}

void QuilletClapPlugin::applyEvent (const clap_event_header_t& header) noexcept
{
    // Only core parameter-value events are used. The size check makes sure the host's event is
    // large enough for the cast below.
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
        // With no output list the queue is still emptied, so moves never pile up for later.
        outgoing.drain ([] (const ClapOutgoingEvents::Event&) { return true; });
        return;
    }

    outgoing.drain ([this, out] (const ClapOutgoingEvents::Event& e)
    {
        const auto id = parameters->idForProcessorIndex (e.parameterIndex);
        auto* parameter = parameters->get (e.parameterIndex);

        // Returning true consumes an event whose index no longer maps to a parameter.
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
            // A value of -1 on note, port, channel and key marks the value as applying to the
            // whole parameter.
            v.note_id = -1;
            v.port_index = -1;
            v.channel = -1;
            v.key = -1;
            v.value = ClapParameterMap::toHost (*parameter, e.normalised);
            // A false from try_push stops the drain and leaves this and all later events for the
            // next call.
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

    // After a dropped move the host's copy of the values may be stale, so a rescan of values and
    // text is requested for the main thread.
    if (outgoing.takeOverflow())
    {
        rescanPending = true;

        if (host != nullptr && host->request_callback != nullptr)
            host->request_callback (host);
    }
}

void QuilletClapPlugin::flush (const clap_input_events_t* in, const clap_output_events_t* out)
{
    // Before init there is nothing to flush.
    if (processor == nullptr)
        return;

    applyEvents (in);
    sendEvents (out);
}

void QuilletClapPlugin::onMainThread()
{
    // exchange clears each flag before acting, so a flag set again during the call waits for the
    // next one.
    if (rescanPending.exchange (false) && hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (host, CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT);

    if (dirtyPending.exchange (false) && hostState != nullptr && hostState->mark_dirty != nullptr)
        hostState->mark_dirty (host);
}

} // namespace quillet::clap
