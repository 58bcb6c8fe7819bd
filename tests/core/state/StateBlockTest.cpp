// The state element and the host's state block: what is written, what survives a
// round trip, what is refused, and how elements of older layouts are read.

#include <gtest/gtest.h>

#include "StateTestSupport.h"

using namespace quillet::test;

namespace
{
    /** The attribute names a state element carries, in order, built from the layout's rules. */
    juce::StringArray expectedAttributeOrder()
    {
        // This order must match createStateXml exactly: echo settings, 64 tap levels, 64 pan
        // flips, the remaining echo settings, LFO parameters, LFO waveforms, then the page and
        // layout markers.
        juce::StringArray names { "EchoTime", "EchoSync", "EchoTone", "EchoMix", "EchoPingPong" };

        for (int t = 1; t <= 64; ++t) names.add ("EchoTap" + juce::String (t));
        for (int t = 1; t <= 64; ++t) names.add ("EchoTap" + juce::String (t) + "PanFlip");

        names.addArray ({ "EchoTail", "EchoSteps", "EchoPendulum", "DSPBypass", "EchoTapCount", "EchoSwing", "EchoDucking" });

        // Parameter attributes spell "LFO" in upper case, while the waveform attributes below use
        // "Lfo".
        for (int n = 1; n <= 3; ++n)
            for (auto* suffix : { "Rate", "Sync", "Amount", "Destination", "Enabled" })
                names.add ("LFO" + juce::String (n) + suffix);

        for (int n = 1; n <= 3; ++n)
            for (auto* suffix : { "Points", "LoopStart", "LoopEnd", "Waveform" })
                names.add ("Lfo" + juce::String (n) + suffix);

        names.addArray ({ "ControlPage", "LfoDestinationCount", "EchoTimeMinimumMs", "Version" });
        return names;
    }

    juce::StringArray attributeNames (const juce::XmlElement& xml)
    {
        juce::StringArray names;

        for (int i = 0; i < xml.getNumAttributes(); ++i)
            names.add (xml.getAttributeName (i));

        return names;
    }

    juce::MemoryBlock hostState (QuilletProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    /** Echo time normalisation of the current layout, written out: 1 ms .. 4 s, centre 0.65 s. */
    const double currentSkew = std::log (0.5) / std::log ((0.65 - 0.001) / (4.0 - 0.001));

    // Maps seconds in 1 ms .. 4 s onto 0..1; for example 0.65 s gives 0.5, because the skew is log
    // 0.5 divided by the log of 0.65's linear position, so raising that position to the skew gives
    // exactly 0.5.
    double currentEchoTimeNormalised (double seconds)
    {
        return std::pow ((seconds - 0.001) / (4.0 - 0.001), currentSkew);
    }

    /** A normalised echo time as the parameter keeps it: its time snapped to whole milliseconds. */
    double snappedEchoTime (double normalised)
    {
        // Inverts currentEchoTimeNormalised, rounds the seconds to whole milliseconds and maps
        // them back.
        const auto seconds = 0.001 + 3.999 * std::pow (normalised, 1.0 / currentSkew);
        return currentEchoTimeNormalised (std::round (seconds * 1000.0) / 1000.0);
    }
}

//==============================================================================
TEST (StateBlock, freshElementHasEveryAttributeInOrderWithTheMarkers)
{
    QuilletProcessor p;
    const auto xml = p.createStateXml();

    EXPECT_EQ (xml->getTagName(), "Quillet_SETTINGS");
    EXPECT_EQ (attributeNames (*xml), expectedAttributeOrder());
    // 72 is the length of the current destination list; the mapping test below reads elements
    // without this attribute as a 71-item list.
    EXPECT_EQ (xml->getIntAttribute ("LfoDestinationCount"), 72);
    EXPECT_EQ (xml->getIntAttribute ("EchoTimeMinimumMs"), 1);
    EXPECT_EQ (xml->getStringAttribute ("Version"), "1.0.0");
    EXPECT_EQ (xml->getIntAttribute ("ControlPage"), 0);
    // A fresh processor starts with bypass at 1.0.
    EXPECT_EQ (xml->getDoubleAttribute ("DSPBypass"), 1.0);
    EXPECT_NEAR (xml->getDoubleAttribute ("EchoMix"), 0.36, 1e-6);

    const auto points = juce::StringArray::fromTokens (xml->getStringAttribute ("Lfo2Points"), ",", "");
    ASSERT_EQ (points.size(), 128);
    // The default LFO 2 shape is a sine over 128 points whose period spans 127 steps, written with
    // nine decimals; point 32 checks both the shape and the format.
    EXPECT_EQ (points[32], juce::String ((double) std::sin (6.2831855f * 32.0f / 127.0f), 9));
}

TEST (StateBlock, hostBlockIsBinaryXmlWithPresetAndLockLast)
{
    QuilletProcessor p;
    p.setLockedParameterNames ({ "Echo Mix", "LFO 2 Amount" });

    const auto block = hostState (p);
    ASSERT_GT (block.getSize(), 8u);
    // getStateInformation uses JUCE's binary XML format, whose block begins with this
    // four-character tag.
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (block.getData()), 4), "VC2!");

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);

    auto expected = expectedAttributeOrder();
    // Preset and ParameterLock are added after the layout attributes, and only in the host block.
    expected.addArray ({ "Preset", "ParameterLock" });
    EXPECT_EQ (attributeNames (*xml), expected);
    EXPECT_EQ (xml->getStringAttribute ("Preset"), "(Init)");
    EXPECT_EQ (xml->getStringAttribute ("ParameterLock"), "Echo Mix|LFO 2 Amount");
}

TEST (StateBlock, roundTripThroughASecondInstanceKeepsEverything)
{
    QuilletProcessor a;
    setParameter (a, "Echo Time", 0.123f);
    setParameter (a, "Echo Sync", 0.0f);
    setParameter (a, "Echo Tap 40", 0.9f);
    setParameter (a, "Echo Tap 7 Pan Flip", 1.0f);
    setParameter (a, "DSPBypass", 0.0f);
    // 71/71 is 1.0, the top of the normalised range.
    setParameter (a, "LFO 3 Destination", 71.0f / 71.0f);
    setParameter (a, "LFO 2 Amount", 0.8f);

    a.lfos[1].waveform.generate (quillet::square, 1);
    // A hand-edited record with its own loop bounds and waveform -1 checks that these fields
    // round-trip as given, not just the generated shapes.
    a.lfos[2].waveform.edit ([] (LfoWaveform::Record& r)
    {
        r.points[10] = -0.25f;
        r.loopStart = 5;
        r.loopEnd = 90;
        r.waveform = -1;
    });

    a.controlPage.store (2);
    a.setCurrentPresetName ("/somewhere/My Preset.qzp");
    a.setLockedParameterText ("Echo Mix|Echo Tap 3");

    QuilletProcessor b;
    const auto block = hostState (a);
    b.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (parameterValues (b), parameterValues (a));
    EXPECT_EQ (b.controlPage.load(), 2);
    EXPECT_EQ (b.getCurrentPresetName(), "/somewhere/My Preset.qzp");
    EXPECT_EQ (b.getLockedParameterText(), "Echo Mix|Echo Tap 3");
    EXPECT_EQ (b.getLockedParameterNames(), juce::StringArray ({ "Echo Mix", "Echo Tap 3" }));

    for (int k = 0; k < QuilletProcessor::numLfos; ++k)
    {
        const auto ra = a.lfos[k].waveform.getRecord();
        const auto rb = b.lfos[k].waveform.getRecord();
        EXPECT_EQ (rb.loopStart, ra.loopStart) << "LFO " << k + 1;
        EXPECT_EQ (rb.loopEnd, ra.loopEnd) << "LFO " << k + 1;
        EXPECT_EQ (rb.waveform, ra.waveform) << "LFO " << k + 1;

        // Points pass through nine-decimal text, so they are compared within 1e-8.
        for (int i = 0; i < LfoWaveform::numPoints; ++i)
            EXPECT_NEAR (rb.points[i], ra.points[i], 1e-8f) << "LFO " << k + 1 << " point " << i;
    }

    // The second instance writes the same block again.
    const auto again = hostState (b);
    // The block is byte-identical, so attribute order and number formatting are stable across
    // instances.
    EXPECT_EQ (again, block);
}

// An empty ParameterLock in the block replaces the receiver's lock list rather than merging with
// it.
TEST (StateBlock, restoreWithEmptyLockTextClearsTheLockList)
{
    QuilletProcessor a, b;
    b.setLockedParameterText ("Echo Mix");

    const auto block = hostState (a);
    b.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_TRUE (b.getLockedParameterNames().isEmpty());
    EXPECT_EQ (b.getLockedParameterText(), "");
}

// A host restore ignores locks and sets the bypass, unlike a preset load.
TEST (StateBlock, restoreSetsLockedParametersAndBypassLikeAnyOther)
{
    QuilletProcessor a, b;
    setParameter (a, "Echo Mix", 0.9f);
    setParameter (a, "DSPBypass", 0.0f);
    b.setLockedParameterText ("Echo Mix");

    const auto block = hostState (a);
    b.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_FLOAT_EQ (parameterValue (b, "Echo Mix"), 0.9f);
    EXPECT_EQ (parameterValue (b, "DSPBypass"), 0.0f);
}

//==============================================================================
TEST (StateBlock, blocksThatAreNotOursChangeNothing)
{
    QuilletProcessor source;
    const auto valid = hostState (source);
    const auto validText = source.createStateXml()->toString();

    // Rewrites the second 32-bit word, the stated length, storing it little-endian whatever the
    // machine's byte order.
    auto withStatedLength = [] (juce::MemoryBlock block, juce::uint32 length)
    {
        auto* header = static_cast<juce::uint32*> (block.getData());
        header[1] = juce::ByteOrder::swapIfBigEndian (length);
        return block;
    };

    // Seeded with 4 so the noise is the same on every run.
    juce::Random random (4);
    juce::MemoryBlock noise (3000);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    juce::MemoryBlock rawXml (validText.toRawUTF8(), validText.getNumBytesAsUTF8());
    juce::MemoryBlock truncated (valid.getData(), valid.getSize() / 2);
    // 8 bytes keep only the header word and the length, with no text.
    juce::MemoryBlock headerOnly (valid.getData(), 8);

    // 5 MB of padding puts the text beyond the size cap that the restore enforces.
    auto oversizedXml = stateElement ({ { "EchoMix", "0.9" } });
    oversizedXml->setAttribute ("Padding", juce::String::repeatedString ("x", 5 * 1024 * 1024));
    const auto oversized = binaryBlock (*oversizedXml);

    const auto bomb = juce::String ("<?xml version=\"1.0\"?>\n<!DOCTYPE Quillet_SETTINGS [\n<!ENTITY a \"aaaaaaaaaa\">\n"
                                    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n"
                                    "<Quillet_SETTINGS EchoMix=\"0.9\" Preset=\"&c;\"/>");
    juce::MemoryBlock bombBlock;
    {
        juce::MemoryOutputStream out (bombBlock, false);
        // An XmlElement cannot carry a document type declaration, so the block is written by hand:
        // header word, byte length, text and a terminating zero.
        out.writeInt (0x21324356);
        out.writeInt ((int) bomb.getNumBytesAsUTF8());
        out << bomb;
        out.writeByte (0);
    }

    // Cut right after a complete attribute: JUCE's parser alone would take this for a whole element.
    const auto cutText = validText.upToFirstOccurrenceOf ("EchoTap30=\"0.0\"", true, false);
    juce::MemoryBlock cutBetweenAttributes;
    {
        juce::MemoryOutputStream out (cutBetweenAttributes, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) cutText.getNumBytesAsUTF8());
        out << cutText;
    }

    // JUCE's parser would step past the end of this text.
    juce::MemoryBlock brokenUtf8;
    {
        const char text[] = "<Quillet_SETTINGS EchoMix=\"0.9\"/>\n<\xf4";
        juce::MemoryOutputStream out (brokenUtf8, false);
        out.writeInt (0x21324356);
        // The stated length leaves out the zero terminator, but write still sends it.
        out.writeInt ((int) sizeof (text) - 1);
        out.write (text, sizeof (text));
    }

    // Both elements are well formed; their tags differ from Quillet_SETTINGS by more than case.
    const auto foreign = binaryBlock (*stateElement ({ { "EchoMix", "0.9" } }, "Other_SETTINGS"));
    const auto settingsFile = binaryBlock (*stateElement ({ { "EchoMix", "0.9" } }, "Quillet_GLOBAL_SETTINGS"));

    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases {
        { "empty", {} },
        { "random bytes", noise },
        { "raw XML without the binary header", rawXml },
        { "truncated block", truncated },
        { "header only", headerOnly },
        { "cut between two attributes", cutBetweenAttributes },
        { "broken UTF-8", brokenUtf8 },
        { "stated length zero", withStatedLength (valid, 0) },
        { "text beyond the size cap", oversized },
        { "entity expansion", bombBlock },
        { "foreign element name", foreign },
        { "settings element", settingsFile },
    };

    for (const auto& [what, block] : cases)
    {
        QuilletProcessor p;
        setParameter (p, "Echo Mix", 0.5f);
        setParameter (p, "DSPBypass", 0.0f);
        p.controlPage.store (1);
        p.setCurrentPresetName ("kept");
        p.setLockedParameterText ("Echo Tone");
        // The whole serialised element is compared, so a change to any attribute, the control page
        // included, would fail.
        const auto before = p.createStateXml()->toString();

        p.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (p.createStateXml()->toString(), before) << what;
        EXPECT_EQ (p.getCurrentPresetName(), "kept") << what;
        EXPECT_EQ (p.getLockedParameterText(), "Echo Tone") << what;
    }
}

TEST (StateBlock, statedLengthLongerThanTheBlockReadsWhatIsThere)
{
    // A block whose length field overstates the data is read up to its real end,
    // as JUCE's own reader does; a complete element inside still restores.
    auto xml = stateElement ({ { "EchoMix", "0.75" } });
    auto block = binaryBlock (*xml);
    // The stated length is set to 1,000,000, far past the real data.
    static_cast<juce::uint32*> (block.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 1000000);

    QuilletProcessor p;
    p.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (parameterValue (p, "Echo Mix"), 0.75f);
}

TEST (StateBlock, tagIsComparedIgnoringCase)
{
    for (auto* tag : { "Quillet_SETTINGS", "QUILLET_SETTINGS", "quillet_settings" })
    {
        QuilletProcessor p;
        const auto block = binaryBlock (*stateElement ({ { "EchoMix", "0.75" }, { "Preset", "x.qzp" } }, tag));
        p.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_FLOAT_EQ (parameterValue (p, "Echo Mix"), 0.75f) << tag;
        EXPECT_EQ (p.getCurrentPresetName(), "x.qzp") << tag;
    }
}

TEST (StateBlock, setStateFromXmlRefusesMissingAndForeignElements)
{
    QuilletProcessor p;
    const auto before = parameterValues (p);

    // A null element and a tag with a suffix both return false and leave every parameter as it
    // was.
    EXPECT_FALSE (p.setStateFromXml (nullptr, false));
    EXPECT_FALSE (p.setStateFromXml (stateElement ({ { "EchoMix", "0.9" } }, "Quillet_SETTINGS_OLD").get(), false));
    EXPECT_EQ (parameterValues (p), before);

    EXPECT_TRUE (p.setStateFromXml (stateElement ({ { "EchoMix", "0.9" } }).get(), false));
}

TEST (StateBlock, restoreLeavesProcessingSuspendedOnlyWhenItWas)
{
    QuilletProcessor p;
    const auto xml = stateElement ({});

    p.setStateFromXml (xml.get(), false);
    EXPECT_FALSE (p.isSuspended());

    // When processing was suspended by hand, the restore must not resume it.
    p.suspendProcessing (true);
    p.setStateFromXml (xml.get(), false);
    EXPECT_TRUE (p.isSuspended());
}

//==============================================================================
TEST (StateBlock, elementWithoutAttributesGivesTheOlderLayoutsSound)
{
    // An element with no attributes is read as the oldest layout; every parameter is first pushed
    // to 0 or 1, away from its current value, so one the restore left untouched would show.
    QuilletProcessor p;

    // Move everything away from where the empty element should put it.
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);

    p.controlPage.store (3);
    p.lfos[0].waveform.generate (quillet::square, 0);

    ASSERT_TRUE (p.setStateFromXml (stateElement ({}).get(), false));

    for (auto* prefix : { "LFO 1 ", "LFO 2 ", "LFO 3 " })
    {
        const juce::String lfo (prefix);
        auto* rate = dynamic_cast<vornel::VornelParameterFloat*> (parameterNamed (p, lfo + "Rate"));
        ASSERT_NE (rate, nullptr);
        EXPECT_NEAR (rate->getPlainValue(), 1.0f, 1e-4f) << prefix;
        EXPECT_EQ (parameterValue (p, lfo + "Sync"), 0.0f) << prefix;
        EXPECT_FLOAT_EQ (parameterValue (p, lfo + "Amount"), 0.5f) << prefix;
        EXPECT_EQ (parameterValue (p, lfo + "Destination"), 0.0f) << prefix;
        EXPECT_EQ (parameterValue (p, lfo + "Enabled"), 1.0f) << prefix;
    }

    // The older layout had all 64 taps active.
    EXPECT_EQ (p.getTapCount(), 64);
    EXPECT_EQ (parameterValue (p, "Echo Swing"), 0.0f);
    EXPECT_EQ (parameterValue (p, "Echo Ducking"), 0.0f);

    // Parameters every layout had take their defaults.
    EXPECT_NEAR (parameterValue (p, "Echo Time"), 0.39982f, 1e-4f);
    // Echo Sync defaults to on.
    EXPECT_EQ (parameterValue (p, "Echo Sync"), 1.0f);
    EXPECT_FLOAT_EQ (parameterValue (p, "Echo Mix"), 0.36f);
    EXPECT_FLOAT_EQ (parameterValue (p, "Echo Tap 1"), 0.772727251f);
    EXPECT_EQ (parameterValue (p, "Echo Tap 2"), 0.0f);
    EXPECT_EQ (parameterValue (p, "DSPBypass"), 1.0f);
    EXPECT_EQ (p.controlPage.load(), 0);

    const auto r = p.lfos[0].waveform.getRecord();
    EXPECT_EQ (r.waveform, quillet::sine);
    EXPECT_NEAR (r.points[32], std::sin (6.2831855f * 32.0f / 127.0f), 1e-6f);
}

TEST (StateBlock, legacyEchoTimeIsConvertedOnlyForFreeTimesWithoutTheMinimumMarker)
{
    // 0.25 in the older range (0.04 .. 4 s, centre 0.65 s) is 0.134 s after snapping to 1 ms.
    const auto oldSkew = std::log (0.5) / std::log ((0.65 - 0.04) / (4.0 - 0.04));
    // 0.25 taken through the older skew gives seconds in 0.04 .. 4, rounded to whole milliseconds;
    // the assert pins this at 0.134.
    const auto oldSeconds = std::round ((0.04 + 3.96 * std::pow (0.25, 1.0 / oldSkew)) * 1000.0) / 1000.0;
    ASSERT_NEAR (oldSeconds, 0.134, 1e-9);
    // The old seconds are expressed again in the current 1 ms .. 4 s range.
    const auto converted = currentEchoTimeNormalised (oldSeconds);
    ASSERT_NEAR (converted, 0.27325, 5e-5);

    struct Case { const char* what; std::initializer_list<std::pair<const char*, const char*>> attributes; double expected; };

    // Only a free time without EchoTimeMinimumMs is converted; a synced time or a current-layout
    // element keeps its value snapped to whole ms, a missing time takes the default, 1 stays at
    // the 4 s top, and 0 becomes 40 ms, the older range's bottom.
    const Case cases[] {
        { "older layout, free", { { "EchoTime", "0.25" }, { "EchoSync", "0" } }, converted },
        { "older layout, synced", { { "EchoTime", "0.25" }, { "EchoSync", "1" } }, snappedEchoTime (0.25) },
        { "older layout, sync absent (default on)", { { "EchoTime", "0.25" } }, snappedEchoTime (0.25) },
        { "current layout, free", { { "EchoTime", "0.25" }, { "EchoSync", "0" }, { "EchoTimeMinimumMs", "1" } }, snappedEchoTime (0.25) },
        { "older layout, free, no time", { { "EchoSync", "0" } }, 0.39982 },
        { "older layout, free, maximum", { { "EchoTime", "1" }, { "EchoSync", "0" } }, 1.0 },
        { "older layout, free, minimum is 40 ms", { { "EchoTime", "0" }, { "EchoSync", "0" } }, currentEchoTimeNormalised (0.04) },
    };

    for (const auto& c : cases)
    {
        QuilletProcessor p;
        auto xml = std::make_unique<juce::XmlElement> ("Quillet_SETTINGS");

        for (const auto& [name, value] : c.attributes)
            xml->setAttribute (name, value);

        ASSERT_TRUE (p.setStateFromXml (xml.get(), false));
        EXPECT_NEAR (parameterValue (p, "Echo Time"), c.expected, 2e-5) << c.what;
    }
}

// The stored value picks an index in a list of LfoDestinationCount items as roundToInt ((count -
// 1) * value), and that index carries over to the current list; for example 71 items and 0.1 give
// roundToInt (7.0) = 7.
TEST (StateBlock, shorterDestinationListsAreMappedByIndex)
{
    struct Case { const char* count; const char* value; int expectedIndex; };

    const Case cases[] {
        { "71", "1", 70 },      // the older list ended with the last tap
        { nullptr, "1", 70 },   // absent means the 71-item list
        { "300", "1", 71 },     // more than there are: taken as the current list
        { "72", "1", 71 },
        { "71", "0", 0 },
        { "71", "0.1", 7 },     // roundToInt (70 * 0.1)
        { "2", "1", 1 },
        { "1", "1", 1 },        // fewer than two: taken as two
        { "71", "5", 70 },      // clamped before mapping
    };

    for (const auto& c : cases)
    {
        QuilletProcessor p;
        auto xml = stateElement ({ { "LFO2Destination", c.value } });

        if (c.count != nullptr)
            xml->setAttribute ("LfoDestinationCount", c.count);

        ASSERT_TRUE (p.setStateFromXml (xml.get(), false));
        auto* destination = p.lfos[1].destination;
        EXPECT_EQ (destination->getIndex(), c.expectedIndex) << (c.count != nullptr ? c.count : "absent") << " / " << c.value;
    }

    QuilletProcessor p;
    p.setStateFromXml (stateElement ({ { "LFO1Destination", "1" }, { "LfoDestinationCount", "71" } }).get(), false);
    // Index 70 in the older 71-item list is the last tap, which the current list also names "Echo
    // Tap 64".
    EXPECT_EQ (p.lfos[0].destination->getText (p.lfos[0].destination->getValue(), 100), "Echo Tap 64");
}

TEST (StateBlock, valuesThatAreNotFiniteOrOutOfRangeAreMended)
{
    struct Case { const char* attribute; const char* text; const char* parameter; float expected; };

    // Values that are not finite, including 1e999, which overflows, fall back to the parameter's
    // default; finite values outside 0..1 are clamped.
    const Case cases[] {
        { "EchoMix", "nan", "Echo Mix", 0.36f },
        { "EchoMix", "inf", "Echo Mix", 0.36f },
        { "EchoMix", "-inf", "Echo Mix", 0.36f },
        { "EchoMix", "1e999", "Echo Mix", 0.36f },
        { "EchoMix", "2.5", "Echo Mix", 1.0f },
        { "EchoMix", "-3", "Echo Mix", 0.0f },
        { "EchoTapCount", "nan", "Echo Tap Count", 1.0f },
        { "EchoSwing", "inf", "Echo Swing", 0.0f },
        { "LFO1Amount", "nan", "LFO 1 Amount", 0.5f },
        { "LFO3Enabled", "-nan", "LFO 3 Enabled", 1.0f },
    };

    for (const auto& c : cases)
    {
        QuilletProcessor p;
        setParameter (p, c.parameter, 0.77f);

        ASSERT_TRUE (p.setStateFromXml (stateElement ({ { c.attribute, c.text } }).get(), false));
        EXPECT_NEAR (parameterValue (p, c.parameter), c.expected, 1e-6f) << c.attribute << "=" << c.text;
    }
}

TEST (StateBlock, controlPageIsClampedAndReadOnlyOutsidePresets)
{
    struct Case { const char* text; int expected; };
    // The page is clamped to 0..3: text that is not a number gives 0, an overflowing number ends
    // at 3 and the lowest int at 0.
    const Case cases[] { { "2", 2 }, { "7", 3 }, { "-2", 0 }, { "abc", 0 }, { "99999999999999999999", 3 }, { "-2147483648", 0 } };

    for (const auto& c : cases)
    {
        QuilletProcessor p;
        p.controlPage.store (1);
        p.setStateFromXml (stateElement ({ { "ControlPage", c.text } }).get(), false);
        EXPECT_EQ (p.controlPage.load(), c.expected) << c.text;
    }

    QuilletProcessor p;
    p.controlPage.store (1);
    // With the second argument true, ControlPage is ignored and the stored page stays 1.
    p.setStateFromXml (stateElement ({ { "ControlPage", "3" } }).get(), true);
    EXPECT_EQ (p.controlPage.load(), 1);
}

TEST (StateBlock, malformedWaveformsFallBackToASine)
{
    QuilletProcessor source;
    auto xml = source.createStateXml();
    // A wrong number of points and missing points both fall back to the sine, with the waveform
    // set to sine.
    xml->setAttribute ("Lfo1Points", "0.5,0.5,0.5"); // not 128 numbers
    xml->removeAttribute ("Lfo2Points");

    QuilletProcessor p;
    p.lfos[0].waveform.generate (quillet::square, 0);
    p.lfos[1].waveform.generate (quillet::square, 1);
    ASSERT_TRUE (p.setStateFromXml (xml.get(), false));

    for (int k : { 0, 1 })
    {
        const auto r = p.lfos[k].waveform.getRecord();
        EXPECT_EQ (r.waveform, quillet::sine) << "LFO " << k + 1;
        EXPECT_NEAR (r.points[96], std::sin (6.2831855f * 96.0f / 127.0f), 1e-6f) << "LFO " << k + 1;
    }
}
