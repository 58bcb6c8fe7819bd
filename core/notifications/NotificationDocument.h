#pragma once

#include "notifications/NotificationEntry.h"

namespace vornel
{
/** The small XML document of news the maker's server answers with, as it is read
    from the cache: one root element carrying the latest version and the kind of the
    update. The text is untrusted, so it is parsed from memory under size limits and
    documents with a document type or entities are refused.
*/
namespace NotificationDocument
{
    /** Largest answer accepted from the server, in bytes. */
    constexpr int maximumAnswerBytes = 256 * 1024;

    /** Largest cache file read: the answer's line feeds are stored as "\r\n". */
    constexpr int maximumCacheBytes = 2 * maximumAnswerBytes;

    /** The entries a document gives, and whether they should raise the unseen flag. */
    struct Result
    {
        NotificationEntryList entries;
        bool raisesUnseen = false;
    };

    /** Reads the document: when it announces a version newer than productVersion,
        the update entry. A document that is too large, refused or of another root
        element gives no entries. Any thread; allocates. */
    Result parse (const juce::String& text, const juce::String& productVersion, const juce::String& rememberedKind);

    /** Reads the cache file (a regular file of at most maximumCacheBytes) and parses
        it as above; a missing, unreadable or oversized file gives no entries. */
    Result parseFile (const juce::File& cacheFile, const juce::String& productVersion, const juce::String& rememberedKind);

    /** True when version a is newer than version b: dotted numbers compared from the
        left, the shorter one padded with zeros, each part read as a leading decimal
        number (0 when there is none). Any thread; allocates. */
    bool compareVersions (const juce::String& a, const juce::String& b);

    /** The account page the update entry links to. */
    juce::String accountPageLink();
}
} // namespace vornel
