#pragma once

// Helpers shared by the state, preset and clipboard tests.

#include "processor/QuilletProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillet::test
{
/** Every parameter's normalised value, in host order. */
inline std::vector<float> parameterValues (const juce::AudioProcessor& p)
{
    std::vector<float> values;

    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

inline juce::AudioProcessorParameter* parameterNamed (const juce::AudioProcessor& p, const juce::String& name)
{
    for (auto* parameter : p.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}

inline void setParameter (juce::AudioProcessor& p, const juce::String& name, float normalised)
{
    auto* parameter = parameterNamed (p, name);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (normalised);
}

inline float parameterValue (const juce::AudioProcessor& p, const juce::String& name)
{
    auto* parameter = parameterNamed (p, name);
    return parameter != nullptr ? parameter->getValue() : -1.0f;
}

/** A state element of this product with the given attributes only. */
inline std::unique_ptr<juce::XmlElement> stateElement (std::initializer_list<std::pair<const char*, const char*>> attributes,
                                                       const juce::String& tag = "Quillet_SETTINGS")
{
    auto xml = std::make_unique<juce::XmlElement> (tag);

    for (const auto& [name, value] : attributes)
        xml->setAttribute (name, value);

    return xml;
}

/** The host's block for an element: JUCE's binary XML form. */
inline juce::MemoryBlock binaryBlock (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

/** A fresh folder below the temporary folder, removed with the object. */
struct TemporaryFolder
{
    TemporaryFolder() : folder (juce::File::createTempFile ("quillet-test")) { folder.createDirectory(); }
    ~TemporaryFolder() { folder.deleteRecursively(); }

    juce::File folder;
};
} // namespace quillet::test
