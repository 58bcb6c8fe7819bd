#include "state/SafeXml.h"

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
    const auto bytes = text.getNumBytesAsUTF8();

    if ((juce::int64) bytes > maximumBytes || declaresDocumentType (text) || hasProcessingInstructionAfterDeclaration (text))
        return nullptr;

    // JUCE's parser reads past the end of text that ends inside a broken multi-byte sequence.
    if (! juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) bytes))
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
