#pragma once

#include "engine/EchoEngine.h"
#include "lfo/LfoBlock.h"
#include "lfo/LfoRuntime.h"
#include "lfo/ModulationPlan.h"
#include "notifications/PluginNotifications.h"
#include "params/VornelParameterBool.h"
#include "params/VornelParameterChoice.h"
#include "params/VornelParameterFloat.h"
#include "processor/VornelProcessor.h"

#include <optional>
#include <vector>

namespace vornel { class VornelLookAndFeel; }

/** The plug-in's audio processor: the one object every plug-in layer creates,
    prepares, feeds with audio and asks for its state and its window.
*/
class QuilletProcessor : public VornelProcessor
{
public:
    static constexpr int numLfos = 3;
    static constexpr int numParameters = 155;

    QuilletProcessor();
    ~QuilletProcessor() override;

    //==============================================================================
    const juce::String getProgramName (int) override { return "Default"; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    double getTailLengthSeconds() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void reset() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Restores a host state block; false when it is refused and the current state stays.
        Any thread; takes the restore lock and the callback lock; allocates. */
    bool restoreState (const void* data, int sizeInBytes);

    void setDspBypassed (bool shouldBeBypassed) override;

    //==============================================================================
    /** Echo engine reset, transport state cleared, LFOs reset. */
    void resetEngine();
    void resetLfos();

    /** The block routine: LFOs, engine, meters, clipping. Audio thread. */
    void renderBlock (juce::AudioBuffer<float>& buffer, int numSamples);

    /** Plain value of "Echo Tap Count", rounded: 1..64. Any thread. */
    int getTapCount() const;

    /** The unsmoothed snapshot of the current parameter values. Any thread; no allocation. */
    quillet::EngineParameters getEngineParameters (int maxTaps) const;
    float getModulationDepth (int destination) const;

    //==============================================================================
    // LFO modulation.

    /** The snapshot offset by the LFOs: per LFO its amount-scaled output, its value (-1..1),
        its amount (-1..1) and its destination index. Any thread; no allocation. */
    quillet::EngineParameters applyModulation (quillet::EngineParameters snapshot, int maxTaps,
                                               const float* outputs, const float* values,
                                               const float* amounts, const int* destinations) const;

    /** For the window: the snapshot with the LFOs' last displayed outputs applied.
        Message thread; may lag the audio by a block. No allocation. */
    quillet::EngineParameters getModulatedEngineParameters() const;

    /** For the window's modulation rings: base (normalised) plus the displayed outputs of
        the active LFOs aimed at the destination, clamped to 0..1. Message thread. */
    float getModulatedValue (int destination, float base) const;

    /** True when an enabled LFO with a non-zero amount is aimed at the destination. Any thread. */
    bool isDestinationModulated (int destination) const;

    //==============================================================================
    // State, presets and clipboard. All of these allocate; none may run on the audio thread.

    /** The state element without the host-state attributes. Any non-audio thread; takes no
        lock the audio thread takes, so a save never holds a block back. */
    std::unique_ptr<juce::XmlElement> createStateXml() const;

    /** Applies a state element (asPreset: bypass, locked parameters, locked LFOs' waveforms
        and the control page stay); false, changing nothing, for a missing element or a
        foreign tag. Any non-audio thread; restores run one at a time, each suspends
        processing, takes the callback lock and lifts the suspension it set. */
    bool setStateFromXml (const juce::XmlElement* element, bool asPreset);

    /** Loads a ".qzp" file; the current preset name becomes the path even when the file is refused. Message thread. */
    void loadPresetFile (const juce::String& path);

    /** Writes a ".qzp" file (parent folders created); empty on success, else the save error text. Message thread. */
    juce::String savePresetFile (const juce::String& path);

    /** Applies Init.qzp (or Factory/(Init).qzp) and makes the resulting values the defaults. Construction only. */
    void loadInitPreset();

    /** The state element as the clipboard carries it: an XML document in JUCE's default text format. Message thread. */
    juce::String createStateText() const;

    /** Applies pasted text like a host state, but leaves the preset name and lock list alone;
        false when the text is refused. Message thread. */
    bool applyStateText (const juce::String& text);

    /** Called after the window edits an LFO waveform, its loop points or its shape: edits that
        are no parameter, so the host is told that the state changed and offers to save them.
        Message thread. */
    void notifyWaveformEdited();

    void copyStateToClipboard() const;
    void pasteStateFromClipboard();

    // Settings.
    void loadSettings();
    bool saveSettings();

    //==============================================================================
    vornel::VornelParameterFloat* echoTime = nullptr;
    vornel::VornelParameterFloat* echoTone = nullptr;
    vornel::VornelParameterFloat* echoMix = nullptr;
    vornel::VornelParameterFloat* echoTail = nullptr;
    vornel::VornelParameterFloat* echoSteps = nullptr;
    vornel::VornelParameterFloat* echoTapCount = nullptr;
    vornel::VornelParameterFloat* echoSwing = nullptr;
    vornel::VornelParameterFloat* echoDucking = nullptr;
    vornel::VornelParameterBool* echoSync = nullptr;
    vornel::VornelParameterBool* echoPingPong = nullptr;
    vornel::VornelParameterBool* echoPendulum = nullptr;
    vornel::VornelParameterFloat* tapLevels[quillet::numTaps] {};
    vornel::VornelParameterBool* panFlips[quillet::numTaps] {};
    vornel::VornelParameterBool* dspBypass = nullptr;

    /** Per-tap peaks: raised by the audio thread, taken by the window with an exchange for 0. */
    std::atomic<float> tapMeters[quillet::numTaps] {};

    /** Host tempo in beats per minute; written only by processBlock. */
    std::atomic<double> publishedTempo { 120.0 };

    LfoBlock lfos[numLfos];

    /** Editor page: 0 for the controls, 1..3 for the LFO pages. */
    std::atomic<int> controlPage { 0 };

    EchoEngine engine;

    std::atomic<bool> softClip { false }, hardClip { false };
    std::atomic<bool> clearOnStart { true }, clearOnReset { false }, clearOnBypass { false };

    vornel::PluginNotifications notifications;
    std::unique_ptr<vornel::VornelLookAndFeel> lookAndFeel;
    std::shared_ptr<juce::Image> backgroundImage;

protected:
    /** Runs the echo engine over consecutive sub-blocks from startSample: the whole block
        as one, or the LFO grid's sub-blocks while the LFOs modulate. Audio thread. A seam
        for tests that count the sub-blocks; the product does not override it. */
    virtual void processEngine (juce::AudioBuffer<float>& buffer, int startSample, const EchoEngine::SubBlock* subBlocks,
                                int count);

private:
    void createParameters();
    void engineReset();

    /** The value a state element's missing or non-finite attribute stands for. */
    float getStateFallback (const juce::AudioProcessorParameter& parameter) const;

    /** What applying a state element sets, read, checked and converted ahead of time. */
    struct PreparedState
    {
        struct Assignment
        {
            juce::AudioProcessorParameter* parameter;
            float value;
        };

        std::vector<Assignment> parameters;                      // host order; skipped ones absent
        std::optional<LfoWaveform::Record> waveforms[numLfos];   // absent: the waveform stays
        std::optional<int> controlPage;                          // absent: the page stays
    };

    /** Every lookup, parse, migration and lock-list test of a restore, done before anything
        is applied. Any non-audio thread, under the restore lock; allocates. */
    PreparedState prepareState (const juce::XmlElement& element, bool asPreset) const;

    /** Applies a prepared state with processing suspended and the callback lock held: the
        engine reset and plain stores, so a block waits as little as it can. Any non-audio
        thread, under the restore lock; allocates nothing of its own. */
    void applyState (const PreparedState& state);

    /** The parameters the echo time and tail offsets start from. Any thread. */
    ModulationPlan::Sources getModulationSources() const noexcept;

    /** What the block routine reads of the parameters and the tempo: the snapshot, each LFO's
        rate, amount and destination, and the modulation plan while an LFO modulates. */
    struct BlockControls
    {
        bool valid = false;
        juce::uint32 changes = 0;
        double tempo = 0.0;
        int maxTaps = 1;
        EchoEngine::SubBlock whole;   // the snapshot, and the whole block as the engine takes it while nothing modulates
        double rates[numLfos] {};
        float amounts[numLfos] {};
        int destinations[numLfos] {};
        bool modulating = false;
        ModulationPlan plan;
    };

    /** Audio thread: the block's controls, read again only when a parameter or the tempo has
        moved since the last block (most blocks read one count and the tempo). */
    BlockControls& readBlockControls() noexcept;
    /** Audio thread: takes the waveforms the window has changed. */
    void copyChangedWaveforms() noexcept;
    /** Audio thread: moves the three LFOs on through a block in which nothing modulates. */
    void advanceIdleLfos (int numSamples, const double* rates, const float* amounts, const bool* stepsModes) noexcept;
    void publishLfoDisplays (const float* amounts) noexcept;
    void publishTapMeters() noexcept;
    void clipOutput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** Raised by every parameter value change; read by the block routine. */
    vornel::VornelParameterChanges parameterChanges;
    BlockControls blockControls;

    // LFO run-time state: audio thread only (and resetLfos, which no block runs beside).
    LfoRuntime lfoRuntimes[numLfos];
    float audioPoints[numLfos][LfoWaveform::numPoints] {};
    int audioLoopStart[numLfos] {}, audioLoopEnd[numLfos] { 127, 127, 127 }, audioShape[numLfos] {};
    juce::uint64 seenChangeCount[numLfos] {};
    juce::uint64 shownStepsVersion[numLfos] {};
    float lastValue[numLfos] {};

    // The sub-blocks of a modulated stretch, handed to the engine together.
    static constexpr int maxSubBlocks = 64;
    EchoEngine::SubBlock subBlocks[maxSubBlocks];

    bool pendingReset = false;
    bool lastTransportState = false;
    bool engineMetersRaised = true;   // some engine meter was not 0 after the last block

    /** Held by every restore: host states, presets and pasted text never overlap. */
    juce::CriticalSection restoreLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilletProcessor)
};
