/*
 * Builds, once, a table that pairs each processor parameter with a CLAP id, in the processor's
 * order, plus an id-to-parameter lookup. The index getters and the id lookup all read these three
 * containers. toHost and toNormalised convert stepped parameters between normalised values and
 * integer step numbers, both taking the count from stepCount. fillInfo describes each parameter
 * with the same ranges.
 */
#include "ClapParameterMap.h"

namespace quillet::clap
{
ClapParameterMap::ClapParameterMap (juce::AudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        // The index is the fallback id for a parameter without a string ID. It is also used when
        // the hashed id is already taken or equals CLAP_INVALID_ID.
        auto id = (clap_id) p->getParameterIndex();

        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            id = idForParameterId (withId->paramID);

        // A clash would make two controls one for the host; keep the index instead.
        if (byId.count (id) != 0 || id == CLAP_INVALID_ID)
            id = (clap_id) p->getParameterIndex();

        // All three are pushed together, so parameters[i] and ids[i] always describe the same
        // parameter and idOf can index ids directly.
        parameters.push_back (p);
        ids.push_back (id);
        byId.emplace (id, p);
    }
}

// Masking clears the top bit, so the id always fits in 31 bits.
clap_id ClapParameterMap::idForParameterId (const juce::String& parameterId) noexcept
{
    // The same number JUCE's VST3 layer makes of the ID.
    return (clap_id) parameterId.hashCode() & 0x7fffffffu;
}

juce::AudioProcessorParameter* ClapParameterMap::find (clap_id id) const noexcept
{
    const auto it = byId.find (id);
    return it != byId.end() ? it->second : nullptr;
}

juce::AudioProcessorParameter* ClapParameterMap::get (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, size()) ? parameters[(size_t) index] : nullptr;
}

clap_id ClapParameterMap::idOf (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, size()) ? ids[(size_t) index] : CLAP_INVALID_ID;
}

clap_id ClapParameterMap::idForProcessorIndex (int processorIndex) const noexcept
{
    // The map holds the processor's parameters in the processor's own order.
    return idOf (processorIndex);
}

int ClapParameterMap::stepCount (const juce::AudioProcessorParameter& p) noexcept
{
    // Only discrete or boolean parameters whose step count is at least 2 and below 0x7fffffff
    // count as stepped; anything else returns 0 and is treated as continuous.
    if (! (p.isDiscrete() || p.isBoolean()))
        return 0;

    const auto steps = p.getNumSteps();
    return (steps >= 2 && steps < 0x7fffffff) ? steps : 0;
}

double ClapParameterMap::toHost (const juce::AudioProcessorParameter& p, float normalised) noexcept
{
    const auto value = (double) juce::jlimit (0.0f, 1.0f, normalised);

    // Example with 4 steps: normalised 0.4 gives 0.4 * 3 = 1.2, rounded to step 1; normalised 1.0
    // gives step 3.
    if (const auto steps = stepCount (p); steps > 0)
        return (double) juce::roundToInt (value * (steps - 1));

    return value;
}

float ClapParameterMap::toNormalised (const juce::AudioProcessorParameter& p, double hostValue) noexcept
{
    // A NaN or infinite host value leaves the parameter where it is, by returning its current
    // value.
    if (! std::isfinite (hostValue))
        return p.getValue();

    // With 4 steps, host value 2 becomes 2 / 3, about 0.667; host value 7.3 rounds to 7, is
    // clamped to 3 and becomes 1.0.
    if (const auto steps = stepCount (p); steps > 0)
        return (float) (juce::jlimit (0.0, (double) (steps - 1), std::round (hostValue)) / (steps - 1));

    return (float) juce::jlimit (0.0, 1.0, hostValue);
}

bool ClapParameterMap::fillInfo (int index, clap_param_info_t& info) const
{
    auto* p = get (index);

    if (p == nullptr)
        return false;

    // Zeroing first leaves every field not set below, and the unused tail of the name buffer, at
    // zero.
    std::memset (&info, 0, sizeof (info));
    info.id = idOf (index);
    info.cookie = nullptr;

    const auto steps = stepCount (*p);
    info.flags = 0;

    if (p->isAutomatable())
        info.flags |= CLAP_PARAM_IS_AUTOMATABLE;

    if (steps > 0)
    {
        info.flags |= CLAP_PARAM_IS_STEPPED;

        // Lists read as their names; a switch stays a plain stepped value.
        if (! p->isBoolean())
            info.flags |= CLAP_PARAM_IS_ENUM;
    }

    // The name is cut to CLAP_NAME_SIZE - 1 characters, and copyToUTF8 also bounds the bytes
    // written, terminator included, to the buffer's size.
    p->getName (CLAP_NAME_SIZE - 1).copyToUTF8 (info.name, CLAP_NAME_SIZE);
    info.module[0] = 0;
    info.min_value = 0.0;
    info.max_value = steps > 0 ? (double) (steps - 1) : 1.0;
    info.default_value = toHost (*p, p->getDefaultValue());
    return true;
}
} // namespace quillet::clap
