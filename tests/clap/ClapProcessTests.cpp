// Audio through the CLAP module, compared sample for sample with the VST3 module of the same build.

#include "ClapTestSupport.h"
#include "tests/support/RoadComparison.h"

namespace quillet::claptest
{
namespace
{
    struct EchoCase
    {
        const char* label;
        int inputs, outputs;
        bool nonDefault;
    };

    class ClapEcho : public testing::TestWithParam<EchoCase> {};

    double energyAfter (const juce::AudioBuffer<float>& b, int from)
    {
        double sum = 0.0;

        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = from; i < b.getNumSamples(); ++i)
                sum += (double) b.getSample (ch, i) * b.getSample (ch, i);

        return sum;
    }
}

TEST_P (ClapEcho, ImpulseGivesTheVst3ModulesEchoSampleForSample)
{
    const auto& c = GetParam();
    constexpr double rate = 44100.0;
    constexpr int block = 512;
    const int length = (int) (rate * 1.6);

    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    auto vst3 = loadVst3();
    ASSERT_NE (vst3, nullptr);

    if (c.nonDefault)
    {
        applyToClap (clap, nonDefaultSettings());
        applyToVst3 (*vst3, nonDefaultSettings());
    }

    ASSERT_TRUE (clap.activate (rate, block, c.inputs, c.outputs));
    ASSERT_TRUE (vst3->prepare (rate, block, c.inputs, c.outputs));

    // The harness's transport: 120 beats per minute, stopped.
    vst3->setTransport ({ 120.0, false, true, true });

    const auto input = quillet::host::makeImpulse (c.inputs, length);
    const auto fromClap = clap.render (input);
    const auto fromVst3 = vst3->render (input);

    ASSERT_EQ (fromClap.getNumChannels(), c.outputs);
    ASSERT_EQ (fromVst3.getNumChannels(), c.outputs);

    // The layers hand the engine buffers of their own channel counts, which may take other
    // roads through it: the same echo to within their tolerance.
    echoroads::expectClose (fromClap, fromVst3, "CLAP against VST3");

    // An echo, not the dry signal passed through: there is sound well after the impulse.
    EXPECT_GT (energyAfter (fromClap, (int) (rate * 0.05)), 1.0e-4);
}

INSTANTIATE_TEST_SUITE_P (Layouts, ClapEcho, testing::Values (
    EchoCase { "MonoDefault", 1, 1, false },
    EchoCase { "MonoToStereoDefault", 1, 2, false },
    EchoCase { "StereoDefault", 2, 2, false },
    EchoCase { "MonoSettings", 1, 1, true },
    EchoCase { "MonoToStereoSettings", 1, 2, true },
    EchoCase { "StereoSettings", 2, 2, true }),
    [] (const testing::TestParamInfo<EchoCase>& info) { return std::string (info.param.label); });

TEST (ClapProcess, ParameterEventsInABlockAreApplied)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    ASSERT_TRUE (clap.activate (48000.0, 256, 2, 2));

    const auto mix = clap.idOf ("Echo Mix");
    const auto sync = clap.idOf ("Echo Sync");
    const auto destination = clap.idOf ("LFO 3 Destination");

    InputEvents events;
    events.addParamValue (mix, 0.25, 0);
    events.addParamValue (sync, 0.0, 10);
    events.addParamValue (destination, 5.0, 20);

    juce::AudioBuffer<float> in (2, 256), out (2, 256);
    in.clear();
    EXPECT_EQ (clap.process (in, out, 0, 256, &events), CLAP_PROCESS_CONTINUE);

    EXPECT_DOUBLE_EQ (clap.getValue (mix), 0.25);
    EXPECT_DOUBLE_EQ (clap.getValue (sync), 0.0);
    EXPECT_DOUBLE_EQ (clap.getValue (destination), 5.0);

    // Values beyond the range are held at its ends.
    InputEvents beyond;
    beyond.addParamValue (mix, 7.0);
    beyond.addParamValue (destination, -3.0);
    clap.process (in, out, 0, 256, &beyond);
    EXPECT_DOUBLE_EQ (clap.getValue (mix), 1.0);
    EXPECT_DOUBLE_EQ (clap.getValue (destination), 0.0);
}

TEST (ClapProcess, BadEventsChangeNothing)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    ASSERT_TRUE (clap.activate (44100.0, 128, 2, 2));

    std::vector<double> before;
    for (const auto& p : clap.listParams())
        before.push_back (clap.getValue (p.id));

    const auto mix = clap.idOf ("Echo Mix");

    clap_id unknown = 777;
    while (clap.getValue (unknown) >= 0.0)
        ++unknown;

    InputEvents events;
    events.addParamValue (unknown, 0.5);                   // an id the plug-in never listed
    events.addParamValue (mix, std::nan (""));             // not a number
    events.addParamValue (mix, 0.9, 0, 42);                // another event space

    clap_event_param_value_t shortEvent {};
    shortEvent.header.size = 20;                           // claims to be shorter than a value event
    shortEvent.header.type = CLAP_EVENT_PARAM_VALUE;
    shortEvent.param_id = mix;
    shortEvent.value = 0.1;
    events.addRaw (shortEvent.header);

    clap_event_param_value_t modulation = shortEvent;      // modulation: the parameters are not modulatable
    modulation.header.size = sizeof (modulation);
    modulation.header.type = CLAP_EVENT_PARAM_MOD;
    events.addRaw (modulation.header);

    clap_event_header_t note {};                           // a note event, which an effect ignores
    note.size = sizeof (note);
    note.type = 0;
    events.addRaw (note);

    juce::AudioBuffer<float> in (2, 128), out (2, 128);
    in.clear();
    EXPECT_EQ (clap.process (in, out, 0, 128, &events), CLAP_PROCESS_CONTINUE);
    clap.flushValues (events);

    std::vector<double> after;
    for (const auto& p : clap.listParams())
        after.push_back (clap.getValue (p.id));

    EXPECT_EQ (before, after);
}

TEST (ClapProcess, FlushWhileInactiveSetsParameters)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());

    const auto mix = clap.idOf ("Echo Mix");
    InputEvents events;
    events.addParamValue (mix, 0.375);
    clap.flushValues (events);
    EXPECT_DOUBLE_EQ (clap.getValue (mix), 0.375);
}

TEST (ClapProcess, RefusesToProcessWhenInactiveAndServesLongBlocks)
{
    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());

    clap_process_t empty {};
    EXPECT_EQ (clap.plugin->process (clap.plugin, &empty), CLAP_PROCESS_ERROR);

    // A block longer than the activated size still comes out whole and equal to short blocks.
    ASSERT_TRUE (clap.activate (44100.0, 64, 2, 2));
    const auto input = quillet::host::makeNoise (2, 512, 0.5f, 7);
    juce::AudioBuffer<float> longOut (2, 512);
    clap.process (input, longOut, 0, 512);

    ClapTestHost reference (builtModule());
    ASSERT_TRUE (reference.create());
    ASSERT_TRUE (reference.activate (44100.0, 64, 2, 2));
    const auto shortOut = reference.render (input);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (longOut.getSample (ch, i), shortOut.getSample (ch, i)) << ch << ", " << i;
}
} // namespace quillet::claptest

namespace quillet::claptest
{
TEST (ClapProcess, TheHostsTempoSetsTheSyncedEchoTime)
{
    // The default echo follows the tempo as a quarter note: 0.6 s at 100 beats per minute.
    constexpr double rate = 44100.0;
    const int length = (int) (rate * 0.8);
    const int firstEcho = (int) std::lround (0.6 * rate);

    ClapTestHost clap (builtModule());
    ASSERT_TRUE (clap.create());
    ASSERT_TRUE (clap.activate (rate, 512, 1, 1));
    clap.transport.tempo = 100.0;
    clap.transport.flags |= CLAP_TRANSPORT_IS_PLAYING;

    auto vst3 = loadVst3();
    ASSERT_NE (vst3, nullptr);
    ASSERT_TRUE (vst3->prepare (rate, 512, 1, 1));
    vst3->setTransport ({ 100.0, true, true, true });

    const auto input = quillet::host::makeImpulse (1, length);
    const auto fromClap = clap.render (input);
    const auto fromVst3 = vst3->render (input);

    for (int i = 0; i < length; ++i)
        ASSERT_EQ (fromClap.getSample (0, i), fromVst3.getSample (0, i)) << i;

    // Silence between the dry impulse and the first tap, then the tap.
    EXPECT_EQ (fromClap.getMagnitude (0, 1, firstEcho - 2), 0.0f);
    EXPECT_GT (std::abs (fromClap.getSample (0, firstEcho)), 0.1f);
}
} // namespace quillet::claptest
