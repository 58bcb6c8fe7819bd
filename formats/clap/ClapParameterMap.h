#pragma once

#include "ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <unordered_map>

namespace quillet::clap
{
/** How the processor's parameters look to a CLAP host.

    Each parameter keeps the identifier the VST3 module gives it (the hash of its
    ID), so automation and host-side mappings match between the two formats.
    Discrete parameters (switches and lists) are stepped with integer values
    0 .. steps - 1; all others run over the parameter's normalised 0..1 range.
    Built once on the main thread; lookups afterwards are read-only and allocate
    nothing, so the audio thread may use them.
*/
class ClapParameterMap
{
public:
    explicit ClapParameterMap (juce::AudioProcessor& processor);

    int size() const noexcept { return (int) parameters.size(); }

    /** Any thread. Null for an unknown id. */
    juce::AudioProcessorParameter* find (clap_id id) const noexcept;
    juce::AudioProcessorParameter* get (int index) const noexcept;
    clap_id idOf (int index) const noexcept;
    /** The id of a parameter by its index in the processor; CLAP_INVALID_ID when out of range. */
    clap_id idForProcessorIndex (int processorIndex) const noexcept;

    /** Main thread. Fills a host's parameter record. */
    bool fillInfo (int index, clap_param_info_t& info) const;

    /** Any thread; no allocation. Conversions between the host's values and the parameters' own. */
    static double toHost (const juce::AudioProcessorParameter& p, float normalised) noexcept;
    static float toNormalised (const juce::AudioProcessorParameter& p, double hostValue) noexcept;

    /** The identifier a parameter ID gives in both formats. */
    static clap_id idForParameterId (const juce::String& parameterId) noexcept;

private:
    static int stepCount (const juce::AudioProcessorParameter& p) noexcept;

    std::vector<juce::AudioProcessorParameter*> parameters;
    std::vector<clap_id> ids;
    std::unordered_map<clap_id, juce::AudioProcessorParameter*> byId;
};
} // namespace quillet::clap
