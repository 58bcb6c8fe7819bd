// The benchmark's floor: a module built from the same JUCE with as many parameters as
// the product, whose processBlock does nothing. What it costs is what the host layer
// costs; the benchmark measures the product against it. Never installed.

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
constexpr int parameterCount = 156;

class FloorProcessor final : public juce::AudioProcessor
{
public:
    FloorProcessor()
        : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                           .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        for (int i = 0; i < parameterCount; ++i)
            addParameter (new juce::AudioParameterFloat (juce::ParameterID { "p" + juce::String (i), 1 },
                                                         "Parameter " + juce::String (i), 0.0f, 1.0f, 0.5f));
    }

    const juce::String getName() const override { return "Quillet Floor"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new FloorProcessor();
}
