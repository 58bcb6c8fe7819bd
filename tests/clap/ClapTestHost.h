#pragma once

#include "formats/clap/ClapAbi.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <string>
#include <vector>

namespace quillet::claptest
{
/** The built module, opened with dlopen as a host opens it: entry, init, factory. */
class ClapModule
{
public:
    explicit ClapModule (const std::string& path);
    /** An entry linked into the test itself (the layer's in-process tests). */
    explicit ClapModule (const clap_plugin_entry_t& linkedEntry);
    ~ClapModule();

    bool isOpen() const noexcept { return factory != nullptr; }
    const std::string& getError() const noexcept { return error; }

    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* factory = nullptr;

private:
    void* handle = nullptr;
    bool initialised = false;
    std::string error;
};

/** What a host reads of one parameter. */
struct ParamInfo
{
    clap_id id = CLAP_INVALID_ID;
    uint32_t flags = 0;
    std::string name;
    double minValue = 0, maxValue = 0, defaultValue = 0;
};

/** Events a host hands the plug-in in one process or flush call. */
class InputEvents
{
public:
    InputEvents();

    void addParamValue (clap_id id, double value, uint32_t time = 0, uint16_t spaceId = CLAP_CORE_EVENT_SPACE_ID);
    void addRaw (const clap_event_header_t& header);   // copied whole (header.size bytes)
    void clear() { storage.clear(); }

    const clap_input_events_t* get() const noexcept { return &list; }

private:
    std::vector<std::vector<uint8_t>> storage;
    clap_input_events_t list {};
};

/** Events the plug-in hands back; a capacity makes try_push refuse the rest. */
class OutputEvents
{
public:
    explicit OutputEvents (size_t capacity = 100000);

    struct Event { uint16_t type; clap_id paramId; double value; };
    std::vector<Event> events;

    const clap_output_events_t* get() const noexcept { return &list; }

private:
    size_t capacity;
    clap_output_events_t list {};
};

/** One instance of the plug-in driven as a host drives it: from the test's thread, which
    plays both the main thread and the audio thread (never at once). */
class ClapTestHost
{
public:
    struct Options
    {
        bool offerFdSupport = false;
        bool offerTimerSupport = false;
    };

    ClapTestHost (ClapModule& module, Options options);
    explicit ClapTestHost (ClapModule& m) : ClapTestHost (m, Options {}) {}
    ~ClapTestHost();

    /** create_plugin and init; false when either refuses. */
    bool create (const char* pluginId = "com.Corvane.Quillet");

    const clap_plugin_t* plugin = nullptr;

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return plugin != nullptr ? static_cast<const Extension*> (plugin->get_extension (plugin, id)) : nullptr;
    }

    std::vector<ParamInfo> listParams() const;
    clap_id idOf (const std::string& name) const;
    double getValue (clap_id id) const;
    std::string valueToText (clap_id id, double value) const;
    bool textToValue (clap_id id, const std::string& text, double& value) const;

    bool selectConfig (clap_id configId);
    bool activate (double sampleRate, uint32_t maxFrames, int inputChannels, int outputChannels);
    void deactivate();

    /** Processes one block of the given input into the output, in separate buffers. */
    clap_process_status process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                                 int startSample, int numSamples,
                                 const InputEvents* in = nullptr, OutputEvents* out = nullptr);

    /** Renders a whole signal in blocks of the activated size; the first block carries the events. */
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, const InputEvents* firstEvents = nullptr);

    /** Sets parameters the way host automation does: value events in a flush. */
    void flushValues (const InputEvents& events, OutputEvents* out = nullptr);

    std::vector<uint8_t> saveState() const;
    /** Loads from a stream that gives at most maxBytes (all when negative) in reads of chunk bytes. */
    bool loadState (const std::vector<uint8_t>& data, long maxBytes = -1, size_t chunk = 1000) const;

    // What the plug-in asked of the host.
    std::atomic<int> rescans { 0 }, flushRequests { 0 }, callbackRequests { 0 }, restartRequests { 0 }, dirtyMarks { 0 };

    /** The host's main loop answering request_callback. */
    void runCallbacks() { while (callbackRequests > 0) { --callbackRequests; plugin->on_main_thread (plugin); } }
    std::vector<int> registeredFds;
    std::vector<clap_id> timers;

    clap_event_transport_t transport {};
    double sampleRate = 44100.0;
    int maxFrames = 512, numInputs = 2, numOutputs = 2;

private:
    static const void* getHostExtension (const clap_host_t* host, const char* id);
    static ClapTestHost& from (const clap_host_t* host) { return *static_cast<ClapTestHost*> (host->host_data); }

    ClapModule& module;
    Options options;
    clap_host_t host {};
    bool active = false, processing = false;
    int64_t steadyTime = 0;
    std::vector<float> silence;
};
} // namespace quillet::claptest
