#pragma once

#include <juce_core/juce_core.h>

/** Parsing of XML that comes from outside the plug-in: host states, preset files,
    pasted text, settings files and downloaded news.

    The text is parsed from memory, never from a path the document names, and a
    document that declares a document type or entities is refused, so a small file
    can neither expand into gigabytes nor pull in other files.
*/
namespace vornel::safexml
{
/** Largest document accepted, in bytes. */
constexpr juce::int64 defaultMaximumBytes = 4 * 1024 * 1024;

/** Parses a document held in memory; null when it is too large, declares a DTD or
    entities, or does not parse. Any thread. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text, juce::int64 maximumBytes = defaultMaximumBytes);

/** Reads up to maximumBytes of a regular file (devices and folders give nothing)
    into a string; false when the file is missing, not a regular file or too large. */
bool readFile (const juce::File& file, juce::String& result, juce::int64 maximumBytes = defaultMaximumBytes);

/** Reads and parses a regular file under the same rules. */
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::int64 maximumBytes = defaultMaximumBytes);

/** Reads at most the first byteCount bytes of a regular file as text. */
juce::String readHead (const juce::File& file, int byteCount);
} // namespace vornel::safexml
