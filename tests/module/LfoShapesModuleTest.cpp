// A square or constant LFO waveform, restored with a song's state, moves its destination
// in the built module audibly and on time.

#include "HostStateBlocks.h"
#include "LfoModuleSupport.h"

using namespace quillet::test::lfo;

namespace
{
    /** Replaces LFO n's waveform through a restored state, as a saved song would. */
    void setWaveform (PluginHost& host, int lfo, const std::vector<float>& points)
    {
        auto xml = quillet::test::stateElement (host.getState());
        ASSERT_NE (xml, nullptr);

        juce::StringArray texts;
        for (auto p : points)
            texts.add (juce::String (p, 9));

        const auto prefix = "Lfo" + juce::String (lfo);
        xml->setAttribute (prefix + "Points", texts.joinIntoString (","));
        xml->setAttribute (prefix + "LoopStart", 0);
        xml->setAttribute (prefix + "LoopEnd", 127);
        xml->setAttribute (prefix + "Waveform", -1);

        juce::MemoryBlock data;
        juce::AudioProcessor::copyXmlToBinary (*xml, data);
        host.setState (quillet::test::hostStateWithComponentData (data));
    }

    std::vector<float> squarePoints()
    {
        std::vector<float> p (128);
        for (int i = 0; i < 128; ++i)
            p[(size_t) i] = (float) i / 127.0f < 0.5f ? 1.0f : -1.0f;
        return p;
    }
}

//==============================================================================
namespace
{
    struct GateCase
    {
        const char* what;
        double period;          // seconds per LFO cycle
        std::function<void (PluginHost&)> rate;
    };
}

TEST (LfoShapesModule, squareLfoOnEchoMixGatesDryAndWetWithTheRatesPeriod)
{
    const GateCase cases[] = {
        { "1 Hz free", 1.0, [] (PluginHost& h) { h.setParameterText ("LFO 1 Rate", "1"); } },
        { "1/4 synced at 120 BPM", 0.5,
          [] (PluginHost& h) { h.setParameter ("LFO 1 Sync", 1.0f); h.setParameter ("LFO 1 Rate", 8.0f / 20.0f); } },
    };

    for (const auto& c : cases)
    {
        auto host = loadPrepared();
        ASSERT_NE (host, nullptr);
        setWaveform (*host, 1, squarePoints());
        singleTap (*host);
        host->setParameter ("Echo Sync", 0.0f);
        host->setParameterText ("Echo Time", "125 ms");
        host->setParameter ("LFO 1 Destination", destinationValue (2));
        host->setParameter ("LFO 1 Amount", 1.0f);   // +1: mix 0.36 goes to 1, then to 0
        c.rate (*host);

        // In each cycle: an impulse in the first half (mix 1: no dry, full wet) and one in
        // the second half (mix 0: dry only). Their echoes fall 125 ms later, in the same half.
        const auto P = c.period;
        const auto input = impulsesAt ({ 0.1 * P, 0.6 * P, 1.1 * P, 1.6 * P }, 2.0 * P);
        const auto out = host->render (input);

        for (const auto cycle : { 0.0, P })
        {
            const auto wetStart = cycle + 0.1 * P + 0.125, dryStart = cycle + 0.6 * P;
            EXPECT_NEAR (at (out, cycle + 0.1 * P), 0.0f, 1.0e-4f) << c.what << ": dry gated at mix 1";
            EXPECT_GT (energy (out, wetStart - 0.002, wetStart + 0.01), 0.5f) << c.what << ": echo at mix 1";
            EXPECT_NEAR (at (out, dryStart), 1.0f, 1.0e-4f) << c.what << ": dry at mix 0";
            EXPECT_LT (energy (out, dryStart + 0.123, dryStart + 0.135), 1.0e-4f) << c.what << ": no echo at mix 0";
        }
    }
}

TEST (LfoShapesModule, squareLfoSwitchesTheMixOnTime)
{
    // A steady input: the output is the dry part only (no taps), 0 at mix 1 and the input at mix 0.
    auto host = loadPrepared();
    ASSERT_NE (host, nullptr);
    setWaveform (*host, 1, squarePoints());
    for (int t = 1; t <= 64; ++t)
        host->setParameter ("Echo Tap " + juce::String (t), 0.0f);
    host->setParameter ("LFO 1 Destination", destinationValue (2));
    host->setParameter ("LFO 1 Amount", 1.0f);
    host->setParameter ("LFO 1 Sync", 1.0f);
    host->setParameter ("LFO 1 Rate", 8.0f / 20.0f);   // 2 Hz at 120 BPM

    juce::AudioBuffer<float> dc (2, (int) (1.5 * sampleRate));
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (dc.getWritePointer (ch), 0.5f, dc.getNumSamples());

    const auto out = host->render (dc);

    // The square flips at half a cycle and at the cycle's end. The mix ramps over 20 ms and
    // the dry gain is min (2 (1 - mix), 1), so the output passes 0.25 (mix 0.75) about 5 ms
    // after a flip to mix 0 and 15 ms after a flip back to mix 1.
    std::vector<double> crossings;
    for (int i = 1; i < out.getNumSamples(); ++i)
        if ((out.getSample (0, i - 1) < 0.25f) != (out.getSample (0, i) < 0.25f))
            crossings.push_back (i / sampleRate);

    const std::vector<double> flips = { 0.25, 0.5, 0.75, 1.0, 1.25 };
    ASSERT_EQ (crossings.size(), flips.size());

    for (size_t i = 0; i < flips.size(); ++i)
        EXPECT_NEAR (crossings[i], flips[i] + (i % 2 == 0 ? 0.005 : 0.015), 0.002) << "crossing " << i;

    EXPECT_NEAR (at (out, 0.1), 0.0f, 1.0e-6f);
    EXPECT_NEAR (at (out, 0.4), 0.5f, 1.0e-6f);
}

TEST (LfoShapesModule, constantLfoOnEchoTimeMovesTheFirstEcho)
{
    // Synced "1/4" (normalised 0.4) is 0.5 s at 120 BPM; an offset of +0.1 selects "1/4T"
    // (2/3 beat, 1/3 s) and -0.1 selects "1/4D" (1.5 beats, 0.75 s).
    struct Case { float amount; double expectedSeconds; };
    const Case cases[] = { { 0.5f, 0.5 }, { 0.55f, 1.0 / 3.0 }, { 0.45f, 0.75 } };

    for (const auto& c : cases)
    {
        auto host = loadPrepared();
        ASSERT_NE (host, nullptr);
        setWaveform (*host, 2, std::vector<float> (128, 1.0f));
        singleTap (*host);
        host->setParameter ("Echo Mix", 1.0f);
        host->setParameter ("LFO 2 Destination", destinationValue (0));
        host->setParameter ("LFO 2 Amount", c.amount);

        const auto out = host->render (impulsesAt ({ 0.0 }, 1.0));

        int loudest = 0;
        for (int i = 1; i < out.getNumSamples(); ++i)
            if (std::abs (out.getSample (0, i)) > std::abs (out.getSample (0, loudest)))
                loudest = i;

        EXPECT_NEAR (loudest, c.expectedSeconds * sampleRate, 2.0) << "amount " << c.amount;
        EXPECT_GT (std::abs (out.getSample (0, loudest)), 0.3f);
    }
}
