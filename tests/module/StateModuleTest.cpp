// The built VST3 module's state, saved and restored the way a host does it.

#include <gtest/gtest.h>

#include "HostStateBlocks.h"
#include "support/ModuleFixture.h"

#include "PluginHost.h"
#include "TestSignals.h"

using quillet::host::PluginHost;
using namespace quillet::test;

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;
    // 250 ms at 44.1 kHz is 0.25 × 44100 = 11025 frames.
    constexpr int echoDelayFrames = 11025; // 250 ms


    /** A free 250 ms echo with only the first tap sounding. */
    void setUpSingleEcho (PluginHost& host)
    {
        host.setParameter ("Echo Sync", 0.0f);
        host.setParameterText ("Echo Time", "250 ms");
        host.setParameter ("Echo Mix", 1.0f);

        // Taps 2 to 64 are silenced; tap 1 keeps whatever level the instance already has.
        for (int t = 2; t <= 64; ++t)
            host.setParameter ("Echo Tap " + juce::String (t), 0.0f);
    }


    // Keeps the stored order, so tests can check each attribute's position by index.
    juce::StringArray attributeNames (const juce::XmlElement& xml)
    {
        juce::StringArray names;

        for (int i = 0; i < xml.getNumAttributes(); ++i)
            names.add (xml.getAttributeName (i));

        return names;
    }

    /** Feeds an impulse, lets the host restore a state 2 blocks later, and returns the
        loudest output sample around where the echo of the impulse falls. */
    float echoPeakAfterRestore (PluginHost& host, const juce::MemoryBlock* state)
    {
        // Two blocks run before any restore, the impulse block and then one silent block, so a
        // restore takes effect from frame 2 × 512 = 1024.
        auto block = quillet::host::makeImpulse (2, blockSize);
        host.processBlock (block);

        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        host.processBlock (silence);

        if (state != nullptr)
            host.setState (*state);

        float peak = 0.0f;

        // Blocks start at frames 1024, 1536 and so on up to 12800, the last start below 11025 +
        // 2048 = 13073. The peak counts only frames within 256 of 11025, which is 10770 through
        // 11280, and these fall in the blocks starting at 10752 and 11264.
        for (int start = 2 * blockSize; start < echoDelayFrames + 4 * blockSize; start += blockSize)
        {
            silence.clear();
            host.processBlock (silence);

            for (int i = 0; i < blockSize; ++i)
                if (std::abs (start + i - echoDelayFrames) < 256)
                    for (int ch = 0; ch < 2; ++ch)
                        peak = std::max (peak, std::abs (silence.getSample (ch, i)));
        }

        return peak;
    }
}

//==============================================================================
TEST (StateModule, freshStateCarriesEveryAttributeInOrderWithTheMarkers)
{
    auto host = loadModule();
    ASSERT_NE (host, nullptr);

    const auto xml = stateElement (host->getState());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Quillet_SETTINGS");

    const auto names = attributeNames (*xml);
    // 173 attributes: the parameters at 0 to 154, the twelve waveform attributes at 155 to 166,
    // then the six tail names.
    ASSERT_EQ (names.size(), 155 + 12 + 4 + 2);
    EXPECT_EQ (names[0], "EchoTime");
    EXPECT_EQ (names[5], "EchoTap1");
    EXPECT_EQ (names[69], "EchoTap1PanFlip");
    EXPECT_EQ (names[136], "DSPBypass");
    EXPECT_EQ (names[154], "LFO3Enabled");
    EXPECT_EQ (names[155], "Lfo1Points");
    EXPECT_EQ (names[166], "Lfo3Waveform");

    const juce::StringArray tail { "ControlPage", "LfoDestinationCount", "EchoTimeMinimumMs", "Version", "Preset", "ParameterLock" };

    // The tail names must follow directly, at indices 167 to 172.
    for (int i = 0; i < tail.size(); ++i)
        EXPECT_EQ (names[167 + i], tail[i]);

    EXPECT_EQ (xml->getStringAttribute ("LfoDestinationCount"), "72");
    EXPECT_EQ (xml->getStringAttribute ("EchoTimeMinimumMs"), "1");
    EXPECT_EQ (xml->getStringAttribute ("Version"), "1.0.0");
    EXPECT_EQ (xml->getStringAttribute ("Preset"), "(Init)");
    EXPECT_EQ (xml->getStringAttribute ("ParameterLock"), "");
}

TEST (StateModule, roundTripThroughASecondInstanceKeepsEverything)
{
    auto a = loadModule();
    ASSERT_NE (a, nullptr);

    a->setParameter ("Echo Tap 33", 0.625f);
    a->setParameter ("Echo Tap 9 Pan Flip", 1.0f);
    a->setParameter ("LFO 2 Destination", 1.0f);
    a->setParameter ("DSPBypass", 0.0f);

    // Waveforms, the page, the preset and the lock list reach a host only through the state.
    auto edited = stateElement (a->getState());
    ASSERT_NE (edited, nullptr);

    juce::StringArray points;

    // Eight values from -0.5 up to 0.375 in steps of 0.125, repeated sixteen times over the 128
    // points.
    for (int i = 0; i < 128; ++i)
        points.add (juce::String ((i % 8) / 8.0 - 0.5, 9)); // exact in single precision

    edited->setAttribute ("Lfo2Points", points.joinIntoString (","));
    edited->setAttribute ("Lfo2LoopStart", 12);
    edited->setAttribute ("Lfo2LoopEnd", 99);
    edited->setAttribute ("Lfo2Waveform", -1);
    edited->setAttribute ("ControlPage", 2);
    edited->setAttribute ("Preset", "/presets/User/Wide.qzp");
    edited->setAttribute ("ParameterLock", "Echo Mix|LFO 1 Rate");
    a->setState (hostStateWithElement (*edited));

    const auto saved = a->getState();
    const auto fromA = stateElement (saved);
    ASSERT_NE (fromA, nullptr);
    // With false, isEquivalentTo also requires the attributes in the same order, so the restore
    // must keep the layout as well as the values.
    EXPECT_TRUE (fromA->isEquivalentTo (edited.get(), false));

    auto b = loadModule();
    ASSERT_NE (b, nullptr);
    b->setState (saved);

    // The second instance, given only the saved bytes, must report every host-visible parameter
    // exactly as the first does.
    EXPECT_EQ (parameterValues (*b), parameterValues (*a));

    const auto fromB = stateElement (b->getState());
    ASSERT_NE (fromB, nullptr);
    EXPECT_TRUE (fromB->isEquivalentTo (fromA.get(), false));
    EXPECT_EQ (fromB->getStringAttribute ("Lfo2Points"), points.joinIntoString (","));
    EXPECT_EQ (fromB->getStringAttribute ("ParameterLock"), "Echo Mix|LFO 1 Rate");
    EXPECT_EQ (fromB->getStringAttribute ("Preset"), "/presets/User/Wide.qzp");
    EXPECT_EQ (fromB->getIntAttribute ("ControlPage"), 2);
}

//==============================================================================
TEST (StateModule, blocksThatAreNotOursChangeNothingAndTheEchoKeepsRunning)
{
    juce::Random random (11);
    juce::MemoryBlock noise (2048);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    // A whole state of this product that would change the sound, cut short.
    juce::MemoryBlock truncated;
    {
        auto source = loadModule();
        ASSERT_NE (source, nullptr);
        auto full = stateElement (source->getState());
        ASSERT_NE (full, nullptr);
        full->setAttribute ("EchoMix", 0.1);
        full->setAttribute ("EchoTime", 0.9);
        juce::AudioProcessor::copyXmlToBinary (*full, truncated);
        // Integer division keeps the first three fifths, so 1000 bytes become 600, cutting the XML
        // off mid-text.
        truncated.setSize (truncated.getSize() * 3 / 5);
    }

    // Carries the right tag and attribute names but lacks the binary header that copyXmlToBinary
    // writes.
    const auto rawXml = juce::String ("<Quillet_SETTINGS EchoMix=\"0.1\" EchoTime=\"0.9\"/>");
    juce::XmlElement foreign ("Other_SETTINGS");
    foreign.setAttribute ("EchoMix", 0.1);

    struct Case { const char* what; juce::MemoryBlock data; };

    std::vector<Case> cases {
        { "random bytes", noise },
        { "raw XML without the binary header", juce::MemoryBlock (rawXml.toRawUTF8(), rawXml.getNumBytesAsUTF8()) },
        { "truncated block", truncated },
    };

    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (foreign, block);
        cases.push_back ({ "foreign element name", block });
    }

    for (auto& c : cases)
    {
        // Each case gets a fresh instance, so one refused block cannot affect the next case.
        auto host = loadModule();
        ASSERT_NE (host, nullptr);
        ASSERT_TRUE (host->prepare (sampleRate, blockSize));
        setUpSingleEcho (*host);

        const auto before = parameterValues (*host);
        const auto bad = hostStateWithComponentData (c.data);

        // An echo peak above 0.1 shows the refused block left the delay memory alone, and the
        // unchanged values show no parameter moved either.
        EXPECT_GT (echoPeakAfterRestore (*host, &bad), 0.1f) << c.what;
        EXPECT_EQ (parameterValues (*host), before) << c.what;
    }
}

TEST (StateModule, validRestoreEmptiesTheDelayMemory)
{
    auto host = loadModule();
    ASSERT_NE (host, nullptr);
    ASSERT_TRUE (host->prepare (sampleRate, blockSize));
    setUpSingleEcho (*host);

    // Without a restore the impulse comes back a quarter second later.
    EXPECT_GT (echoPeakAfterRestore (*host, nullptr), 0.1f);

    // Saved after the first impulse has already echoed; restoring even this unchanged state must
    // empty the delay memory, so the second impulse's echo stays below 1e-6.
    const auto state = host->getState();
    EXPECT_LT (echoPeakAfterRestore (*host, &state), 1e-6f);
}

//==============================================================================
TEST (StateModule, olderLayoutsConvertAsTheirFormulasGive)
{
    auto host = loadModule();
    ASSERT_NE (host, nullptr);

    juce::XmlElement old ("Quillet_SETTINGS");
    old.setAttribute ("EchoTime", 0.25);
    old.setAttribute ("EchoSync", 0.0);
    // An unreadable mix value; the test expects the mix to come back as 0.36.
    old.setAttribute ("EchoMix", "nan");
    old.setAttribute ("LFO1Destination", 1.0);
    old.setAttribute ("LFO2Destination", 1.0);
    host->setState (hostStateWithElement (old));

    // 0.25 of 40 ms .. 4 s is 134 ms; 134 ms of 1 ms .. 4 s is 0.27325.
    EXPECT_NEAR (host->getParameter ("Echo Time"), 0.27325f, 1e-4f);
    EXPECT_EQ (host->getParameterText ("Echo Time"), "134 ms");
    EXPECT_NEAR (host->getParameter ("Echo Mix"), 0.36f, 1e-6f);
    // In a state without LfoDestinationCount, a destination of 1.0 is expected to read as Echo Tap
    // 64.
    EXPECT_EQ (host->getParameterText ("LFO 1 Destination"), "Echo Tap 64");
    EXPECT_EQ (host->getParameterText ("Echo Tap Count"), "64");
    // Attributes missing from the old state take these values: rate 0.5 and amount 0%.
    EXPECT_NEAR (host->getParameter ("LFO 3 Rate"), 0.5f, 1e-6f); // 1 Hz
    EXPECT_EQ (host->getParameterText ("LFO 3 Amount"), "0%");

    // Once the count and the 1 ms minimum are stated, destination 1.0 reads as End Point, and
    // EchoTime 0.25 stays within 5e-4 of its stored value.
    old.setAttribute ("LfoDestinationCount", 300);
    old.setAttribute ("EchoTimeMinimumMs", 1);
    host->setState (hostStateWithElement (old));
    EXPECT_EQ (host->getParameterText ("LFO 2 Destination"), "End Point");
    EXPECT_NEAR (host->getParameter ("Echo Time"), 0.25f, 5e-4f);
}
