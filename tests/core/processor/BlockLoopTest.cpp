// The block routine on a processor built directly: when the engine runs, on which
// sub-blocks, with which modulation, and what the window is shown.

#include <gtest/gtest.h>

#include "params/LfoDestinations.h"
#include "params/NoteValues.h"
#include "processor/QuilletProcessor.h"

#include <cstring>

namespace
{
    using D = quillet::LfoDestinations;

    /** Records every engine call the block routine makes. */
    class CountingProcessor : public QuilletProcessor
    {
    public:
        struct Call { int start, length; quillet::EngineParameters snapshot; bool levelsAsBefore; };
        std::vector<Call> calls;

    protected:
        void processEngine (juce::AudioBuffer<float>& buffer, int start, const EchoEngine::SubBlock* blocks, int count) override
        {
            for (int k = 0, pos = start; k < count; pos += blocks[k].length, ++k)
                calls.push_back ({ pos, blocks[k].length, blocks[k].snapshot, blocks[k].levelsAsBefore });

            QuilletProcessor::processEngine (buffer, start, blocks, count);
        }
    };

    struct BlockLoop : public ::testing::Test
    {
        static constexpr double rate = 48000.0;
        CountingProcessor p;
        juce::MidiBuffer midi;

        void SetUp() override
        {
            for (auto& lfo : p.lfos)
                lfo.amount->setValueNotifyingHost (0.5f);

            p.prepareToPlay (rate, 512);
        }

        void run (int numSamples)
        {
            juce::AudioBuffer<float> buffer (2, numSamples);
            buffer.clear();
            p.processBlock (buffer, midi);
        }

        void aim (int k, int destination, float amount)
        {
            p.lfos[k].destination->setValueNotifyingHost ((float) destination / 71.0f);
            p.lfos[k].amount->setValueNotifyingHost (amount);
        }

        std::vector<std::pair<int, int>> takeCalls()
        {
            std::vector<std::pair<int, int>> spans;
            for (auto& c : p.calls)
                spans.emplace_back (c.start, c.length);
            p.calls.clear();
            return spans;
        }

        /** A naive LFO: the sine table looked up by linear interpolation. */
        static float sineAt (double phase)
        {
            const auto x = 127.0 * (phase - std::floor (phase));
            const auto i = (int) x;
            const auto a = std::sin (6.2831855f * (float) i / 127.0f);
            const auto b = std::sin (6.2831855f * (float) juce::jmin (i + 1, 127) / 127.0f);
            return a + (b - a) * (float) (x - i);
        }
    };

    using Spans = std::vector<std::pair<int, int>>;
}

TEST_F (BlockLoop, withoutModulationTheEngineRunsOncePerBlockAndTheLfosStillMove)
{
    run (300);
    EXPECT_EQ (takeCalls(), (Spans { { 0, 300 } }));
    const auto phase1 = p.lfos[0].displayPhase.load();

    p.lfos[1].enabled->setValueNotifyingHost (0.0f);
    p.lfos[1].amount->setValueNotifyingHost (1.0f);   // switched off: still no modulation
    run (300);
    EXPECT_EQ (takeCalls(), (Spans { { 0, 300 } }));

    // 1 Hz: 300 samples at 48 kHz are 0.00625 of a cycle.
    EXPECT_NEAR (phase1, 300.0 / rate, 1.0e-6);
    EXPECT_NEAR (p.lfos[0].displayPhase.load(), 600.0 / rate, 1.0e-6);
}

TEST_F (BlockLoop, modulationSplitsTheBlockOnTheLfoGridAcrossHostBlocks)
{
    aim (0, D::echoMix, 1.0f);

    run (20);
    EXPECT_EQ (takeCalls(), (Spans { { 0, 8 }, { 8, 8 }, { 16, 4 } }));
    run (20);
    EXPECT_EQ (takeCalls(), (Spans { { 0, 4 }, { 4, 8 }, { 12, 8 } }));
    run (3);
    EXPECT_EQ (takeCalls(), (Spans { { 0, 3 } }));
    run (6);
    EXPECT_EQ (takeCalls(), (Spans { { 0, 5 }, { 5, 1 } }));

    // A reset puts the grid back to the start.
    p.reset();
    run (10);
    EXPECT_EQ (takeCalls(), (Spans { { 0, 8 }, { 8, 2 } }));
}

TEST_F (BlockLoop, eachSubBlockCarriesTheLfoValueAtItsSegmentStart)
{
    aim (0, D::echoMix, 1.0f);   // amount +1, sine at 1 Hz on a mix of 0.36

    const int blockSize = 512;
    float lowest = 1.0f, highest = 0.0f;
    juce::int64 sample = 0;

    for (int block = 0; block < 100; ++block)   // just over one cycle
    {
        run (blockSize);

        for (const auto& c : p.calls)
        {
            const auto segmentStart = sample + c.start;
            ASSERT_EQ (segmentStart % 8, 0) << "sub-blocks start on the 8-sample grid here";
            const auto expected = juce::jlimit (0.0f, 1.0f, 0.36f + sineAt ((double) segmentStart / rate));
            ASSERT_NEAR (c.snapshot.mix, expected, 2.0e-5f) << "at sample " << segmentStart;
            lowest = juce::jmin (lowest, c.snapshot.mix);
            highest = juce::jmax (highest, c.snapshot.mix);
        }

        p.calls.clear();
        sample += blockSize;
    }

    EXPECT_EQ (lowest, 0.0f);
    EXPECT_EQ (highest, 1.0f);
}

TEST_F (BlockLoop, subBlocksSayTheirLevelsAreThePreviousOnesOnlyWhenNoLfoMovesThem)
{
    // Destination, and whether the later sub-blocks of a block may say so.
    const std::pair<int, bool> cases[] { { D::echoTime, true }, { D::echoTone, true }, { D::echoSwing, true },
                                         { D::firstTap, false }, { D::firstTap + 63, false }, { D::taps, false },
                                         { D::endPoint, false } };

    for (const auto& [destination, asBefore] : cases)
    {
        aim (0, destination, 0.9f);
        p.lfos[0].rate->setValueNotifyingHost (1.0f);
        run (512);
        p.calls.clear();
        run (512);

        ASSERT_GT (p.calls.size(), 8u) << destination;
        EXPECT_FALSE (p.calls[0].levelsAsBefore) << destination;

        for (size_t k = 1; k < p.calls.size(); ++k)
        {
            const auto& c = p.calls[k];
            EXPECT_EQ (c.levelsAsBefore, asBefore) << destination << " sub-block " << k;

            // The flag never claims what is not so.
            if (c.levelsAsBefore)
            {
                const auto& before = p.calls[k - 1].snapshot;
                EXPECT_EQ (c.snapshot.tapCount, before.tapCount);
                EXPECT_EQ (std::memcmp (c.snapshot.tapLevels, before.tapLevels, sizeof (before.tapLevels)), 0) << k;
            }
        }
    }
}

TEST_F (BlockLoop, syncedRateFollowsTheTempoAndNoteValue)
{
    p.lfos[0].sync->setValueNotifyingHost (1.0f);
    p.lfos[0].rate->setValueNotifyingHost (8.0f / 20.0f);   // "1/4": 2 Hz at 120 BPM
    aim (0, D::echoTone, 1.0f);

    run (6000);   // 0.125 s = a quarter cycle
    EXPECT_NEAR (p.lfos[0].displayPhase.load(), 0.25, 1.0e-6);
    EXPECT_NEAR (p.lfos[0].displayValue.load(), sineAt (0.25), 1.0e-4);
    EXPECT_NEAR (p.lfos[0].displayOutput.load(), sineAt (0.25), 1.0e-4);

    // Negative amount inverts the output, not the value.
    aim (0, D::echoTone, 0.0f);
    run (6000);
    EXPECT_NEAR (p.lfos[0].displayValue.load(), sineAt (0.5), 1.0e-3);
    EXPECT_NEAR (p.lfos[0].displayOutput.load(), -p.lfos[0].displayValue.load(), 1.0e-6);
}

TEST_F (BlockLoop, displayPhaseSpansTheLoopAndResetClearsTheDisplays)
{
    p.lfos[2].waveform.setLoopPoints (32, 96);
    run (12000);   // a quarter cycle at 1 Hz
    EXPECT_NEAR (p.lfos[2].displayPhase.load(), (64.0 * 0.25 + 32.0) / 127.0, 1.0e-6);

    p.reset();
    EXPECT_EQ (p.lfos[2].displayPhase.load(), -1.0f);
    EXPECT_EQ (p.lfos[2].displayValue.load(), 0.0f);
    EXPECT_EQ (p.lfos[2].displayOutput.load(), 0.0f);
}

TEST_F (BlockLoop, aWaveformEditReachesTheAudioAtTheNextBlock)
{
    aim (0, D::echoMix, 1.0f);
    run (64);
    p.calls.clear();

    LfoWaveform::Record flat;
    std::fill (std::begin (flat.points), std::end (flat.points), -0.25f);
    p.lfos[0].waveform.setRecord (flat);

    run (64);
    ASSERT_FALSE (p.calls.empty());
    // 64 samples end a segment, so the next block starts a new one from the new table.
    for (size_t i = 0; i < p.calls.size(); ++i)
        EXPECT_FLOAT_EQ (p.calls[i].snapshot.mix, 0.36f - 0.25f) << "sub-block " << i;
}

TEST_F (BlockLoop, randomStepsAreTheSameInEveryInstanceAndReRollEachCycle)
{
    CountingProcessor other;
    for (auto& lfo : other.lfos)
        lfo.amount->setValueNotifyingHost (0.5f);
    other.prepareToPlay (rate, 512);

    for (auto* proc : { (QuilletProcessor*) &p, (QuilletProcessor*) &other })
    {
        proc->lfos[1].waveform.generate (quillet::randomSteps, 1);
        proc->lfos[1].rate->setValueNotifyingHost (proc->lfos[1].rate->convertTo0to1 (10.0f));   // 4800 samples per cycle
        proc->lfos[1].amount->setValueNotifyingHost (1.0f);
    }

    auto steps = [] (QuilletProcessor& proc)
    {
        std::vector<float> s;
        for (auto& v : proc.lfos[1].displaySteps)
            s.push_back (v.load());
        return s;
    };

    // Independent expectation: the pattern after n re-rolls from LFO 2's seed.
    LfoRuntime reference;
    reference.reset (1);

    juce::AudioBuffer<float> buffer (2, 480);
    std::vector<float> previous;

    for (int cycle = 0; cycle < 4; ++cycle)
    {
        reference.randomizeSteps();
        const std::vector<float> expected (std::begin (reference.steps), std::end (reference.steps));

        for (int block = 0; block < 5; ++block)   // the middle half of each cycle
        {
            buffer.clear();
            p.processBlock (buffer, midi);
            buffer.clear();
            other.processBlock (buffer, midi);
        }

        EXPECT_EQ (steps (p), expected) << "cycle " << cycle;
        EXPECT_EQ (steps (other), steps (p)) << "cycle " << cycle;
        EXPECT_NE (steps (p), previous);
        previous = steps (p);

        for (int block = 0; block < 5; ++block)
        {
            buffer.clear();
            p.processBlock (buffer, midi);
            buffer.clear();
            other.processBlock (buffer, midi);
        }
    }
}

TEST_F (BlockLoop, tapMetersRiseToTheEnginesPeaksWithAnAtomicMaximum)
{
    p.setNonRealtime (true);   // delay pages made on this thread, so the first block already records
    p.prepareToPlay (rate, 512);

    // Default pattern: taps 1, 5, 9, 13 at 1/4 note steps of 0.5 s; meters show level x loudness norm.
    const float levels[] = { 0.772727251f, 0.560606062f, 0.348484874f, 0.227272749f };
    float squares = 0.0f;
    for (auto l : levels)
        squares += l * l;
    const auto norm = 1.0f / std::sqrt (squares);

    juce::AudioBuffer<float> block (2, 480);
    int samples = 0;

    auto runUntil = [&] (double seconds)
    {
        while (samples < (int) (seconds * rate))
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (samples + i)));

            p.processBlock (block, midi);
            samples += block.getNumSamples();
        }
    };

    runUntil (0.45);
    for (auto& m : p.tapMeters)
        ASSERT_EQ (m.load(), 0.0f);

    runUntil (0.6);
    EXPECT_NEAR (p.tapMeters[0].load(), levels[0] * norm, 1.0e-5f);
    EXPECT_EQ (p.tapMeters[4].load(), 0.0f);

    // The window takes a meter with an exchange for 0; the next block raises it again.
    EXPECT_NEAR (p.tapMeters[0].exchange (0.0f), levels[0] * norm, 1.0e-5f);
    runUntil (0.61);
    EXPECT_NEAR (p.tapMeters[0].load(), levels[0] * norm, 1.0e-5f);

    // A higher value not yet taken stays.
    p.tapMeters[0].store (0.95f);
    runUntil (0.62);
    EXPECT_EQ (p.tapMeters[0].load(), 0.95f);

    runUntil (1.1);
    EXPECT_NEAR (p.tapMeters[4].load(), levels[1] * norm, 1.0e-5f);
    EXPECT_EQ (p.tapMeters[8].load(), 0.0f);
}

TEST_F (BlockLoop, aTakenMeterStaysAtZeroOnceItsTapFallsSilent)
{
    p.setNonRealtime (true);
    p.prepareToPlay (rate, 512);

    juce::AudioBuffer<float> block (2, 480);
    int samples = 0;

    auto play = [&] (double seconds, bool sound)
    {
        for (const auto end = samples + (int) (seconds * rate); samples < end; samples += block.getNumSamples())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (ch, i, sound ? 0.5f * std::sin (0.05f * (float) (samples + i)) : 0.0f);

            p.processBlock (block, midi);
        }
    };

    // Taps 1 and 5 sound; then the input stops and, without a tail, the last tap (13, 1.45 s
    // after the input) has passed the silence after 2 s.
    play (1.2, true);
    ASSERT_GT (p.tapMeters[0].load(), 0.0f);
    play (2.0, false);

    for (auto& m : p.tapMeters)
        m.exchange (0.0f);

    play (0.1, false);

    for (int i = 0; i < quillet::numTaps; ++i)
        EXPECT_EQ (p.tapMeters[i].load(), 0.0f) << "tap " << i + 1;
}

//==============================================================================
// The block routine keeps what it read of the parameters and the tempo until one of them moves.

TEST_F (BlockLoop, everyParameterChangeReachesTheNextBlocksSnapshot)
{
    auto sameBits = [] (const quillet::EngineParameters& a, const quillet::EngineParameters& b)
    {
        auto same = [] (auto x, auto y) { return std::memcmp (&x, &y, sizeof (x)) == 0; };
        bool equal = same (a.time, b.time) && same (a.timeModulationBase, b.timeModulationBase) && same (a.tone, b.tone)
                  && same (a.mix, b.mix) && same (a.tail, b.tail) && same (a.swing, b.swing) && same (a.ducking, b.ducking)
                  && a.tapCount == b.tapCount && a.pingPong == b.pingPong && a.pendulum == b.pendulum && a.effectOn == b.effectOn;

        for (int i = 0; i < 64; ++i)
            equal = equal && same (a.tapLevels[i], b.tapLevels[i]) && a.panFlips[i] == b.panFlips[i];

        return equal;
    };

    juce::Random random (155);
    const auto& parameters = p.getParameters();

    // Every echo parameter in host order, each set twice, as the host's automation and as the
    // window sets them; the LFOs stay idle (their parameters follow below).
    for (int round = 0; round < 2; ++round)
    {
        for (auto* parameter : parameters)
        {
            if (parameter->getName (100).startsWith ("LFO"))
                continue;

            SCOPED_TRACE (parameter->getName (100).toStdString());
            run (16);
            p.calls.clear();

            const auto value = parameter->isBoolean() ? (parameter->getValue() < 0.5f ? 1.0f : 0.0f) : random.nextFloat();

            if (round == 0)
                parameter->setValue (value);
            else
                parameter->setValueNotifyingHost (value);

            run (16);
            ASSERT_EQ (p.calls.size(), 1u);
            ASSERT_TRUE (sameBits (p.calls[0].snapshot, p.getEngineParameters (p.getTapCount())));
        }
    }

    // A synced echo time follows the tempo: a quarter note at 93.5 BPM.
    p.echoSync->setValueNotifyingHost (1.0f);
    p.echoTime->setValueNotifyingHost (8.0f / 20.0f);
    run (16);
    p.calls.clear();
    p.publishedTempo = 93.5;
    run (16);
    ASSERT_EQ (p.calls.size(), 1u);
    EXPECT_EQ (p.calls[0].snapshot.time, (float) (1.0 * 60.0 / 93.5));
}

TEST_F (BlockLoop, lfoParameterChangesReachTheNextBlock)
{
    // 64 samples from a reset: eight segments when an LFO modulates, one engine call when none does.
    auto subBlocksOfNextBlock = [this]
    {
        p.calls.clear();
        run (64);
        return p.calls.size();
    };

    EXPECT_EQ (subBlocksOfNextBlock(), 1u);

    p.lfos[1].amount->setValue (1.0f);
    EXPECT_EQ (subBlocksOfNextBlock(), 8u);

    p.lfos[1].enabled->setValue (0.0f);
    EXPECT_EQ (subBlocksOfNextBlock(), 1u);

    p.lfos[1].enabled->setValueNotifyingHost (1.0f);
    EXPECT_EQ (subBlocksOfNextBlock(), 8u);

    // The destination moves the modulation from the echo time to the tone.
    const auto base = p.getEngineParameters (64);
    p.lfos[1].destination->setValue ((float) D::echoTone / 71.0f);
    subBlocksOfNextBlock();
    ASSERT_FALSE (p.calls.empty());
    EXPECT_EQ (p.calls.back().snapshot.time, base.time);
    EXPECT_NE (p.calls.back().snapshot.tone, base.tone);

    // The rate: 2 Hz moves the phase 64 / 48000 * 2 of a cycle over the next block, and a
    // synced quarter note at 90 BPM 1.5 Hz.
    p.lfos[1].rate->setValue (p.lfos[1].rate->convertTo0to1 (2.0f));
    auto before = p.lfos[1].displayPhase.load();
    subBlocksOfNextBlock();
    EXPECT_NEAR (p.lfos[1].displayPhase.load() - before, 2.0 * 64.0 / rate, 1.0e-6);

    p.lfos[1].sync->setValue (1.0f);
    p.lfos[1].rate->setValue (8.0f / 20.0f);
    p.publishedTempo = 90.0;
    before = p.lfos[1].displayPhase.load();
    subBlocksOfNextBlock();
    EXPECT_NEAR (p.lfos[1].displayPhase.load() - before, 1.5 * 64.0 / rate, 1.0e-6);
}
