#include "state/StateBlock.h"

#include "state/SafeXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillet::stateblock
{
namespace
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!" read as a little-endian word
    constexpr int headerBytes = 8;
}

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, juce::int64 maximumBytes)
{
    return vornel::safexml::parse (text, maximumBytes);
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    juce::String text;

    if (! vornel::safexml::readFile (file, text, maximumTextBytes))
        return nullptr;

    return parseText (text);
}

void write (const juce::XmlElement& element, juce::MemoryBlock& destination)
{
    juce::AudioProcessor::copyXmlToBinary (element, destination);
}

std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerBytes)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return nullptr;

    const auto statedLength = (juce::int64) juce::ByteOrder::littleEndianInt (bytes + 4);
    const auto length = juce::jmin (statedLength, (juce::int64) (sizeInBytes - headerBytes));

    if (length <= 0 || length > maximumTextBytes)
        return nullptr;

    // The writer ends the text with a zero; a zero earlier than the stated length
    // ends it too, as it would for any C string reader of this format.
    const auto* text = bytes + headerBytes;
    const auto* end = static_cast<const char*> (std::memchr (text, 0, (size_t) length));
    const auto textLength = end != nullptr ? (int) (end - text) : (int) length;

    if (textLength == 0)
        return nullptr;

    return parseText (juce::String::fromUTF8 (text, textLength));
}
} // namespace quillet::stateblock
