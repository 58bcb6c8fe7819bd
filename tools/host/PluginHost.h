#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace quillet::host
{
/** The transport a render runs under. */
struct Transport
{
    double bpm = 120.0;
    bool playing = false;
    bool provideTempo = true;     // false: the play head gives a position without tempo
    bool providePlayHead = true;  // false: no play head at all
};

/** What a host sees of one parameter. */
struct ParameterInfo
{
    int index = 0;
    juce::String id, name, text, defaultText;
    float value = 0.0f, defaultValue = 0.0f;
    int numSteps = 0;
};

/** Loads a plug-in module through JUCE's hosting and drives it as a DAW does:
    prepares it for a sample rate, block size and channel layout, sets parameters,
    feeds audio blocks under a transport, and saves and restores its state.
    Message thread (the thread that owns the JUCE initialiser).
*/
class PluginHost
{
public:
    PluginHost();
    ~PluginHost();

    /** Loads the module; false (with an error text) when it cannot be loaded. */
    bool load (const juce::String& modulePath, juce::String& error);

    /** Sets the bus layout (1→1, 1→2 or 2→2 channels) and prepares. False when refused. */
    bool prepare (double sampleRate, int blockSize, int inputChannels = 2, int outputChannels = 2);
    void release();

    juce::AudioPluginInstance& getInstance() { return *instance; }
    bool isLoaded() const noexcept { return instance != nullptr; }

    std::vector<ParameterInfo> listParameters() const;
    juce::AudioProcessorParameter* findParameter (const juce::String& nameOrId) const;

    /** Sets a parameter by name or ID to a normalised value, as host automation does. */
    bool setParameter (const juce::String& nameOrId, float normalisedValue);
    /** Sets a parameter from text through the plug-in's own parser. */
    bool setParameterText (const juce::String& nameOrId, const juce::String& text);
    /** The normalised value the plug-in's own parser gives a text; none when there is no such
        parameter or the text names no value (the parser keeps whatever the parameter holds).
        Leaves the parameter as it was. */
    std::optional<float> valueForText (const juce::String& nameOrId, const juce::String& text);
    float getParameter (const juce::String& nameOrId) const;
    juce::String getParameterText (const juce::String& nameOrId) const;

    void setTransport (const Transport& t) { transport = t; }
    Transport& getTransport() noexcept { return transport; }

    /** Processes one block in place (its channel count is the larger of the layout's two). */
    void processBlock (juce::AudioBuffer<float>& buffer);

    /** Renders a whole signal through the plug-in in blocks of the prepared size
        (or blockSizes in turn when given) and returns the output. */
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, const std::vector<int>& blockSizes = {});

    juce::MemoryBlock getState();
    void setState (const juce::MemoryBlock& state);

    double getTailLengthSeconds() const;
    int getInputChannels() const noexcept { return numInputs; }
    int getOutputChannels() const noexcept { return numOutputs; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }

private:
    class HostPlayHead;

    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<HostPlayHead> playHead;
    Transport transport;
    juce::int64 samplePosition = 0;
    double sampleRate = 44100.0;
    int blockSize = 512, numInputs = 2, numOutputs = 2;
    bool prepared = false;
};
} // namespace quillet::host
