// The waveform record: the seven shapes, the lookup, the state attributes, and the
// hand-over to the audio thread while a writer is busy.

#include <gtest/gtest.h>

#include "lfo/LfoRuntime.h"
#include "lfo/LfoWaveform.h"

#include <cstring>
#include <thread>

namespace
{
    // The starting random state for LFOs 1, 2 and 3 in turn, indexed by the zero-based LFO number
    // the tests pass; the step tests below rebuild each LFO's patterns from these by hand.
    constexpr juce::uint32 seeds[] = { 0x6D2B79F5u, 0x4F1BBCDCu, 0x9E3779B9u };

    // Returns the 128 points that generate gives for a shape and zero-based LFO index, read
    // through copyPoints from a fresh waveform, so each call is independent of any earlier one.
    std::vector<float> shapePoints (int shape, int lfo)
    {
        LfoWaveform w;
        w.generate (shape, lfo);
        std::vector<float> p (128);
        w.copyPoints (p.data());
        return p;
    }

    // Maps bits 8 to 23 of a generator state onto -1..1: a field of 0 gives -1, 65535 gives 65535
    // / 32767.5 - 1 = 1, and 32767 gives just below 0, so no field leaves the range.
    float randomStep (juce::uint32 state) { return (float) ((state >> 8) & 0xFFFFu) / 32767.5f - 1.0f; }
}

// A freshly built waveform reports shape 0 and a full loop of 0..127, yet all 128 points are zero
// until something generates or reads them; its change count starts at 1, and each publish below
// raises it by one.
TEST (LfoWaveform, asBuiltHoldsZeroPointsFullLoopSineShapeAndCountOne)
{
    LfoWaveform w;
    const auto r = w.getRecord();
    EXPECT_EQ (r.loopStart, 0);
    EXPECT_EQ (r.loopEnd, 127);
    EXPECT_EQ (r.waveform, 0);
    EXPECT_EQ (w.getChangeCount(), 1u);

    for (auto p : r.points)
        EXPECT_EQ (p, 0.0f);
}

TEST (LfoWaveform, shapesFollowTheirFormulas)
{
    struct Case { int shape; int lfo; int index; float expected; };

    // Sine and saw place point i at i / 127 of a cycle, so point 127 completes it; the triangle at
    // point 63 is 1 - |63/127 - 0.5| * 4 ≈ 0.984; the square flips from +1 to -1 between points 63
    // and 64; shapes 9 and -1 give all zeros.
    const Case cases[] = {
        { 0, 0, 0, 0.0f }, { 0, 0, 32, std::sin (6.2831855f * 32.0f / 127.0f) }, { 0, 0, 127, std::sin (6.2831855f) },
        { 1, 0, 0, -1.0f }, { 1, 0, 127, -1.0f }, { 1, 0, 63, 1.0f - std::abs (63.0f / 127.0f - 0.5f) * 4.0f },
        { 2, 0, 0, -1.0f }, { 2, 0, 127, 1.0f }, { 2, 0, 64, 2.0f * 64.0f / 127.0f - 1.0f },
        { 3, 0, 0, 1.0f }, { 3, 0, 127, -1.0f },
        { 4, 0, 63, 1.0f }, { 4, 0, 64, -1.0f }, { 4, 0, 0, 1.0f }, { 4, 0, 127, -1.0f },
        // Steps: segment i / 16 of each LFO's table; an index past 2 uses the third table.
        { 5, 0, 0, 1.0f }, { 5, 0, 16, -1.0f }, { 5, 0, 47, 0.45f }, { 5, 0, 95, 0.2f }, { 5, 0, 127, -1.0f },
        { 5, 1, 40, -0.35f }, { 5, 1, 80, 0.3f },
        { 5, 2, 0, 0.45f }, { 5, 7, 48, 0.2f },
        { 9, 0, 10, 0.0f }, { -1, 1, 10, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (shapePoints (c.shape, c.lfo)[(size_t) c.index], c.expected)
            << "shape " << c.shape << " lfo " << c.lfo << " point " << c.index;
}

TEST (LfoWaveform, randomStepsComeFromTheSeededGeneratorWithPinnedSegments)
{
    // Segments pinned to +1 and -1 per LFO; the rest from a linear congruential generator.
    const std::vector<int> plus[] = { { 1, 5 }, { 2, 6 }, { 0, 4 } };
    // Pinned segment numbers (0..7) for LFOs 1 to 3: for LFO 1, segments 1 and 5 hold +1 and
    // segments 3 and 7 hold -1.
    const std::vector<int> minus[] = { { 3, 7 }, { 0, 4 }, { 2, 6 } };

    for (int lfo = 0; lfo < 3; ++lfo)
    {
        const auto points = shapePoints (6, lfo);
        auto state = seeds[lfo];

        // Each of the 8 segments spans 16 points; the state steps once per segment whether or not
        // that segment is pinned, so a pinned segment still uses up one generator value.
        for (int g = 0; g < 8; ++g)
        {
            // The 32-bit unsigned multiply and add wrap modulo 2^32, which the waveform's
            // generator must reproduce exactly.
            state = state * 1664525u + 1013904223u;
            const auto isPlus = std::find (plus[lfo].begin(), plus[lfo].end(), g) != plus[lfo].end();
            const auto isMinus = std::find (minus[lfo].begin(), minus[lfo].end(), g) != minus[lfo].end();
            const auto expected = isPlus ? 1.0f : (isMinus ? -1.0f : randomStep (state));

            for (int i = g * 16; i < g * 16 + 16; ++i)
                ASSERT_FLOAT_EQ (points[(size_t) i], expected) << "lfo " << lfo << " point " << i;
        }

        // A second, fresh instance must give identical points, so the pattern depends only on the
        // LFO index and its seed, never on state carried between instances.
        EXPECT_EQ (points, shapePoints (6, lfo)) << "the same in every instance";
    }

    // Worked by hand for LFO 1, segment 0: 0x6D2B79F5 * 1664525 + 1013904223 = 0x0328C2D0 mod 2^32.
    EXPECT_FLOAT_EQ (shapePoints (6, 0)[0], (float) 0x28C2 / 32767.5f - 1.0f);
}

TEST (LfoWaveform, generateResetsTheLoopRecordsTheShapeAndRaisesTheCount)
{
    LfoWaveform w;
    // Loop points set before generate must not survive it: generate restores 0..127 as well as
    // recording the shape.
    w.setLoopPoints (20, 40);
    const auto before = w.getChangeCount();

    w.generate (3, 0);
    EXPECT_EQ (w.getChangeCount(), before + 1);
    EXPECT_EQ (w.getLoopStart(), 0);
    EXPECT_EQ (w.getLoopEnd(), 127);
    EXPECT_EQ (w.getWaveform(), 3);

    // edit hands the record to a callback and publishes the result as one change, clamping points
    // into -1..1 (7 becomes 1) while keeping a waveform of -1 as given.
    w.edit ([] (LfoWaveform::Record& r) { r.points[5] = 0.25f; r.points[6] = 7.0f; r.waveform = -1; });
    EXPECT_EQ (w.getChangeCount(), before + 2);
    EXPECT_EQ (w.getWaveform(), -1);
    EXPECT_FLOAT_EQ (w.getRecord().points[5], 0.25f);
    EXPECT_FLOAT_EQ (w.getRecord().points[6], 1.0f) << "points stay in -1..1";
}

TEST (LfoWaveform, loopPointsAreClampedToAValidRange)
{
    struct Case { int start, end, expectedStart, expectedEnd; };
    // The cases show the clamping rule: start is held to 0..126 and end to start + 1..127, so
    // 130..5 becomes 126..127, -4..0 becomes 0..1 and the empty loop 50..50 widens to 50..51.
    const Case cases[] = { { 10, 20, 10, 20 }, { 130, 5, 126, 127 }, { -4, 0, 0, 1 }, { 50, 50, 50, 51 }, { 0, 500, 0, 127 } };

    for (const auto& c : cases)
    {
        LfoWaveform w;
        w.setLoopPoints (c.start, c.end);
        EXPECT_EQ (w.getLoopStart(), c.expectedStart) << c.start << ".." << c.end;
        EXPECT_EQ (w.getLoopEnd(), c.expectedEnd) << c.start << ".." << c.end;
    }
}

TEST (LfoWaveform, lookupInterpolatesWithinTheLoopAndWrapsToItsStart)
{
    // Point i holds i / 200, so any interpolated result times 200 gives the fractional position
    // the lookup used.
    float p[128];
    for (int i = 0; i < 128; ++i)
        p[i] = (float) i / 200.0f;

    // Position is loopStart + phase * (loopEnd - loopStart): phase 0.5 over 0..127 gives 63.5,
    // halfway between points 63 and 64; over 10..20, phase 0.95 gives 19.5 and phase 1 gives
    // exactly point 20.
    EXPECT_FLOAT_EQ (LfoWaveform::lookup (p, 0, 127, 0.0), 0.0f);
    EXPECT_FLOAT_EQ (LfoWaveform::lookup (p, 0, 127, 0.5), 63.5f / 200.0f);
    EXPECT_FLOAT_EQ (LfoWaveform::lookup (p, 10, 20, 0.95), 19.5f / 200.0f);
    EXPECT_FLOAT_EQ (LfoWaveform::lookup (p, 10, 20, 1.0), 20.0f / 200.0f);
    // Past the loop end the next point is the loop start.
    EXPECT_FLOAT_EQ (LfoWaveform::lookup (p, 10, 20, 1.05), (20.0f + 10.0f) * 0.5f / 200.0f);

    // Points beyond -1..1 are clamped on the way out, so a loop full of 5 reads 1 and one full of
    // -5 reads -1.
    float loud[128];
    std::fill (std::begin (loud), std::end (loud), 5.0f);
    EXPECT_FLOAT_EQ (LfoWaveform::lookup (loud, 0, 127, 0.3), 1.0f);
    std::fill (std::begin (loud), std::end (loud), -5.0f);
    EXPECT_FLOAT_EQ (LfoWaveform::lookup (loud, 0, 127, 0.3), -1.0f);
}

TEST (LfoWaveform, lookupsFloorIsTheLibrarysFloorBitForBit)
{
    const auto inf = std::numeric_limits<double>::infinity();
    // The values include -0.0, whose sign floor keeps, tiny and near-integer values, values at and
    // beyond 2^31 that a 32-bit int cannot hold, huge values, infinities and negatives, each
    // compared by its bit pattern.
    const double values[] = { 0.0, -0.0, 1.0e-300, 0.25, 0.999999999999, 1.0, 126.5, 127.0, std::nextafter (128.0, 0.0),
                              2147483647.5, 2147483648.0, 2147483649.0, 1.0e300, inf, -inf, -0.25, -1.0, -126.5, -1.0e300 };

    auto bits = [] (double x) { juce::uint64 b; std::memcpy (&b, &x, sizeof (b)); return b; };

    for (const auto x : values)
        EXPECT_EQ (bits (LfoWaveform::floorOf (x)), bits (std::floor (x))) << x;

    // NaN is checked only for being NaN, since its bit pattern need not match the one std::floor
    // returns.
    EXPECT_TRUE (std::isnan (LfoWaveform::floorOf (std::numeric_limits<double>::quiet_NaN())));

    // Every position a phase in 0..1 gives over the longest loop.
    for (int i = 0; i <= 127 * 64; ++i)
    {
        // i / 64 walks 0..127 in sixty-fourths; adding 1e-9 or 2e-9 on two of every three steps
        // puts those positions just above the grid, so integers whose i is a multiple of 3 are hit
        // exactly and the rest approached from above.
        const auto x = (double) i / 64.0 + 1.0e-9 * (double) (i % 3);
        ASSERT_EQ (bits (LfoWaveform::floorOf (x)), bits (std::floor (x))) << x;
    }
}

//==============================================================================
TEST (LfoWaveform, writesFourAttributesWithNineDecimalPoints)
{
    LfoWaveform w;
    w.generate (2, 1);
    w.setLoopPoints (3, 100);

    juce::XmlElement xml ("Quillet_SETTINGS");
    // With index 1 the attributes are named Lfo2..., the index plus one, and come in the order
    // points, loop start, loop end, waveform.
    w.writeToXml (xml, 1);

    ASSERT_EQ (xml.getNumAttributes(), 4);
    EXPECT_EQ (xml.getAttributeName (0), "Lfo2Points");
    EXPECT_EQ (xml.getAttributeName (1), "Lfo2LoopStart");
    EXPECT_EQ (xml.getAttributeName (2), "Lfo2LoopEnd");
    EXPECT_EQ (xml.getAttributeName (3), "Lfo2Waveform");
    EXPECT_EQ (xml.getIntAttribute ("Lfo2LoopStart"), 3);
    EXPECT_EQ (xml.getIntAttribute ("Lfo2LoopEnd"), 100);
    EXPECT_EQ (xml.getIntAttribute ("Lfo2Waveform"), 2);

    // Points are comma-separated without spaces; shape 2 runs from -1 at point 0 to 1 at point
    // 127, and every token carries exactly nine digits after the point.
    const auto tokens = juce::StringArray::fromTokens (xml.getStringAttribute ("Lfo2Points"), ",", "");
    ASSERT_EQ (tokens.size(), 128);
    EXPECT_EQ (tokens[0], "-1.000000000");
    EXPECT_EQ (tokens[127], "1.000000000");
    EXPECT_FALSE (xml.getStringAttribute ("Lfo2Points").containsChar (' '));

    for (const auto& t : tokens)
        EXPECT_EQ (t.fromFirstOccurrenceOf (".", false, false).length(), 9) << t;
}

TEST (LfoWaveform, stateRoundTripKeepsPointsLoopAndShape)
{
    LfoWaveform original;
    original.generate (6, 2);
    // One edit sets a point with nine significant digits, a waveform of -1 and a custom loop, so
    // the round trip covers every attribute at once.
    original.edit ([] (LfoWaveform::Record& r) { r.points[7] = -0.123456789f; r.waveform = -1; r.loopStart = 5; r.loopEnd = 77; });

    juce::XmlElement xml ("Quillet_SETTINGS");
    original.writeToXml (xml, 2);

    LfoWaveform restored;
    const auto before = restored.getChangeCount();
    // Reading publishes exactly once, raising the change count by one; points come back within
    // 1e-7 because nine decimals round them.
    restored.readFromXml (xml, 2);

    const auto a = original.getRecord();
    const auto b = restored.getRecord();

    for (int i = 0; i < 128; ++i)
        EXPECT_NEAR (a.points[i], b.points[i], 1.0e-7f) << i;

    EXPECT_EQ (b.loopStart, 5);
    EXPECT_EQ (b.loopEnd, 77);
    EXPECT_EQ (b.waveform, -1);
    EXPECT_EQ (restored.getChangeCount(), before + 1);
}

TEST (LfoWaveform, readingBrokenAttributesFallsBackToASineAndSaneLoop)
{
    // Joins count copies of one token with commas, giving a points attribute of any length or
    // content.
    auto list = [] (int count, const juce::String& value)
    {
        juce::StringArray s;
        for (int i = 0; i < count; ++i)
            s.add (value);
        return s.joinIntoString (",");
    };

    const auto sine = shapePoints (0, 0);

    struct Case
    {
        const char* what;
        juce::String points;
        juce::String loopStart, loopEnd, shape;   // empty: attribute absent
        float expectedPoint;                      // NAN: the sine
        int expectedStart, expectedEnd, expectedShape;
    };

    // The rows show the fallbacks: any count other than 128 points restores the sine and shape 0
    // whatever the shape attribute says, while loop attributes are still read; absent loop
    // attributes give 0..127; a shape above 6 becomes 6, a negative or absent one -1; points above
    // 1 clamp to 1, and non-finite, non-numeric or empty tokens read as 0.
    const Case cases[] = {
        { "127 values", list (127, "0.5"), "4", "60", "2", NAN, 4, 60, 0 },
        { "129 values", list (129, "0.5"), "", "", "2", NAN, 0, 127, 0 },
        { "no points", {}, "", "", "3", NAN, 0, 127, 0 },
        { "loop out of range", list (128, "0.5"), "130", "5", "4", 0.5f, 126, 127, 4 },
        { "shape absent", list (128, "-0.25"), "", "", "", -0.25f, 0, 127, -1 },
        { "shape too large", list (128, "0.5"), "0", "127", "9", 0.5f, 0, 127, 6 },
        { "shape negative", list (128, "0.5"), "0", "127", "-7", 0.5f, 0, 127, -1 },
        { "values out of range", list (128, "3"), "", "", "1", 1.0f, 0, 127, 1 },
        { "non-finite values", list (128, "1e400"), "", "", "1", 0.0f, 0, 127, 1 },
        { "not numbers", list (128, "abc"), "", "", "1", 0.0f, 0, 127, 1 },
        { "empty tokens", list (128, ""), "", "", "1", 0.0f, 0, 127, 1 },
    };

    for (const auto& c : cases)
    {
        juce::XmlElement xml ("Quillet_SETTINGS");
        if (c.points.isNotEmpty()) xml.setAttribute ("Lfo1Points", c.points);
        if (c.loopStart.isNotEmpty()) xml.setAttribute ("Lfo1LoopStart", c.loopStart);
        if (c.loopEnd.isNotEmpty()) xml.setAttribute ("Lfo1LoopEnd", c.loopEnd);
        if (c.shape.isNotEmpty()) xml.setAttribute ("Lfo1Waveform", c.shape);

        LfoWaveform w;
        // Generating the square shape first shows that reading replaces points, loop and shape
        // rather than keeping any of them.
        w.generate (4, 0);
        w.readFromXml (xml, 0);
        const auto r = w.getRecord();

        for (int i = 0; i < 128; ++i)
            ASSERT_FLOAT_EQ (r.points[i], std::isnan (c.expectedPoint) ? sine[(size_t) i] : c.expectedPoint) << c.what << " point " << i;

        EXPECT_EQ (r.loopStart, c.expectedStart) << c.what;
        EXPECT_EQ (r.loopEnd, c.expectedEnd) << c.what;
        EXPECT_EQ (r.waveform, c.expectedShape) << c.what;
    }
}

TEST (LfoWaveform, readsOnlyItsOwnLfosAttributes)
{
    juce::XmlElement xml ("Quillet_SETTINGS");
    LfoWaveform source;
    source.generate (4, 0);
    source.writeToXml (xml, 0);

    LfoWaveform other;
    // The source wrote Lfo1 attributes; reading index 1 looks for Lfo2 ones, finds none and falls
    // back to the sine and shape 0, whose point 32 is the same for any LFO index.
    other.readFromXml (xml, 1);
    EXPECT_EQ (other.getWaveform(), 0);
    EXPECT_FLOAT_EQ (other.getRecord().points[32], shapePoints (0, 1)[32]);
}

//==============================================================================
TEST (LfoWaveform, audioThreadNeverCopiesAHalfWrittenRecord)
{
    // Every record the writer publishes is uniform: all points equal v, loop start
    // derived from v. A torn copy would mix two records.
    LfoWaveform w;
    std::atomic<bool> stop { false };

    std::thread writer ([&]
    {
        // Record n has every point at (n % 100) / 100 and loop start n % 100, so a copy whose loop
        // start differs from round(points[0] * 100) mixes two records; n = 237 gives points 0.37
        // and loop start 37.
        for (int n = 0; ! stop.load(); ++n)
        {
            LfoWaveform::Record r;
            const auto v = (float) (n % 100) / 100.0f;
            std::fill (std::begin (r.points), std::end (r.points), v);
            r.loopStart = n % 100;
            r.loopEnd = 127;
            r.waveform = -1;

            // Every third record goes through setRecord and the rest through edit, so both
            // publishing paths race the reader.
            if (n % 3 == 0)
                w.setRecord (r);
            else
                w.edit ([&r] (LfoWaveform::Record& target) { target = r; });
        }
    });

    int copies = 0, refusals = 0;
    // The reader polls for 300 ms by the millisecond counter, counting refused copies apart from
    // checked ones.
    const auto until = juce::Time::getMillisecondCounter() + 300;

    while (juce::Time::getMillisecondCounter() < until)
    {
        LfoWaveform::Record r;

        // A refusal while a write is under way is allowed; only a copy that mixes records fails
        // the test.
        if (! w.tryCopy (r))
        {
            ++refusals;
            continue;
        }

        ++copies;
        const auto v = r.points[0];

        for (auto p : r.points)
            ASSERT_EQ (p, v);

        // The loop-start check waits until the change count has moved past its built value of 1.
        if (w.getChangeCount() > 1)
        {
            ASSERT_EQ (r.loopStart, juce::roundToInt (v * 100.0f)) << "loop points from another record";
        }
    }

    stop = true;
    writer.join();
    // At least one copy must succeed, so a tryCopy that refused every time would fail here.
    EXPECT_GT (copies, 0);
    std::cout << copies << " consistent copies, " << refusals << " refused while a write was under way\n";
}

//==============================================================================
TEST (LfoRuntime, randomStepsPinTwoSegmentsEachWayAndReRollDeterministically)
{
    // An independent run of the xorshift and shuffle for LFO 1's seed.
    auto x = seeds[0];
    // Xorshift with shifts 13, 17 and 5 on a 32-bit state, stepped before each use.
    auto step = [&x] { x ^= x << 13; x ^= x >> 17; x ^= x << 5; };

    int index[8];
    float val[8];
    // Eight values take one step each, then a top-down shuffle swaps index j with index x % (j +
    // 1) after one step per swap, seven in all; the first two shuffled indices are pinned to +1
    // and the next two to -1.
    for (int k = 0; k < 8; ++k) { index[k] = k; step(); val[k] = randomStep (x); }
    for (int j = 7; j >= 1; --j) { step(); std::swap (index[j], index[x % (juce::uint32) (j + 1)]); }
    val[index[0]] = val[index[1]] = 1.0f;
    val[index[2]] = val[index[3]] = -1.0f;

    LfoRuntime runtime;
    // reset(0) loads LFO 1's seed with stepsVersion 0; one roll uses fifteen steps, and the state
    // afterwards must equal the hand-run one.
    runtime.reset (0);
    EXPECT_EQ (runtime.randomState, seeds[0]);
    runtime.randomizeSteps();

    EXPECT_EQ (runtime.stepsVersion, 1u);
    EXPECT_EQ (runtime.randomState, x);

    for (int i = 0; i < 128; ++i)
        ASSERT_FLOAT_EQ (runtime.steps[i], val[i / 16]) << i;

    // Every later pattern keeps two +1 and two -1 segments and differs from the last.
    for (int roll = 0; roll < 20; ++roll)
    {
        // Each later roll must keep every segment flat across its 16 points, keep at least two
        // segments at each pin and differ from the pattern before it.
        const std::vector<float> previous (std::begin (runtime.steps), std::end (runtime.steps));
        runtime.randomizeSteps();

        int plus = 0, minus = 0;
        for (int g = 0; g < 8; ++g)
        {
            plus += runtime.steps[g * 16] == 1.0f;
            minus += runtime.steps[g * 16] == -1.0f;

            for (int i = 1; i < 16; ++i)
                ASSERT_EQ (runtime.steps[g * 16 + i], runtime.steps[g * 16]);
        }

        EXPECT_GE (plus, 2);
        EXPECT_GE (minus, 2);
        EXPECT_NE (previous, std::vector<float> (std::begin (runtime.steps), std::end (runtime.steps)));
    }

    // The version counts every roll: the first plus twenty more.
    EXPECT_EQ (runtime.stepsVersion, 21u);
}

TEST (LfoRuntime, segmentRampsFromTheValueNowToTheValueEightSamplesAhead)
{
    float saw[128];
    for (int i = 0; i < 128; ++i)
        saw[i] = 2.0f * (float) i / 127.0f - 1.0f;

    LfoRuntime r;
    r.prepare (1000.0);
    r.reset (0);
    r.phase = 0.25;
    // At 1 kHz and 10 Hz the increment is 0.01 per sample, so the 8-sample segment moves the phase
    // from 0.25 to 0.33; value ramps between the lookups there, and output is the amount -0.5
    // times the value.
    r.startSegment (saw, 0, 127, false, 10.0, -0.5f);   // 8 samples at 10 Hz / 1 kHz: +0.08 of a cycle

    const auto now = LfoWaveform::lookup (saw, 0, 127, 0.25);
    const auto later = LfoWaveform::lookup (saw, 0, 127, 0.33);
    EXPECT_FLOAT_EQ (r.value, now);
    EXPECT_NEAR (r.valueStep, (later - now) / 8.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (r.output, -0.5f * now);
    EXPECT_NEAR (r.outputStep, (-0.5f * later + 0.5f * now) / 8.0f, 1.0e-6f);
    EXPECT_EQ (r.samplesLeft, 8);

    // After 8 samples the ramp reaches the later lookup within float rounding and the phase lands
    // on 0.33.
    r.advance (8);
    EXPECT_NEAR (r.value, later, 1.0e-5f);
    EXPECT_NEAR (r.phase, 0.33, 1.0e-12);
    EXPECT_EQ (r.samplesLeft, 0);

    // The rate is held to 0.001..100 Hz.
    r.startSegment (saw, 0, 127, false, 5000.0, 1.0f);
    EXPECT_DOUBLE_EQ (r.increment, 100.0 / 1000.0);
    r.startSegment (saw, 0, 127, false, 0.0, 1.0f);
    EXPECT_DOUBLE_EQ (r.increment, 0.001 / 1000.0);
}

TEST (LfoRuntime, eachSegmentsIncrementIsItsRateOverTheSampleRate)
{
    // Repeated rates, a new sample rate by preparation and by assignment, rates out of range.
    const struct { double sampleRate, hz; } steps[] = {
        { 48000.0, 1.0 }, { 48000.0, 1.0 }, { 48000.0, 2.5 }, { 48000.0, 1.0 }, { 96000.0, 1.0 },
        { 96000.0, 1.0 }, { 44100.0, 250.0 }, { 44100.0, 0.0 }, { 22050.0, 0.0 }, { 22050.0, 7.0 },
    };

    float flat[128] {};
    LfoRuntime r;
    r.reset (0);

    for (int i = 0; i < (int) std::size (steps); ++i)
    {
        const auto& step = steps[i];

        // Even steps change the sample rate through prepare and odd ones by assigning it directly;
        // the exact comparison requires each segment to work its increment out from the current
        // rate, even when the rate in hertz repeats.
        if (i % 2 == 0)
            r.prepare (step.sampleRate);
        else
            r.sampleRate = step.sampleRate;

        r.startSegment (flat, 0, 127, false, step.hz, 1.0f);
        EXPECT_EQ (r.increment, juce::jlimit (0.001, 100.0, step.hz) / step.sampleRate) << i;
    }
}

TEST (LfoRuntime, aCompletedCycleReRollsOnlyInStepsMode)
{
    float flat[128] {};
    LfoRuntime r;
    r.prepare (800.0);
    // At 800 Hz a 100 Hz rate adds 0.125 per sample, so 8 samples make exactly one cycle and one
    // wrap.
    r.reset (1);

    r.startSegment (flat, 0, 127, false, 100.0, 1.0f);   // 8 samples = one full cycle
    r.advance (8);
    // Outside steps mode a wrap leaves the random steps alone.
    EXPECT_EQ (r.stepsVersion, 0u);

    r.startSegment (flat, 0, 127, true, 100.0, 1.0f);    // entering steps mode rolls once
    EXPECT_EQ (r.stepsVersion, 1u);
    r.advance (8);
    EXPECT_EQ (r.stepsVersion, 2u);

    r.startSegment (flat, 0, 127, false, 100.0, 1.0f);   // leaving it plays the points again
    EXPECT_FALSE (r.stepsMode);
    // Back in points mode the value comes from the all-zero points, not from the last random step.
    EXPECT_FLOAT_EQ (r.value, 0.0f);
}
