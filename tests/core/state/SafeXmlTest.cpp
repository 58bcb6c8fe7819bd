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
