#pragma once

#include <juce_core/juce_core.h>

/** Parsing of XML that comes from outside the plug-in: host states, preset files,
    pasted text, settings files and downloaded news.

    The text is parsed from memory, never from a path the document names, and a
    document that declares a document type or entities is refused, so a small file
    can neither expand into gigabytes nor pull in other files. JUCE's parser recurses
    once per nested element and decodes character references in quadratic time, so
    a document nested deeper than maximumDepth or carrying more than
    maximumReferences references is refused before it sees it: a small file can
    neither overflow the stack nor stall the thread that reads it. A document cut
    short (its text not ending with '>') is refused too: JUCE's parser reads one that
    stops between two attributes as a complete element with half its values missing.
*/
namespace vornel::safexml
{
/** Largest document accepted, in bytes. */
constexpr juce::int64 defaultMaximumBytes = 4 * 1024 * 1024;

/** Deepest element nesting accepted; the documents the plug-in writes are two deep. */
constexpr int maximumDepth = 16;

/** Most character and entity references ('&') accepted in one document. */
constexpr int maximumReferences = 4096;

/** Parses a document held in memory; null when it is too large, too deep, carries too
    many references, declares a DTD or entities, is cut short or does not parse.
    Any non-audio thread; allocates. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text, juce::int64 maximumBytes = defaultMaximumBytes);

/** Reads up to maximumBytes of a regular file (devices and folders give nothing)
    into a string; false when the file is missing, not a regular file or too large. */
bool readFile (const juce::File& file, juce::String& result, juce::int64 maximumBytes = defaultMaximumBytes);

/** Reads and parses a regular file under the same rules. */
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::int64 maximumBytes = defaultMaximumBytes);

/** Reads at most the first byteCount bytes of a regular file as text. */
juce::String readHead (const juce::File& file, int byteCount);
} // namespace vornel::safexml
