#include "state/SafeXml.h"

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

namespace vornel::safexml
{
namespace
{
    bool isRegularFile (const juce::File& file)
    {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
    }

    bool declaresDocumentType (const juce::String& text)
    {
        return text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY");
    }

    // JUCE's parser loops for ever on a processing instruction followed by text inside an
    // element, and nothing we write has one beyond the leading XML declaration.
    bool hasProcessingInstructionAfterDeclaration (const juce::String& text)
    {
        auto body = text.trimStart();

        if (body.startsWith ("<?xml"))
            body = body.fromFirstOccurrenceOf ("?>", false, false);

        return body.contains ("<?");
    }

    /** True when the markup nests elements deeper than the limit. Comments, CDATA,
        declarations and quoted attribute values are stepped over, so text that only
        looks like markup counts for nothing. Linear in the text's length. */
    bool nestsDeeperThan (const char* text, size_t numBytes, int limit)
    {
        const auto* end = text + numBytes;
        int depth = 0;

        auto skipPast = [&end] (const char* from, const char* terminator) -> const char*
        {
            const auto length = std::strlen (terminator);

            for (auto* c = from; c + length <= end; ++c)
                if (std::memcmp (c, terminator, length) == 0)
                    return c + length;

            return end;
        };

        for (auto* c = text; c < end;)
        {
            if (*c != '<')
            {
                ++c;
                continue;
            }

            const auto remaining = (size_t) (end - c);

            if (remaining >= 4 && std::memcmp (c, "<!--", 4) == 0)       c = skipPast (c + 4, "-->");
            else if (remaining >= 9 && std::memcmp (c, "<![CDATA[", 9) == 0) c = skipPast (c + 9, "]]>");
            else if (remaining >= 2 && c[1] == '?')                      c = skipPast (c + 2, "?>");
            else if (remaining >= 2 && c[1] == '!')                      c = skipPast (c + 2, ">");
            else if (remaining >= 2 && c[1] == '/')
            {
                --depth;
                c = skipPast (c + 2, ">");
            }
            else
            {
                // An opening tag: find its end outside quoted values; "/>" closes it at once.
                char quote = 0;
                auto* t = c + 1;

                for (; t < end; ++t)
                {
                    if (quote != 0)          { if (*t == quote) quote = 0; }
                    else if (*t == '"' || *t == '\'') quote = *t;
                    else if (*t == '>')      break;
                }

                const auto selfClosing = t < end && t[-1] == '/';

                if (! selfClosing && ++depth > limit)
                    return true;

                c = t < end ? t + 1 : end;
            }
        }

        return false;
    }

    int countReferences (const char* text, size_t numBytes)
    {
        return (int) std::count (text, text + numBytes, '&');
    }

    juce::String readUpTo (const juce::File& file, juce::int64 maximumBytes, bool& tooLarge)
    {
        tooLarge = false;
        juce::FileInputStream in (file);

        if (! in.openedOk())
            return {};

        juce::MemoryBlock block;
        const auto read = in.readIntoMemoryBlock (block, (ssize_t) (maximumBytes + 1));
        tooLarge = (juce::int64) read > maximumBytes;
        return tooLarge ? juce::String() : juce::String::createStringFromData (block.getData(), (int) block.getSize());
    }
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text, juce::int64 maximumBytes)
{
    // A String keeps whatever bytes it was made from, and JUCE's parser reads past the
    // end of text that ends inside a broken multi-byte sequence: only valid UTF-8 passes.
    const auto* raw = text.toRawUTF8();
    const auto bytes = std::strlen (raw);

    if ((juce::int64) bytes > maximumBytes || ! juce::CharPointer_UTF8::isValidString (raw, (int) bytes))
        return nullptr;

    if (! text.trimEnd().endsWithChar ('>'))
        return nullptr;

    if (countReferences (raw, bytes) > maximumReferences || nestsDeeperThan (raw, bytes, maximumDepth))
        return nullptr;

    if (declaresDocumentType (text) || hasProcessingInstructionAfterDeclaration (text))
        return nullptr;

    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

bool readFile (const juce::File& file, juce::String& result, juce::int64 maximumBytes)
{
    result.clear();

    if (! isRegularFile (file))
        return false;

    bool tooLarge = false;
    result = readUpTo (file, maximumBytes, tooLarge);
    return ! tooLarge;
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::int64 maximumBytes)
{
    juce::String text;

    if (! readFile (file, text, maximumBytes))
        return nullptr;

    return parse (text, maximumBytes);
}

juce::String readHead (const juce::File& file, int byteCount)
{
    if (! isRegularFile (file))
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    juce::HeapBlock<char> buffer ((size_t) byteCount);
    const auto read = in.read (buffer.get(), byteCount);
    return read > 0 ? juce::String::createStringFromData (buffer.get(), read) : juce::String();
}
} // namespace vornel::safexml
