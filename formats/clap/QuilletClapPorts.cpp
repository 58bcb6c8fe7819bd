// The audio ports and the three layouts a host may choose between.

#include "QuilletClapPlugin.h"

namespace quillet::clap
{
// The host knows each configuration by its index in this table, so the order of the three entries
// decides what a config id means.
const QuilletClapPlugin::Layout QuilletClapPlugin::layouts[3] {
    { 1, 1, "Mono" },
    { 1, 2, "Mono to Stereo" },
    { 2, 2, "Stereo" }
};

uint32_t QuilletClapPlugin::audioPortCount (bool) const
{
    // There is one main port in each direction once the processor exists, and none before init.
    return processor != nullptr ? 1u : 0u;
}

bool QuilletClapPlugin::audioPortInfo (uint32_t index, bool isInput, clap_audio_port_info_t& info) const
{
    if (processor == nullptr || index != 0)
        return false;

    const auto channels = isInput ? processor->getMainBusNumInputChannels() : processor->getMainBusNumOutputChannels();
    // The ports count as paired only when input and output have the same channel count, e.g. Mono
    // to Stereo (1 in, 2 out) is not paired.
    const auto paired = processor->getMainBusNumInputChannels() == processor->getMainBusNumOutputChannels();

    std::memset (&info, 0, sizeof (info));
    info.id = 0;
    juce::String (isInput ? "Input" : "Output").copyToUTF8 (info.name, CLAP_NAME_SIZE);
    info.flags = CLAP_AUDIO_PORT_IS_MAIN;
    info.channel_count = (uint32_t) juce::jmax (0, channels);
    // Any channel count other than 1 or 2 leaves the port type null.
    info.port_type = channels == 1 ? CLAP_PORT_MONO : (channels == 2 ? CLAP_PORT_STEREO : nullptr);
    // Paired ports name port id 0, the only port on the other side, as their in-place partner.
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
    // The config id is the table index, which is why selectConfig can index the table by id
    // directly.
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

    // The id was range-checked above, and the processor's setBusesLayout answer decides whether
    // the selection succeeds.
    const auto& layout = layouts[id];
    juce::AudioProcessor::BusesLayout requested;
    // canonicalChannelSet gives mono for 1 channel and stereo for 2, matching the layout's counts.
    requested.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (layout.inputs));
    requested.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (layout.outputs));
    return processor->setBusesLayout (requested);
}
} // namespace quillet::clap
