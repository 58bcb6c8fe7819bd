// Parsing of XML from outside: what is refused before JUCE's parser ever sees it.

#include <gtest/gtest.h>

#include "state/SafeXml.h"

using namespace vornel;

TEST (SafeXml, refusesDocumentTypesEntitiesOversizeAndBrokenText)
{
    EXPECT_NE (safexml::parse ("<A x=\"1\"/>"), nullptr);

    EXPECT_EQ (safexml::parse ("<?xml version=\"1.0\"?><!DOCTYPE A [<!ENTITY e \"x\">]><A x=\"&e;\"/>"), nullptr);
    EXPECT_EQ (safexml::parse ("<!doctype A SYSTEM \"file:///etc/passwd\"><A/>"), nullptr);
    EXPECT_EQ (safexml::parse ("<A x=\"" + juce::String::repeatedString ("y", 2000) + "\"/>", 1000), nullptr);

    // A processing instruction followed by text inside an element would keep JUCE's parser
    // going round for ever; only the leading declaration is allowed.
    EXPECT_EQ (safexml::parse ("<A x=\"1\"><?pi?>text</A>"), nullptr);
    EXPECT_NE (safexml::parse ("\r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<A x=\"1\"/>"), nullptr);

    // A multi-byte sequence cut short.
    const char broken[] = { '<', 'A', ' ', 'x', '=', '"', (char) 0xE2, (char) 0x82, '"', '/', '>', 0 };
    EXPECT_EQ (safexml::parse (juce::String (juce::CharPointer_UTF8 (broken))), nullptr);
}

TEST (SafeXml, readsOnlyRegularFilesOfBoundedSize)
{
    juce::String text;
    EXPECT_FALSE (safexml::readFile (juce::File ("/dev/zero"), text));
    EXPECT_FALSE (safexml::readFile (juce::File ("/tmp"), text));
    EXPECT_EQ (safexml::parseFile (juce::File ("/dev/zero")), nullptr);
    EXPECT_TRUE (safexml::readHead (juce::File ("/dev/zero"), 4096).isEmpty());

    juce::TemporaryFile temp;
    ASSERT_TRUE (temp.getFile().replaceWithText ("<A x=\"1\"/>"));
    EXPECT_NE (safexml::parseFile (temp.getFile()), nullptr);
    EXPECT_EQ (safexml::parseFile (temp.getFile(), 5), nullptr);
    EXPECT_EQ (safexml::readHead (temp.getFile(), 3), "<A ");
}

namespace
{
    juce::String nested (int depth)
    {
        return juce::String::repeatedString ("<A>", depth) + juce::String::repeatedString ("</A>", depth);
    }

    juce::String withReferences (int count)
    {
        return "<A x=\"" + juce::String::repeatedString ("&#128512;", count) + "\"/>";
    }
}

TEST (SafeXml, refusesDeepNestingManyReferencesAndCutShortText)
{
    struct Case { const char* name; juce::String text; bool accepted; };
    const Case cases[] = {
        // JUCE's parser recurses once per element: 30,000 of them would overflow the stack.
        { "30000 deep", nested (30000), false },
        { "one past the limit", nested (safexml::maximumDepth + 1), false },
        { "at the limit", nested (safexml::maximumDepth), true },
        { "siblings are not depth", "<A>" + juce::String::repeatedString ("<B x=\"1\"/><C></C>", 5000) + "</A>", true },
        { "markup in comments, CDATA and values", "<A y=\"<<<<\"><!-- " + juce::String::repeatedString ("<B>", 100) + " --><![CDATA["
              + juce::String::repeatedString ("<C>", 100) + "]]></A>", true },
        // Character references decode in quadratic time: 440,000 of them stall a restore for seconds.
        { "440000 references", withReferences (440000), false },
        { "one reference past the limit", withReferences (safexml::maximumReferences + 1), false },
        { "references at the limit", withReferences (safexml::maximumReferences), true },
        // A document that stops between two attributes would parse as a complete element.
        { "cut between attributes", "<A x=\"1\" y=\"2\" ", false },
        { "cut inside a value", "<A x=\"1", false },
        { "trailing white space", "<A x=\"1\"/>\r\n", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (safexml::parse (c.text, 64 * 1024 * 1024) != nullptr, c.accepted) << c.name;
}
