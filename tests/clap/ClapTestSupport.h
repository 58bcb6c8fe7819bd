#pragma once

#include "ClapTestHost.h"

#include "PluginHost.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

namespace quillet::claptest
{
/** The built module, opened once per test process. */
inline ClapModule& builtModule()
{
    static ClapModule module (QUILLET_CLAP_PATH);
    return module;
}

/** A VST3 instance of the same build, loaded through the harness. */
inline std::unique_ptr<quillet::host::PluginHost> loadVst3()
{
    auto host = std::make_unique<quillet::host::PluginHost>();
    juce::String error;

    if (! host->load (QUILLET_VST3_PATH, error))
    {
        ADD_FAILURE() << error;
        return nullptr;
    }

    return host;
}

/** Every parameter of a CLAP instance as "name=text", in the host's order. */
inline std::vector<std::string> textsOf (const ClapTestHost& clap)
{
    std::vector<std::string> texts;

    for (const auto& p : clap.listParams())
        texts.push_back (p.name + "=" + clap.valueToText (p.id, clap.getValue (p.id)));

    return texts;
}

/** A setting given the same way to both formats: as text through the parameter's own parser,
    or as a normalised value. */
struct Setting
{
    std::string name;
    std::string text;        // used when not empty
    float normalised = 0.0f;
};

/** Applies settings in order (a later text may depend on an earlier switch) to a CLAP instance. */
inline void applyToClap (ClapTestHost& clap, const std::vector<Setting>& settings)
{
    for (const auto& s : settings)
    {
        const auto id = clap.idOf (s.name);
        ASSERT_NE (id, CLAP_INVALID_ID) << s.name;

        double value = 0.0;

        if (! s.text.empty())
        {
            ASSERT_TRUE (clap.textToValue (id, s.text, value)) << s.name;
        }
        else
        {
            const auto info = clap.listParams();
            const auto it = std::find_if (info.begin(), info.end(), [&] (const ParamInfo& p) { return p.id == id; });
            value = (it->flags & CLAP_PARAM_IS_STEPPED) != 0 ? std::round (s.normalised * it->maxValue) : (double) s.normalised;
        }

        InputEvents events;
        events.addParamValue (id, value);
        clap.flushValues (events);
    }
}

inline void applyToVst3 (quillet::host::PluginHost& vst3, const std::vector<Setting>& settings)
{
    for (const auto& s : settings)
    {
        if (! s.text.empty())
            ASSERT_TRUE (vst3.setParameterText (s.name, s.text)) << s.name;
        else
            ASSERT_TRUE (vst3.setParameter (s.name, s.normalised)) << s.name;
    }
}

/** Settings far from the defaults: a free 250 ms echo with feedback, a louder mix, ping-pong. */
inline std::vector<Setting> nonDefaultSettings()
{
    return {
        { "Echo Sync", "FREE" },
        { "Echo Time", "250 ms" },
        { "Echo Mix", "", 0.6f },
        { "Echo Tail", "", 0.5f },
        { "Echo Tone", "", 0.9f },
        { "Echo Ping Pong", "PING PONG" },
        { "Echo Tap 2", "", 0.8f },
        { "Echo Tap 3 Pan Flip", "SWAPPED" },
        { "LFO 1 Amount", "", 0.7f },
    };
}

/** The processor's block inside a VST3 state as JUCE's VST3 hosting stores it. */
inline juce::MemoryBlock componentStateOf (const juce::MemoryBlock& vst3State)
{
    juce::MemoryBlock component;

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (vst3State.getData(), (int) vst3State.getSize()))
        if (auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());

    return component;
}

/** The processor's own binary XML block at the start of a component state: header, text, zero. */
inline std::vector<uint8_t> processorBlockOf (const juce::MemoryBlock& component)
{
    if (component.getSize() < 9)
        return {};

    const auto* bytes = static_cast<const uint8_t*> (component.getData());
    const auto length = 8 + (size_t) juce::ByteOrder::littleEndianInt (bytes + 4) + 1;
    return length <= component.getSize() ? std::vector<uint8_t> (bytes, bytes + length) : std::vector<uint8_t>();
}

/** Wraps a processor block as the state JUCE's VST3 hosting accepts. */
inline juce::MemoryBlock vst3StateFor (const std::vector<uint8_t>& block)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock (block.data(), block.size()).toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (state, result);
    return result;
}
} // namespace quillet::claptest
