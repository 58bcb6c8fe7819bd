/*
 * Loads a CLAP module with dlopen, or wraps an entry linked into the test, and drives one plug-in
 * instance the way a host would. ClapModule runs the entry's init and fetches its factory.
 * ClapTestHost uses that factory to create the instance, then calls the plug-in's params,
 * audio-ports-config, render and state extensions. It answers the plug-in's host callbacks by
 * counting or recording them on the ClapTestHost found through host_data. create must succeed
 * before any extension call, and activate must succeed before process or render, because activate
 * sets maxFrames, the channel counts and the silence buffer.
 */
#include "ClapTestHost.h"

#include <dlfcn.h>

#include <cstring>

namespace quillet::claptest
{
//==============================================================================
ClapModule::ClapModule (const std::string& path)
{
    // RTLD_NOW resolves every symbol at open, so a missing symbol fails here rather than on a
    // later call. RTLD_LOCAL keeps the module's symbols out of the global namespace.
    handle = ::dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        error = ::dlerror();
        return;
    }

    // The CLAP standard has hosts look up the exported symbol "clap_entry".
    entry = static_cast<const clap_plugin_entry_t*> (::dlsym (handle, "clap_entry"));

    // Each early return leaves factory null, so isOpen() reports the failure and getError() says
    // why.
    if (entry == nullptr || ! clap_version_is_compatible (entry->clap_version) || entry->init == nullptr)
    {
        error = "no usable clap_entry";
        return;
    }

    // initialised records whether the destructor owes a deinit; a refused init is never paired
    // with deinit.
    initialised = entry->init (path.c_str());

    if (! initialised)
    {
        error = "clap_entry.init refused";
        return;
    }

    factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));

    if (factory == nullptr)
        error = "no plug-in factory";
}

// No handle is opened for a linked entry, and "linked" stands in as the path passed to init.
ClapModule::ClapModule (const clap_plugin_entry_t& linkedEntry) : entry (&linkedEntry)
{
    initialised = entry->init ("linked");
    // The factory is only asked for after init succeeds, as in the dlopen constructor.
    factory = initialised ? static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID)) : nullptr;
}

ClapModule::~ClapModule()
{
    if (initialised)
        entry->deinit();

    // The module stays mapped: JUCE's threads and static objects in it may outlive deinit.
}

//==============================================================================
InputEvents::InputEvents()
{
    // ctx holds this object's address so the captureless lambdas, which must convert to C function
    // pointers, can reach storage. The object is therefore used where it was built.
    list.ctx = this;
    list.size = [] (const clap_input_events_t* l)
    {
        return (uint32_t) static_cast<const InputEvents*> (l->ctx)->storage.size();
    };
    list.get = [] (const clap_input_events_t* l, uint32_t index) -> const clap_event_header_t*
    {
        const auto& s = static_cast<const InputEvents*> (l->ctx)->storage;
        // An out-of-range index yields nullptr rather than reading past storage.
        return index < s.size() ? reinterpret_cast<const clap_event_header_t*> (s[index].data()) : nullptr;
    };
}

void InputEvents::addParamValue (clap_id id, double value, uint32_t time, uint16_t spaceId)
{
    clap_event_param_value_t e {};
    e.header.size = sizeof (e);
    e.header.time = time;
    e.header.space_id = spaceId;
    e.header.type = CLAP_EVENT_PARAM_VALUE;
    e.header.flags = 0;
    e.param_id = id;
    e.cookie = nullptr;
    // In CLAP, -1 for note_id, port_index, channel and key means the event applies to every note,
    // port, channel and key.
    e.note_id = -1;
    e.port_index = -1;
    e.channel = -1;
    e.key = -1;
    e.value = value;
    // addRaw copies header.size bytes, so the whole parameter event is stored, not just its
    // header, which is its first member.
    addRaw (e.header);
}

void InputEvents::addRaw (const clap_event_header_t& header)
{
    const auto* bytes = reinterpret_cast<const uint8_t*> (&header);
    // Each event gets its own vector, so a pointer returned by get stays valid when storage grows
    // and its inner buffers move, until clear().
    std::vector<uint8_t> copy (bytes, bytes + header.size);
    storage.push_back (std::move (copy));
}

OutputEvents::OutputEvents (size_t cap) : capacity (cap)
{
    list.ctx = this;
    list.try_push = [] (const clap_output_events_t* l, const clap_event_header_t* h)
    {
        auto& self = *static_cast<OutputEvents*> (l->ctx);

        // With a capacity of 2, a third push returns false and leaves events at two entries.
        if (h == nullptr || self.events.size() >= self.capacity)
            return false;

        // Other event types are kept by type only, with an invalid id and value 0.
        Event e { h->type, CLAP_INVALID_ID, 0.0 };

        if (h->type == CLAP_EVENT_PARAM_VALUE)
        {
            const auto* v = reinterpret_cast<const clap_event_param_value_t*> (h);
            e.paramId = v->param_id;
            e.value = v->value;
        }
        else if (h->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || h->type == CLAP_EVENT_PARAM_GESTURE_END)
        {
            e.paramId = reinterpret_cast<const clap_event_param_gesture_t*> (h)->param_id;
        }

        self.events.push_back (e);
        return true;
    };
}

//==============================================================================
ClapTestHost::ClapTestHost (ClapModule& m, Options o) : module (m), options (o)
{
    host.clap_version = { QUILLET_CLAP_VERSION_MAJOR, QUILLET_CLAP_VERSION_MINOR, QUILLET_CLAP_VERSION_REVISION };
    host.host_data = this;
    host.name = "Quillet test host";
    host.vendor = "Corvane";
    host.url = "";
    host.version = "1.0.0";
    host.get_extension = getHostExtension;
    // request_process is ignored. Restart and callback requests are only counted, and runCallbacks
    // drains the callback count.
    host.request_restart = [] (const clap_host_t* h) { ++from (h).restartRequests; };
    host.request_process = [] (const clap_host_t*) {};
    host.request_callback = [] (const clap_host_t* h) { ++from (h).callbackRequests; };

    transport.header.size = sizeof (transport);
    transport.header.type = CLAP_EVENT_TRANSPORT;
    // Only tempo and time signature are flagged as valid; no song or bar position is given.
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_TIME_SIGNATURE;
    transport.tempo = 120.0;
    transport.tsig_num = 4;
    transport.tsig_denom = 4;
}

ClapTestHost::~ClapTestHost()
{
    // Either create was never called or it failed and already cleared plugin.
    if (plugin == nullptr)
        return;

    // deactivate checks its own flags, so this is a no-op for an instance that was never
    // activated.
    deactivate();
    plugin->destroy (plugin);
}

const void* ClapTestHost::getHostExtension (const clap_host_t* h, const char* id)
{
    auto& self = from (h);

    // These tables are shared by every ClapTestHost. Each callback finds its own host through
    // from(hh), not through the self of the first call.
    static const clap_host_params_t params {
        [] (const clap_host_t* hh, clap_param_rescan_flags) { ++from (hh).rescans; },
        [] (const clap_host_t*, clap_id, clap_param_clear_flags) {},
        [] (const clap_host_t* hh) { ++from (hh).flushRequests; }
    };

    // register records the fd, modify accepts anything, and unregister returns false for an fd
    // that was never registered.
    static const clap_host_posix_fd_support_t fds {
        [] (const clap_host_t* hh, int fd, clap_posix_fd_flags_t) { from (hh).registeredFds.push_back (fd); return true; },
        [] (const clap_host_t*, int, clap_posix_fd_flags_t) { return true; },
        [] (const clap_host_t* hh, int fd)
        {
            auto& v = from (hh).registeredFds;
            const auto it = std::find (v.begin(), v.end(), fd);

            if (it == v.end())
                return false;

            v.erase (it);
            return true;
        }
    };

    static const clap_host_timer_support_t timerSupport {
        [] (const clap_host_t* hh, uint32_t, clap_id* timerId)
        {
            auto& t = from (hh).timers;
            *timerId = (clap_id) (t.size() + 100);
            t.push_back (*timerId);
            return true;
        },
        [] (const clap_host_t* hh, clap_id timerId)
        {
            auto& t = from (hh).timers;
            // Every copy of the id is removed, and true is returned even when none matched.
            t.erase (std::remove (t.begin(), t.end(), timerId), t.end());
            return true;
        }
    };

    static const clap_host_state_t state {
        [] (const clap_host_t* hh) { ++from (hh).dirtyMarks; }
    };

    if (id == nullptr)
        return nullptr;

    if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
        return &params;

    if (std::strcmp (id, CLAP_EXT_STATE) == 0)
        return &state;

    // Fd and timer support are offered only when the Options ask, so tests can run the plug-in
    // both with and without them.
    if (std::strcmp (id, CLAP_EXT_POSIX_FD_SUPPORT) == 0 && self.options.offerFdSupport)
        return &fds;

    if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0 && self.options.offerTimerSupport)
        return &timerSupport;

    return nullptr;
}

bool ClapTestHost::create (const char* pluginId)
{
    if (! module.isOpen())
        return false;

    // isOpen() guarantees a non-null factory here.
    plugin = module.factory->create_plugin (module.factory, &host, pluginId);

    if (plugin == nullptr)
        return false;

    if (! plugin->init (plugin))
    {
        // Clearing plugin keeps the destructor from destroying it a second time and makes
        // extension() return null.
        plugin->destroy (plugin);
        plugin = nullptr;
        return false;
    }

    return true;
}

std::vector<ParamInfo> ClapTestHost::listParams() const
{
    std::vector<ParamInfo> result;
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

    if (params == nullptr)
        return result;

    for (uint32_t i = 0; i < params->count (plugin); ++i)
    {
        clap_param_info_t info {};

        // Entries the plug-in refuses are skipped, so the result can be shorter than count.
        if (! params->get_info (plugin, i, &info))
            continue;

        result.push_back ({ info.id, info.flags, info.name, info.min_value, info.max_value, info.default_value });
    }

    return result;
}

clap_id ClapTestHost::idOf (const std::string& name) const
{
    // Each call fetches a fresh list. With duplicate names the first one wins, and CLAP_INVALID_ID
    // means no match.
    for (const auto& p : listParams())
        if (p.name == name)
            return p.id;

    return CLAP_INVALID_ID;
}

double ClapTestHost::getValue (clap_id id) const
{
    double v = -1.0;
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    // A missing extension and a refused get_value both give -1.0, which is indistinguishable from
    // a real value of -1.
    return params != nullptr && params->get_value (plugin, id, &v) ? v : -1.0;
}

std::string ClapTestHost::valueToText (clap_id id, double value) const
{
    char buffer[256] {};
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    return params != nullptr && params->value_to_text (plugin, id, value, buffer, sizeof (buffer)) ? std::string (buffer) : std::string ("<none>");
}

bool ClapTestHost::textToValue (clap_id id, const std::string& text, double& value) const
{
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    return params != nullptr && params->text_to_value (plugin, id, text.c_str(), &value);
}

bool ClapTestHost::selectConfig (clap_id configId)
{
    const auto* configs = extension<clap_plugin_audio_ports_config_t> (CLAP_EXT_AUDIO_PORTS_CONFIG);
    return configs != nullptr && configs->select (plugin, configId);
}

bool ClapTestHost::activate (double rate, uint32_t frames, int inputs, int outputs)
{
    // The configurations the module lists, by channel counts.
    const auto* configs = extension<clap_plugin_audio_ports_config_t> (CLAP_EXT_AUDIO_PORTS_CONFIG);

    if (configs == nullptr)
        return false;

    bool selected = false;

    // The first configuration whose main input and output counts both match is selected. For
    // inputs 2 and outputs 2, that is the first stereo-to-stereo entry. If none matches, the
    // plug-in is never activated.
    for (uint32_t i = 0; i < configs->count (plugin) && ! selected; ++i)
    {
        clap_audio_ports_config_t c {};

        if (configs->get (plugin, i, &c) && (int) c.main_input_channel_count == inputs && (int) c.main_output_channel_count == outputs)
            selected = configs->select (plugin, c.id);
    }

    if (! selected)
        return false;

    sampleRate = rate;
    maxFrames = (int) frames;
    numInputs = inputs;
    numOutputs = outputs;
    // silence holds one block of zeros, which process hands out for input channels the caller's
    // buffer lacks.
    silence.assign (frames, 0.0f);

    // The minimum frame count is 1; the maximum is the block size just stored.
    if (! plugin->activate (plugin, rate, 1, frames))
        return false;

    // active is set before start_processing, so a failed start still leads deactivate to call the
    // plug-in's deactivate.
    active = true;
    processing = plugin->start_processing (plugin);
    return processing;
}

void ClapTestHost::deactivate()
{
    if (processing)
        plugin->stop_processing (plugin);

    if (active)
        plugin->deactivate (plugin);

    processing = active = false;
}

clap_process_status ClapTestHost::process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                                           int startSample, int numSamples, const InputEvents* in, OutputEvents* out)
{
    std::vector<float*> inPointers ((size_t) numInputs), outPointers ((size_t) numOutputs);

    for (int ch = 0; ch < numInputs; ++ch)
        inPointers[(size_t) ch] = ch < input.getNumChannels() ? const_cast<float*> (input.getReadPointer (ch, startSample)) : silence.data();

    for (int ch = 0; ch < numOutputs; ++ch)
        outPointers[(size_t) ch] = output.getWritePointer (ch, startSample);

    // Latency and constant mask are both 0.
    clap_audio_buffer_t inBuffer { inPointers.data(), nullptr, (uint32_t) numInputs, 0, 0 };
    clap_audio_buffer_t outBuffer { outPointers.data(), nullptr, (uint32_t) numOutputs, 0, 0 };

    // When the caller passes no lists, an empty list and a discarding list are used, so the
    // plug-in always gets valid event lists.
    InputEvents none;
    OutputEvents ignored;

    clap_process_t p {};
    p.steady_time = steadyTime;
    p.frames_count = (uint32_t) numSamples;
    p.transport = &transport;
    p.audio_inputs = &inBuffer;
    p.audio_outputs = &outBuffer;
    p.audio_inputs_count = 1;
    p.audio_outputs_count = 1;
    p.in_events = in != nullptr ? in->get() : none.get();
    p.out_events = out != nullptr ? out->get() : ignored.get();

    // steady_time counts the frames sent before this block; blocks of 256 start at 0, 256, 512.
    steadyTime += numSamples;
    return plugin->process (plugin, &p);
}

juce::AudioBuffer<float> ClapTestHost::render (const juce::AudioBuffer<float>& input, const InputEvents* firstEvents)
{
    juce::AudioBuffer<float> output (numOutputs, input.getNumSamples());
    output.clear();

    // 1000 input samples with maxFrames 512 are processed as 512 samples at 0 and then 488 at 512.
    // Only the block at 0 gets firstEvents.
    for (int pos = 0; pos < input.getNumSamples(); pos += maxFrames)
        process (input, output, pos, juce::jmin (maxFrames, input.getNumSamples() - pos), pos == 0 ? firstEvents : nullptr);

    return output;
}

void ClapTestHost::flushValues (const InputEvents& events, OutputEvents* out)
{
    OutputEvents ignored;
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    // This requires the params extension, because flush is called through it without a check.
    params->flush (plugin, events.get(), out != nullptr ? out->get() : ignored.get());
}

std::vector<uint8_t> ClapTestHost::saveState() const
{
    std::vector<uint8_t> data;
    const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    clap_ostream_t stream {};
    stream.ctx = &data;
    // Takes at most 777 bytes a call, as a host's stream may.
    stream.write = [] (const clap_ostream_t* s, const void* buffer, uint64_t size) -> int64_t
    {
        auto& d = *static_cast<std::vector<uint8_t>*> (s->ctx);
        const auto n = std::min<uint64_t> (size, 777);
        d.insert (d.end(), static_cast<const uint8_t*> (buffer), static_cast<const uint8_t*> (buffer) + n);
        return (int64_t) n;
    };

    // A missing extension or a refused save yields an empty vector.
    if (state == nullptr || ! state->save (plugin, &stream))
        data.clear();

    return data;
}

bool ClapTestHost::loadState (const std::vector<uint8_t>& data, long maxBytes, size_t chunk) const
{
    struct Source { const std::vector<uint8_t>& data; size_t limit, position, chunk; };
    // A negative maxBytes allows all of data; otherwise the stream ends at maxBytes or at the end
    // of data, whichever comes first.
    Source source { data, maxBytes < 0 ? data.size() : std::min (data.size(), (size_t) maxBytes), 0, chunk };

    clap_istream_t stream {};
    stream.ctx = &source;
    stream.read = [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t
    {
        auto& src = *static_cast<Source*> (s->ctx);
        // With 5000 bytes, maxBytes 3000 and chunk 1000, the reads return 1000, 1000 and 1000,
        // then 0 to mark the end of the stream.
        const auto n = std::min<uint64_t> ({ size, (uint64_t) (src.limit - src.position), (uint64_t) src.chunk });
        std::memcpy (buffer, src.data.data() + src.position, (size_t) n);
        src.position += (size_t) n;
        return (int64_t) n;
    };

    const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    return state != nullptr && state->load (plugin, &stream);
}
} // namespace quillet::claptest
