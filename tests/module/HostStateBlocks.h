#pragma once

// What a VST3 host stores for the plug-in, taken apart and put together again:
// JUCE's hosting keeps the component's state as base64 text in a "VST3PluginState"
// element; the component's state is the plug-in's own block (plus JUCE's private
// data, which the block's length field lets readers skip).

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillet::test
{
/** The component (plug-in) state inside a host state; empty when there is none. */
inline juce::MemoryBlock componentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock data;

    if (auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = head->getChildByName ("IComponent"))
            data.fromBase64Encoding (component->getAllSubText());

    return data;
}

/** The state element the plug-in wrote into a host state. */
inline std::unique_ptr<juce::XmlElement> stateElement (const juce::MemoryBlock& hostState)
{
    const auto data = componentState (hostState);
    return juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
}

/** A host state whose component state is exactly the given bytes. */
inline juce::MemoryBlock hostStateWithComponentData (const juce::MemoryBlock& componentData)
{
    juce::XmlElement head ("VST3PluginState");
    head.createNewChildElement ("IComponent")->addTextElement (componentData.toBase64Encoding());

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (head, block);
    return block;
}

/** A host state carrying the given element as the plug-in's block. */
inline juce::MemoryBlock hostStateWithElement (const juce::XmlElement& element)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (element, block);
    return hostStateWithComponentData (block);
}
} // namespace quillet::test
