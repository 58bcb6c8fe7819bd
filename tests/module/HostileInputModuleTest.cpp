// Files, states and texts a careless or hostile source hands the built VST3 module: the
// module never crashes or stalls on them and keeps what it had.

#include <gtest/gtest.h>

#include "HostStateBlocks.h"
#include "support/ModuleFixture.h"

#include "PluginHost.h"
#include "support/TestHome.h"

using quillet::host::PluginHost;
using namespace quillet::test;

namespace
{


    /** An element nested far deeper than any document of the plug-in: 30,000 levels, 210 KB. */
    juce::String deeplyNested (const juce::String& rootTag)
    {
        // 30000 opening <A> tags followed by as many closing ones give the depth; the root keeps
        // the tag each case names, so the document reaches the reader meant for that file.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + rootTag + " EchoMix=\"0.1\">"
             + juce::String::repeatedString ("<A>", 30000) + juce::String::repeatedString ("</A>", 30000)
             + "</" + rootTag + ">\r\n";
    }

    /** JUCE's binary XML block around any text, even one JUCE could not write itself. */
    juce::MemoryBlock binaryBlockOf (const juce::String& text)
    {
        // Writes a fixed header word, the text's UTF-8 byte count, the text and a terminating zero
        // byte, the layout that getXmlFromBinary reads; text that JUCE's own writer would not
        // produce, such as the nested document, still reaches the module's state reader.
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
        return out.getMemoryBlock();
    }
}

//==============================================================================
TEST (HostileInputModule, deeplyNestedFilesLeaveTheModuleLoadingWithItsDefaults)
{
    // The maker folder is cleared first, so the defaults come from a module that found no files.
    clearMakerFolder();
    std::vector<float> defaults;
    {
        // Scoped so that the clean instance is released before the cases load their own.
        auto clean = loadModule();
        ASSERT_NE (clean, nullptr);
        defaults = parameterValues (*clean);
    }

    struct Case { const char* place; juce::File file; const char* rootTag; };
    const Case cases[] = {
        { "maker settings", settingsFile ("Corvane.qzs"), "CORVANE_GLOBAL_SETTINGS" },
        { "product settings", settingsFile ("Quillet.qzs"), "Quillet_GLOBAL_SETTINGS" },
        { "initial preset", makerFolder().getChildFile ("Presets/Quillet/Init.qzp"), "Quillet_SETTINGS" },
        { "news cache", makerFolder().getChildFile ("Temp/News/Quillet.qzn"), "news" },
    };

    for (const auto& c : cases)
    {
        // Cleared again for each case, so only one hostile file is present at a time.
        clearMakerFolder();
        ASSERT_TRUE (c.file.getParentDirectory().createDirectory()) << c.place;
        ASSERT_TRUE (c.file.replaceWithText (deeplyNested (c.rootTag))) << c.place;

        auto host = loadModule();
        ASSERT_NE (host, nullptr) << c.place;
        // Loading still succeeds and every parameter equals the clean defaults, so the nested file
        // was not applied.
        EXPECT_EQ (parameterValues (*host), defaults) << c.place;
    }

    clearMakerFolder();
}

TEST (HostileInputModule, damagedAndHostileStatesAreRefusedAndTheStateKept)
{
    auto host = loadModule();
    ASSERT_NE (host, nullptr);
    // These values differ from the defaults, so a reset or a partial load would show up as a
    // difference.
    host->setParameter ("Echo Mix", 0.8f);
    host->setParameterText ("Echo Tap Count", "12");

    const auto saved = host->getState();
    const auto component = componentState (saved);
    // flippedAt reaches as far as 23 bytes from the end, so the block must be longer than that.
    ASSERT_GT (component.getSize(), 40u);
    auto element = stateElement (saved);
    ASSERT_NE (element, nullptr);

    // One flipped byte in the length of JUCE's private data at the end of the block.
    auto flippedAt = [&component] (size_t fromEnd, int bit)
    {
        juce::MemoryBlock damaged (component);
        // XORs a single bit of the byte fromEnd bytes before the end; for example, fromEnd 16 with
        // bit 0x80 flips the top bit of the byte 16 from the end.
        static_cast<juce::uint8*> (damaged.getData())[damaged.getSize() - fromEnd] ^= (juce::uint8) bit;
        return damaged;
    };

    // The preset name as 440,000 character references: 3.97 MB of entities.
    auto heavy = *element;
    // Echo Mix is set to 0.1, away from the 0.8 in force, so the comparison would catch it if the
    // entity-heavy document were taken.
    heavy.setAttribute ("EchoMix", 0.1);
    auto entityText = heavy.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    entityText = entityText.replace ("Preset=\"(Init)\"", "Preset=\"" + juce::String::repeatedString ("&#128512;", 440000) + "\"");
    // 440000 references of 9 characters each make 3,960,000 characters, so this holds only if the
    // Preset="(Init)" attribute was found and replaced.
    ASSERT_GT (entityText.length(), 3900000);

    struct Case { const char* what; juce::MemoryBlock component; };
    const Case cases[] = {
        { "private-data length, byte 4", flippedAt (20, 0x20) },
        { "private-data length, top byte", flippedAt (16, 0x80) },
        { "private-data length, low byte", flippedAt (23, 0x40) },
        { "deeply nested state", binaryBlockOf (deeplyNested ("Quillet_SETTINGS")) },
        { "entity-heavy preset name", binaryBlockOf (entityText) },
    };

    // The values as they stand after the edits above; every case must leave them exactly as they
    // are.
    const auto before = parameterValues (*host);

    for (const auto& c : cases)
    {
        // Each block is wrapped as a complete host state, so only the component bytes differ from
        // a valid one.
        host->setState (hostStateWithComponentData (c.component));
        EXPECT_EQ (parameterValues (*host), before) << c.what;
    }

    // The undamaged block still restores.
    host->setParameter ("Echo Mix", 0.2f);
    host->setState (saved);
    EXPECT_EQ (parameterValues (*host), before);
}

TEST (HostileInputModule, typedTextWithoutANumberKeepsTheValue)
{
    auto host = loadModule();
    ASSERT_NE (host, nullptr);
    // Echo Sync starts in its upper half, where Echo Time takes note values such as "1/4".
    ASSERT_GE (host->getParameter ("Echo Sync"), 0.5f);

    // Gives these two parameters known texts, which the final checks compare after all the typing.
    host->setParameterText ("Echo Time", "1/4");
    host->setParameterText ("LFO 1 Destination", "Echo Mix");

    for (auto* name : { "Echo Time", "Echo Mix", "Echo Tail", "Echo Tap Count", "LFO 1 Rate", "LFO 1 Amount",
                        "LFO 1 Destination", "Echo Sync", "Echo Ping Pong" })
    {
        const auto before = host->getParameter (name);

        // Empty, blank, sign-only and unit-only texts hold no number, and each must leave the
        // value where it was.
        for (auto* typed : { "abc", "", "   ", "ms", "-", "Hz" })
        {
            host->setParameterText (name, typed);
            EXPECT_FLOAT_EQ (host->getParameter (name), before) << name << " typed \"" << typed << "\"";
        }
    }

    // The texts are unchanged after every rejected entry.
    EXPECT_EQ (host->getParameterText ("Echo Time"), "1/4");
    EXPECT_EQ (host->getParameterText ("LFO 1 Destination"), "Echo Mix");
}
