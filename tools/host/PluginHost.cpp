/*
 * Wraps one plug-in instance found through JUCE's format manager, with the VST3 format the only
 * one added, and drives it offline. load takes the first plug-in type the module holds and
 * attaches a play head that reads this host's transport, sample position and rate at each call.
 * prepare sets the first input and output bus and calls prepareToPlay, and must come before
 * processBlock or render, which advance samplePosition so the play head tracks the render.
 * Parameters are found by name or ID. release and the destructor call releaseResources only while
 * prepared.
 */
#include "PluginHost.h"

namespace quillet::host
{
class PluginHost::HostPlayHead : public juce::AudioPlayHead
{
public:
    explicit HostPlayHead (PluginHost& h) : host (h) {}

    // Reads the host's fields at every call rather than keeping copies, so a later setTransport
    // and the running sample position show up at once.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;

        if (host.transport.provideTempo)
            info.setBpm (host.transport.bpm);

        info.setIsPlaying (host.transport.playing);
        info.setTimeInSamples (host.samplePosition);
        // Seconds follow from samples, e.g. 96000 samples at 48000 Hz give 2.0 s; the meter is
        // reported as 4/4 whatever the transport says.
        info.setTimeInSeconds ((double) host.samplePosition / host.sampleRate);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        return info;
    }

private:
    PluginHost& host;
};

PluginHost::PluginHost()
{
    formats.addFormat (new juce::VST3PluginFormat());
}

PluginHost::~PluginHost()
{
    // Runs before reset so releaseResources reaches a live instance before it is destroyed.
    release();
    instance.reset();
}

bool PluginHost::load (const juce::String& modulePath, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;

    // Only formats that accept the path search it, each appending every type it finds; only the
    // first one is instantiated below.
    for (auto* format : formats.getFormats())
        if (format->fileMightContainThisPluginType (modulePath))
            format->findAllTypesForFile (found, modulePath);

    if (found.isEmpty())
    {
        error = "No plug-in found in " + modulePath;
        return false;
    }

    // Created at the host's current rate and block size (44100 and 512 until a prepare succeeds);
    // prepare sets the real ones. On failure createPluginInstance fills error and the instance
    // stays null.
    instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);

    if (instance == nullptr)
        return false;

    // The host owns the play head and the instance holds only a pointer to it, so it must live as
    // long as the instance.
    playHead = std::make_unique<HostPlayHead> (*this);
    instance->setPlayHead (playHead.get());
    return true;
}

bool PluginHost::prepare (double newSampleRate, int newBlockSize, int inputChannels, int outputChannels)
{
    // Releases any earlier preparation first, so preparing twice does not leave resources held;
    // prepared stays false if this call fails.
    release();

    auto layout = instance->getBusesLayout();

    // Only bus 0 of each direction is changed, so a plug-in lacking an input or an output bus is
    // refused.
    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        return false;

    // One channel maps to mono, any other count to the canonical set, e.g. 2 gives stereo; zero
    // input channels disable the input bus.
    auto setFor = [] (int channels) { return channels == 1 ? juce::AudioChannelSet::mono()
                                                           : juce::AudioChannelSet::canonicalChannelSet (channels); };
    layout.inputBuses.getReference (0) = inputChannels > 0 ? setFor (inputChannels) : juce::AudioChannelSet::disabled();
    layout.outputBuses.getReference (0) = setFor (outputChannels);

    if (! instance->setBusesLayout (layout))
        return false;

    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    numInputs = inputChannels;
    numOutputs = outputChannels;
    // The play head starts from sample 0 after every successful prepare.
    samplePosition = 0;
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    prepared = true;
    return true;
}

void PluginHost::release()
{
    if (instance != nullptr && prepared)
        instance->releaseResources();

    prepared = false;
}

std::vector<ParameterInfo> PluginHost::listParameters() const
{
    std::vector<ParameterInfo> result;
    const auto& params = instance->getParameters();

    for (int i = 0; i < params.size(); ++i)
    {
        auto* p = params[i];
        ParameterInfo info;
        info.index = i;
        // 1024 is the longest name or text accepted from the plug-in.
        info.name = p->getName (1024);
        info.value = p->getValue();
        info.defaultValue = p->getDefaultValue();
        info.text = p->getText (info.value, 1024);
        info.defaultText = p->getText (info.defaultValue, 1024);
        info.numSteps = p->getNumSteps();

        // Only parameters that are HostedAudioProcessorParameter carry an ID; the rest keep an
        // empty id.
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            info.id = withId->getParameterID();

        result.push_back (info);
    }

    return result;
}

juce::AudioProcessorParameter* PluginHost::findParameter (const juce::String& nameOrId) const
{
    // Name is tested before ID for each parameter, and the first match wins, so duplicates resolve
    // to the lowest index.
    for (auto* p : instance->getParameters())
    {
        if (p->getName (1024) == nameOrId)
            return p;

        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (withId->getParameterID() == nameOrId)
                return p;
    }

    return nullptr;
}

bool PluginHost::setParameter (const juce::String& nameOrId, float normalisedValue)
{
    if (auto* p = findParameter (nameOrId))
    {
        p->setValueNotifyingHost (normalisedValue);
        return true;
    }

    return false;
}

bool PluginHost::setParameterText (const juce::String& nameOrId, const juce::String& text)
{
    if (auto* p = findParameter (nameOrId))
    {
        p->setValueNotifyingHost (p->getValueForText (text));
        return true;
    }

    return false;
}

std::optional<float> PluginHost::valueForText (const juce::String& nameOrId, const juce::String& text)
{
    auto* p = findParameter (nameOrId);

    if (p == nullptr)
        return std::nullopt;

    const auto held = p->getValue();
    const auto parsed = p->getValueForText (text);

    // A result other than the held value can only have come from the text, so it is returned
    // without probing.
    if (parsed != held)
        return parsed;

    // The text gave the value held: it names that value, or the parser kept it. Ask again
    // while the parameter holds another: a text that names a value gives the same one.
    p->setValue (held < 0.5f ? 1.0f : 0.0f);
    // The probe value is the far end from the held one, e.g. held 0.3 probes at 1.0; setValue is
    // used so no host listeners are told of the temporary change.
    const auto again = p->getValueForText (text);
    p->setValue (held);

    // If the second parse still gives the first answer, the text named it; if it followed the
    // probe, the parser was echoing the held value.
    return again == parsed ? std::optional<float> (parsed) : std::nullopt;
}

float PluginHost::getParameter (const juce::String& nameOrId) const
{
    auto* p = findParameter (nameOrId);
    // -1 lies outside the normalised range 0 to 1, so it marks an unknown parameter.
    return p != nullptr ? p->getValue() : -1.0f;
}

juce::String PluginHost::getParameterText (const juce::String& nameOrId) const
{
    auto* p = findParameter (nameOrId);
    return p != nullptr ? p->getCurrentValueAsText() : juce::String();
}

void PluginHost::processBlock (juce::AudioBuffer<float>& buffer)
{
    // An empty MIDI buffer is passed each block; no MIDI reaches the plug-in.
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);
    // Advanced after the block, so the play head reports the start of the next one.
    samplePosition += buffer.getNumSamples();
}

juce::AudioBuffer<float> PluginHost::render (const juce::AudioBuffer<float>& input, const std::vector<int>& blockSizes)
{
    // The plug-in processes in place, so the block needs the larger of the two channel counts.
    const auto channels = juce::jmax (numInputs, numOutputs);
    const auto length = input.getNumSamples();
    juce::AudioBuffer<float> output (numOutputs, length);
    // Allocated once at the prepared block size (at least 1); any larger entry in blockSizes is
    // clamped to it.
    juce::AudioBuffer<float> block (channels, juce::jmax (blockSize, 1));

    size_t sizeIndex = 0;

    for (int pos = 0; pos < length;)
    {
        // blockSizes are used in turn and wrap around, e.g. {100, 300} gives 100, 300, 100, and so
        // on.
        auto n = blockSizes.empty() ? blockSize : blockSizes[sizeIndex++ % blockSizes.size()];
        // Clamped to what remains and to the block's capacity, e.g. 1000 samples at block size 512
        // give blocks of 512 then 488.
        n = juce::jlimit (1, block.getNumSamples(), juce::jmin (n, length - pos));

        // A view over the block's memory with n samples, so no buffer is allocated per block.
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, n);
        // Clears channels the input does not fill and whatever the previous block left behind.
        view.clear();

        // Each input channel takes the matching source channel, or the source's last one when it
        // has fewer, e.g. a mono file feeds both channels of a 2-in layout.
        for (int ch = 0; ch < juce::jmin (numInputs, channels); ++ch)
            view.copyFrom (ch, 0, input, juce::jmin (ch, input.getNumChannels() - 1), pos, n);

        processBlock (view);

        // Only the first numOutputs channels of the block are kept; the output has exactly the
        // input's length.
        for (int ch = 0; ch < numOutputs; ++ch)
            output.copyFrom (ch, pos, view, ch, 0, n);

        pos += n;
    }

    return output;
}

juce::MemoryBlock PluginHost::getState()
{
    juce::MemoryBlock block;
    instance->getStateInformation (block);
    return block;
}

void PluginHost::setState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), (int) state.getSize());
}

double PluginHost::getTailLengthSeconds() const
{
    return instance->getTailLengthSeconds();
}
} // namespace quillet::host
