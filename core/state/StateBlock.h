#pragma once

#include <juce_core/juce_core.h>

/** Reading state that comes from outside, and the host's state block: JUCE's
    binary XML form ("VC2!", a 32-bit little-endian text length, the UTF-8 text,
    a terminating zero).

    Nothing read here is trusted: a block's text is taken only up to the stated
    length and the bytes actually present, every text is capped in size and parsed
    without document types or entities, so a hostile block, preset or pasted text
    can neither expand nor pull in files, and a document cut short is refused.
*/
namespace quillet::stateblock
{
/** Largest XML text a state block, preset or pasted state may carry. The plug-in
    writes about 10 KB; a long preset path and every parameter locked stay far below. */
constexpr int maximumTextBytes = 256 * 1024;

/** Parses the text of a state element or preset document from outside: refused
    (null) when safexml refuses it (too large, too deep, too many references, cut
    short). Any non-audio thread; allocates. */
std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, juce::int64 maximumBytes = maximumTextBytes);

/** Reads and parses a regular file under the same rules (devices, pipes and folders give null). */
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

/** Wraps an element in the binary form. Any non-audio thread; allocates. */
void write (const juce::XmlElement& element, juce::MemoryBlock& destination);

/** The element a block carries; null when the block is not of this form, too
    large or does not parse. Any non-audio thread; allocates. */
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);
} // namespace quillet::stateblock
