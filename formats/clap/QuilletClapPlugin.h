#pragma once

#include "ClapAbi.h"
#include "ClapEditorHost.h"
#include "ClapEventLoop.h"
#include "ClapOutgoingEvents.h"
#include "ClapParameterMap.h"
#include "ClapPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillet::clap
{
/** One CLAP instance: the adapter from the host's calls to the same
    juce::AudioProcessor that the VST3 module wraps.

    The threads are the standard's: creation, activation, extensions' main-thread
    calls and destruction on the host's main thread; process (and flush while
    active) on its audio thread. The processor is called under its callback lock
    for every block, as state restores take that lock too; when a restore holds
    it, the block passes the dry signal instead of waiting.
*/
class QuilletClapPlugin : private juce::AudioProcessorListener
{
public:
    QuilletClapPlugin (const clap_host_t* host, const clap_plugin_descriptor_t* descriptor);
    ~QuilletClapPlugin() override;

    const clap_plugin_t* getClapPlugin() const noexcept { return &plugin; }
    static QuilletClapPlugin* from (const clap_plugin_t* p) noexcept;

    //==============================================================================
    /** Main thread: creates the processor (allocates); false when it cannot. */
    bool init();
    /** Main thread: prepares the processor and sizes the work buffer (allocates). Refuses a
        sample rate that is not a finite number in (0, maximumSampleRate], and a block range
        outside 1 .. maximumBlockFrames or whose minimum exceeds its maximum. */
    bool activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames);

    /** The highest rate accepted: eight times 192 kHz, above any rate an audio interface
        runs, and well inside the rates at which the delay memory holds the engine's
        farthest read. */
    static constexpr double maximumSampleRate = 1536000.0;
    /** The standard bounds a block to 1 .. INT32_MAX frames; the processor is prepared with an int. */
    static constexpr uint32_t maximumBlockFrames = 0x7fffffff;
    /** The longest piece handed to the processor; a longer block is served in pieces, so a
        host announcing huge blocks costs no more than this work buffer. */
    static constexpr uint32_t largestChunkFrames = 65536;
    /** Main thread: releases the processor's resources. */
    void deactivate();
    /** Audio thread; no allocation. */
    bool startProcessing();
    void stopProcessing();
    void reset();
    /** Audio thread; applies the host's parameter events, processes, reports the plug-in's own
        changes. No allocation, no waiting: a busy callback lock gives the dry signal. */
    clap_process_status process (const clap_process_t& p);
    /** Any thread: the extension's table, or null for one the plug-in does not implement. */
    const void* getExtension (const char* id) const;
    /** Main thread, when the host answers request_callback. */
    void onMainThread();

    /** Audio ports and their configurations. Main thread; a configuration is chosen only while inactive. */
    uint32_t audioPortCount (bool isInput) const;
    bool audioPortInfo (uint32_t index, bool isInput, clap_audio_port_info_t& info) const;
    uint32_t configCount() const;
    bool configInfo (uint32_t index, clap_audio_ports_config_t& config) const;
    bool selectConfig (clap_id id);

    /** Parameters. Main thread (value and text queries allocate a text); flush on the audio
        thread while active, else on the main thread; unknown ids are refused. */
    uint32_t paramCount() const;
    bool paramInfo (uint32_t index, clap_param_info_t& info) const;
    bool paramValue (clap_id id, double& value) const;
    bool valueToText (clap_id id, double value, char* buffer, uint32_t capacity) const;
    bool textToValue (clap_id id, const char* text, double& value) const;
    void flush (const clap_input_events_t* in, const clap_output_events_t* out);

    /** State, tail, render mode. Main thread (tail also the audio thread); the state calls allocate. */
    bool saveState (const clap_ostream_t* stream);
    bool loadState (const clap_istream_t* stream);
    uint32_t tailSamples() const;
    bool setRenderMode (clap_plugin_render_mode mode);

    /** Main thread: the window's host, null before init. */
    ClapEditorHost* getEditorHost() noexcept { return editorHost.get(); }
    /** Main thread: the wrapped processor, null before init. */
    juce::AudioProcessor* getProcessor() noexcept { return processor.get(); }
    /** Main thread: the host's loop reports a descriptor or a timer the plug-in registered. */
    void onFd (int fd) { eventLoop->onFd (fd); }
    void onTimer (clap_id id) { eventLoop->onTimer (id); }

private:
    struct Layout { int inputs, outputs; const char* name; };
    static const Layout layouts[3];

    void applyEvents (const clap_input_events_t* in) noexcept;
    void applyEvent (const clap_event_header_t& header) noexcept;
    void sendEvents (const clap_output_events_t* out) noexcept;
    void processChunk (const clap_audio_buffer_t* in, clap_audio_buffer_t& out, uint32_t offset, int numSamples) noexcept;

    // juce::AudioProcessorListener: the plug-in's own changes, on whichever thread made them.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void queueOutgoing (const ClapOutgoingEvents::Event& e);

    /** True on the thread inside process(): the listener never waits there. */
    static thread_local bool onAudioThread;

    clap_plugin_t plugin {};
    const clap_host_t* host = nullptr;
    const clap_host_params_t* hostParams = nullptr;
    const clap_host_state_t* hostState = nullptr;

    // JUCE and its message loop, shared by the module's instances. What needs them (the
    // editor, the parameter map, the processor) is released in the destructor's body.
    juce::SharedResourcePointer<ClapEventLoop> eventLoop;

    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ClapParameterMap> parameters;
    std::unique_ptr<ClapEditorHost> editorHost;
    ClapOutgoingEvents outgoing;
    ClapPlayHead playHead;

    juce::AudioBuffer<float> work;
    juce::MidiBuffer midi;
    double sampleRate = 44100.0;
    int maxBlock = 0;
    bool active = false;
    std::atomic<bool> processing { false };
    std::atomic<bool> loadingState { false };
    std::atomic<bool> rescanPending { false };
    std::atomic<bool> dirtyPending { false };
    bool attachedToHostLoop = false;

    JUCE_DECLARE_NON_COPYABLE (QuilletClapPlugin)
};
} // namespace quillet::clap
