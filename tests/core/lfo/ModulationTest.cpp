// How LFO outputs move an engine snapshot, and what the window is told about it.

#include <gtest/gtest.h>

#include "params/LfoDestinations.h"
#include "processor/QuilletProcessor.h"

namespace
{
/** The scan's cosine: the cosine in double precision, rounded once to a float. */
float cosine (float x)
{
    // Going through double and casting once avoids the float overload of std::cos, whose last bit
    // can differ; the exhaustive scan test compares tap levels with ASSERT_EQ, so the expected
    // weights must carry the same bits.
    return (float) std::cos ((double) x);
}

    using D = quillet::LfoDestinations;

    /** Up to three LFOs handed to applyModulation; unused ones aim nowhere. */
    struct Lfos
    {
        // Unused slots keep a zero output, value and amount.
        float outputs[3] {}, values[3] {}, amounts[3] {};
        // idle() replaces these zeros with -1, so a slot that add() never touches aims at no
        // destination.
        int destinations[3] { 0, 0, 0 };

        // Returns *this so that calls chain. k picks slot 0 to 2. For the taps destination, the
        // amount is the signed depth of the window and the value sets the window's centre; for
        // every other destination the output is what gets added.
        Lfos& add (int k, int destination, float output, float amount = 1.0f, float value = 0.0f)
        {
            destinations[k] = destination;
            outputs[k] = output;
            amounts[k] = amount;
            values[k] = value;
            return *this;
        }
    };

    struct Modulation : public ::testing::Test
    {
        // gtest builds a new fixture for each test, so parameters changed with set() start from
        // their defaults again in the next test.
        QuilletProcessor p;

        // Takes the base snapshot from the processor's current parameters and passes the same
        // maxTaps to both calls.
        quillet::EngineParameters apply (const Lfos& l, int maxTaps = 64)
        {
            return p.applyModulation (p.getEngineParameters (maxTaps), maxTaps, l.outputs, l.values, l.amounts, l.destinations);
        }

        // Lets a test edit a snapshot first, for example its tap count or tap levels, and then
        // modulate it.
        quillet::EngineParameters apply (const quillet::EngineParameters& base, const Lfos& l, int maxTaps = 64)
        {
            return p.applyModulation (base, maxTaps, l.outputs, l.values, l.amounts, l.destinations);
        }

        // Takes a value normalised to 0..1, not a value in the parameter's own units.
        static void set (juce::AudioProcessorParameter* parameter, float normalised) { parameter->setValueNotifyingHost (normalised); }
    };

    // All destinations are -1 and every other field is zero, so applying this changes nothing.
    Lfos idle() { Lfos l; for (auto& d : l.destinations) d = -1; return l; }
}

TEST_F (Modulation, unitControlsAddTheSummedOutputAndClamp)
{
    // field is a pointer to a member, so one loop can check mix, tone, swing and ducking.
    struct Case { int destination; float output1, output2; float quillet::EngineParameters::*field; float expected; };
    // Defaults: mix 0.36, tone 0.68, swing 0, ducking 0.
    const Case cases[] = {
        { D::echoMix, 1.0f, 0.0f, &quillet::EngineParameters::mix, 1.0f },
        { D::echoMix, -1.0f, 0.0f, &quillet::EngineParameters::mix, 0.0f },
        { D::echoMix, 0.2f, 0.0f, &quillet::EngineParameters::mix, 0.56f },
        { D::echoMix, 0.8f, 0.8f, &quillet::EngineParameters::mix, 1.0f },    // two LFOs summed, then held to +-1
        { D::echoMix, 0.3f, -0.1f, &quillet::EngineParameters::mix, 0.56f },
        { D::echoTone, -0.18f, 0.0f, &quillet::EngineParameters::tone, 0.5f },
        { D::echoSwing, 0.25f, 0.0f, &quillet::EngineParameters::swing, 0.25f },
        { D::echoDucking, -0.5f, 0.0f, &quillet::EngineParameters::ducking, 0.0f },
    };

    // Both slots aim at the same destination, so the expected value is the default plus both
    // outputs, held to 0..1. For example 0.36 + 0.3 - 0.1 = 0.56 for mix, 0.68 - 0.18 = 0.5 for
    // tone, and 0 - 0.5 for ducking is held to 0.
    for (const auto& c : cases)
    {
        auto l = idle().add (0, c.destination, c.output1).add (1, c.destination, c.output2);
        // The tolerance absorbs float rounding in sums such as 0.36 + 0.2.
        EXPECT_NEAR (apply (l).*c.field, c.expected, 1.0e-6f) << "destination " << c.destination << " outputs " << c.output1 << ", " << c.output2;
    }
}

TEST_F (Modulation, idleLfosChangeNothing)
{
    const auto base = p.getEngineParameters (64);
    const auto out = apply (idle());

    EXPECT_EQ (out.time, base.time);
    EXPECT_EQ (out.tail, base.tail);
    EXPECT_EQ (out.mix, base.mix);
    EXPECT_EQ (out.tapCount, base.tapCount);
    // A zero timeModulationBase means no LFO touched the echo time.
    EXPECT_EQ (out.timeModulationBase, 0.0f);

    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (out.tapLevels[i], base.tapLevels[i]);

    // Destinations outside the list are ignored.
    auto stray = idle().add (0, 72, 1.0f).add (1, -3, 1.0f).add (2, 1000, 1.0f);
    // 72, a negative index and 1000 all lie outside the destination list, so mix stays at its
    // default.
    EXPECT_EQ (apply (stray).mix, base.mix);
}

TEST_F (Modulation, freeEchoTimeMovesInNormalisedUnitsAndMarksTheBase)
{
    // With sync off, the time is free seconds on a skewed range rather than a note value.
    set (p.echoSync, 0.0f);
    set (p.echoTime, 0.5f);   // the skew puts 0.65 s at the centre
    const auto base = p.getEngineParameters (64);
    // ASSERT stops the test here if the skew changes, because every expected time below depends on
    // 0.65 s.
    ASSERT_NEAR (base.time, 0.65f, 1.0e-6f);

    // 0.6 of the skewed range: 0.001 + 3.999 * 0.6^(1 / 0.38119) = 1.04804, snapped to 1.048 s.
    const auto up = apply (idle().add (0, D::echoTime, 0.1f));
    EXPECT_NEAR (up.time, 1.048f, 1.0e-6f);
    // 0.5 - 0.1 = 0.4; 0.001 + 3.999 * 0.4^(1 / 0.38119) = 0.3624, which snaps to 0.362 s.
    EXPECT_NEAR (apply (idle().add (0, D::echoTime, -0.1f)).time, 0.362f, 1.0e-6f);
    // The base records the unmodulated time, not the moved one.
    EXPECT_EQ (up.timeModulationBase, base.time);

    // 0.5 + 1 and 0.5 - 1 are held to the ends of the normalised range, which gives the range
    // limits of 4 s and 0.001 s.
    EXPECT_NEAR (apply (idle().add (0, D::echoTime, 1.0f)).time, 4.0f, 1.0e-6f);
    EXPECT_NEAR (apply (idle().add (0, D::echoTime, -1.0f)).time, 0.001f, 1.0e-6f);

    // An LFO aimed at the time with a zero amount does not mark the base.
    EXPECT_EQ (apply (idle().add (0, D::echoTime, 0.0f, 0.0f)).timeModulationBase, 0.0f);
}

TEST_F (Modulation, syncedEchoTimeJumpsBetweenNoteValues)
{
    // With sync on, the normalised time picks one of 21 note values: 0.4 * 20 = 8. The output is
    // added before that index is taken, so 0.4 + 0.1 gives note 10, and -1 or +1 clamp to note 0
    // or note 20.
    set (p.echoSync, 1.0f);
    set (p.echoTime, 0.4f);   // note 8, "1/4": 0.5 s at 120 BPM

    struct Case { float output; float expectedSeconds; };
    const Case cases[] = {
        { 0.0f, 0.5f },
        { 0.1f, (2.0f / 3.0f) * 0.5f },     // note 10, "1/4T"
        { 0.12f, (2.0f / 3.0f) * 0.5f },    // 0.52 * 20 = 10.4 -> 10
        { -0.05f, (4.0f / 3.0f) * 0.5f },   // note 7, "1/2T"
        { -1.0f, 32.0f * 0.5f },            // note 0, "8/1"
        { 1.0f, 0.0625f * 0.5f },           // note 20, "1/64"
    };

    for (const auto& c : cases)
        EXPECT_NEAR (apply (idle().add (0, D::echoTime, c.output)).time, c.expectedSeconds, 1.0e-6f)
            << "output " << c.output;
}

TEST_F (Modulation, tailMovesInNormalisedUnitsOfItsRange)
{
    // The results fit a linear range from 0 to 0.85. 0.5 + 0.5 = 1 gives 0.85, 0.75 gives 0.6375,
    // and 0.5 - 0.9 is held to 0.
    set (p.echoTail, 0.5f);
    EXPECT_NEAR (apply (idle().add (0, D::echoTail, 0.5f)).tail, 0.85f, 1.0e-6f);
    // A tolerance of 0.0006 accepts 0.6375 snapped to either neighbouring thousandth.
    EXPECT_NEAR (apply (idle().add (0, D::echoTail, 0.25f)).tail, 0.6375f, 0.0006f);   // snapped to 0.001
    EXPECT_NEAR (apply (idle().add (0, D::echoTail, -0.9f)).tail, 0.0f, 1.0e-6f);
}

TEST_F (Modulation, endPointStretchesTheTapCountOverTheAvailableTaps)
{
    auto base = p.getEngineParameters (64);
    base.tapCount = 32;

    struct Case { float output; int maxTaps; int expected; };
    // The count moves as a fraction of maxTaps. 32 / 64 = 0.5. Adding 0.5 gives 1, so 64 taps.
    // Adding -0.25 gives 0.25 * 64 = 16. Adding 0.1 gives 0.6 * 64 = 38.4, which becomes 38. With
    // maxTaps 40 the result is capped at 40, and at -1 at least one tap is kept.
    const Case cases[] = { { 0.5f, 64, 64 }, { -0.25f, 64, 16 }, { 1.0f, 40, 40 }, { -1.0f, 64, 1 }, { 0.1f, 64, 38 } };

    for (const auto& c : cases)
        EXPECT_EQ (apply (base, idle().add (0, D::endPoint, c.output), c.maxTaps).tapCount, c.expected) << c.output << " of " << c.maxTaps;
}

TEST_F (Modulation, tapsScanRaisesOrLowersTheTapsUnderItsWindow)
{
    auto base = p.getEngineParameters (64);
    base.tapCount = 5;
    for (int i = 0; i < 64; ++i)
        base.tapLevels[i] = 0.4f;

    // Value 0 puts the window's centre at 0.5: of 5 taps only tap 3 lies within 0.14.
    auto raised = apply (base, idle().add (0, D::taps, 0.0f, 1.0f, 0.0f));
    for (int i = 0; i < 64; ++i)
        EXPECT_FLOAT_EQ (raised.tapLevels[i], i == 2 ? 1.0f : 0.4f) << "tap " << i + 1;

    // A negative amount scales the level by (amount + 1): (-0.5 + 1) * 0.4 = 0.2.
    auto lowered = apply (base, idle().add (0, D::taps, 0.0f, -0.5f, 0.0f));
    EXPECT_FLOAT_EQ (lowered.tapLevels[2], 0.2f);
    EXPECT_FLOAT_EQ (lowered.tapLevels[1], 0.4f);

    // Off centre: value 0.1 puts the centre at 0.55, 0.05 from tap 3: a raised-cosine weight.
    const auto weight = (cosine (0.05f * juce::MathConstants<float>::pi / 0.14f) + 1.0f) * 0.5f;
    auto offCentre = apply (base, idle().add (0, D::taps, 0.0f, 1.0f, 0.1f));
    // A positive amount pulls the level towards 1 by the weight: 0.4 + (1 - 0.4) * weight.
    EXPECT_NEAR (offCentre.tapLevels[2], 0.4f + 0.6f * weight, 1.0e-5f);

    // Value -1 puts the centre at 0: tap 1 at full weight; a single tap sits at 0.5.
    EXPECT_FLOAT_EQ (apply (base, idle().add (0, D::taps, 0.0f, 1.0f, -1.0f)).tapLevels[0], 1.0f);
    // A single tap sits at 0.5. Value 0 centres the window on it; value 1 moves the centre to 1,
    // 0.5 away, so its level stays 0.4.
    base.tapCount = 1;
    EXPECT_FLOAT_EQ (apply (base, idle().add (0, D::taps, 0.0f, 1.0f, 0.0f)).tapLevels[0], 1.0f);
    EXPECT_FLOAT_EQ (apply (base, idle().add (0, D::taps, 0.0f, 1.0f, 1.0f)).tapLevels[0], 0.4f);
}

TEST_F (Modulation, tapsScanWindowsMatchTheFormulaOnEveryTap)
{
    // Two LFOs sweeping windows across the taps, worked out for every tap from the
    // raised-cosine formula, against the modulation for many positions and tap counts.
    auto bump = [] (int i, int n, float value)
    {
        // Taps at or past the tap count get no window.
        if (i >= n)
            return 0.0f;

        // Values run past ±1 in the sweep below. The clamp lets the window slide fully off either
        // end: 1.1 gives 1.05, and 1.2 would give 1.1, held to 1.14.
        const auto centre = juce::jlimit (-0.14f, 1.14f, value * 0.5f + 0.5f);
        const auto position = n == 1 ? 0.5f : (float) i / (float) (n - 1);
        const auto distance = std::abs (position - centre);
        // The test is strictly less than, so a tap exactly 0.14 away gets weight 0.
        return distance < 0.14f ? (cosine (distance * juce::MathConstants<float>::pi / 0.14f) + 1.0f) * 0.5f : 0.0f;
    };

    auto base = p.getEngineParameters (64);

    // These levels step through tenths from 0 to 1 across the taps, for example tap 2 gets 37 % 11
    // / 10 = 0.4, so both ends of the level range are exercised.
    for (int i = 0; i < 64; ++i)
        base.tapLevels[i] = (float) ((i * 37) % 11) / 10.0f;

    // The counts cover the single-tap case at 0.5, small and odd counts, and the full 64.
    for (const auto n : { 1, 2, 5, 17, 63, 64 })
    {
        base.tapCount = n;

        for (int step = -110; step <= 110; ++step)
        {
            // v1 sweeps -1.1 to 1.1 in steps of 0.01, while v2 moves the opposite way, so the two
            // windows cross.
            const auto v1 = (float) step / 100.0f, v2 = -0.37f * v1 + 0.1f;
            // Slot 1 stays idle between the two active slots, which shows that the slots are read
            // independently.
            const auto out = apply (base, idle().add (0, D::taps, 0.0f, 0.8f, v1).add (2, D::taps, 0.0f, -0.6f, v2));

            for (int i = 0; i < 64; ++i)
            {
                auto scan = 0.0f;
                scan += bump (i, n, v1) * 0.8f;
                scan += bump (i, n, v2) * -0.6f;

                const auto level = base.tapLevels[i];
                // The summed windows are applied once. Below -1 the tap is silenced. At or above 0
                // the level is pulled up by min(scan, 1), for example 0.4 with scan 0.5 gives 0.7.
                // Between the two, the level is scaled by scan + 1, for example 0.4 with scan
                // -0.25 gives 0.3.
                const auto expected = scan < -1.0f ? 0.0f
                                    : scan >= 0.0f ? level + (juce::jmax (1.0f, level) - level) * juce::jmin (scan, 1.0f)
                                                   : (scan + 1.0f) * level;

                // Exact equality requires the same float operations in the same order. ASSERT
                // stops at the first mismatch instead of reporting tens of thousands.
                ASSERT_EQ (out.tapLevels[i], juce::jlimit (0.0f, 1.0f, expected)) << n << " taps, value " << v1 << ", tap " << i + 1;
            }
        }
    }
}

TEST_F (Modulation, tapsScanAndSingleTapOffsetsCombine)
{
    auto base = p.getEngineParameters (64);
    base.tapCount = 5;
    for (int i = 0; i < 64; ++i)
        base.tapLevels[i] = 0.4f;

    // Scan on tap 3 plus a direct offset on tap 1 (destination 7) and on tap 3 (9).
    auto l = idle().add (0, D::taps, 0.0f, -1.0f, 0.0f).add (1, D::firstTap, 0.3f).add (2, D::firstTap + 2, 0.25f);
    const auto out = apply (base, l);
    // Tap 1 lies outside the scan window, so it gets only its direct offset: 0.4 + 0.3.
    EXPECT_FLOAT_EQ (out.tapLevels[0], 0.7f);
    EXPECT_FLOAT_EQ (out.tapLevels[2], 0.25f);    // scanned to 0, then + 0.25
}

TEST_F (Modulation, singleTapDestinationsAddOncePerTap)
{
    const auto base = p.getEngineParameters (64);   // tap 1 = 0.77272725, tap 5 = 0.56060606

    // Two LFOs on tap 5 add their outputs: 0.1 + 0.2 = 0.3.
    auto twoOnOne = idle().add (0, D::firstTap + 4, 0.1f).add (1, D::firstTap + 4, 0.2f);
    EXPECT_NEAR (apply (twoOnOne).tapLevels[4], base.tapLevels[4] + 0.3f, 1.0e-6f);

    auto tap1Down = idle().add (2, D::firstTap, -0.3f);
    EXPECT_NEAR (apply (tap1Down).tapLevels[0], base.tapLevels[0] - 0.3f, 1.0e-6f);
    // 0.7727 + 0.5 is held to 1.
    EXPECT_FLOAT_EQ (apply (idle().add (2, D::firstTap, 0.5f)).tapLevels[0], 1.0f);

    auto tap64Up = idle().add (0, D::firstTap + 63, 2.0f);
    // firstTap + 63 reaches tap 64, and an output of 2 is held to 1.
    EXPECT_FLOAT_EQ (apply (tap64Up).tapLevels[63], 1.0f);
}

//==============================================================================
TEST_F (Modulation, windowSeesOnlyActiveLfos)
{
    // The window's queries read the processor's own LFO parameters and displayOutput, not
    // arguments to applyModulation.
    auto& lfo1 = p.lfos[0];
    auto& lfo2 = p.lfos[1];
    // Dividing the index by 71 gives the normalised value for that index; the ASSERT below checks
    // that it comes back as echoMix.
    set (lfo1.destination, (float) D::echoMix / 71.0f);
    set (lfo2.destination, (float) D::echoMix / 71.0f);
    set (p.lfos[2].destination, (float) D::echoTone / 71.0f);
    ASSERT_EQ (lfo1.destination->getIndex(), D::echoMix);

    set (lfo1.amount, 1.0f);
    // Normalised 0.5 is the middle of the amount's range, which this test treats as an amount of
    // zero.
    set (lfo2.amount, 0.5f);                 // amount 0: inactive
    set (p.lfos[2].amount, 0.0f);
    set (p.lfos[2].enabled, 0.0f);           // switched off
    lfo1.displayOutput = 0.3f;
    lfo2.displayOutput = 0.4f;
    p.lfos[2].displayOutput = 0.5f;

    // Only lfo1 counts: lfo2 has a zero amount, and lfo3 is switched off with a zero amount.
    EXPECT_TRUE (p.isDestinationModulated (D::echoMix));
    EXPECT_FALSE (p.isDestinationModulated (D::echoTone));
    EXPECT_FALSE (p.isDestinationModulated (D::echoTime));

    // 0.36 + 0.3 = 0.66. lfo2's 0.4 is left out because it is inactive.
    EXPECT_FLOAT_EQ (p.getModulatedValue (D::echoMix, 0.36f), 0.66f);
    // 0.9 + 0.3 is held to 1.
    EXPECT_FLOAT_EQ (p.getModulatedValue (D::echoMix, 0.9f), 1.0f);
    EXPECT_FLOAT_EQ (p.getModulatedValue (D::echoTone, 0.68f), 0.68f);

    EXPECT_NEAR (p.getModulatedEngineParameters().mix, 0.66f, 1.0e-6f);
    EXPECT_NEAR (p.getModulatedEngineParameters().tone, 0.68f, 1.0e-6f);

    set (lfo2.amount, 0.0f);                  // now active, output -0.4 shown
    lfo2.displayOutput = -0.4f;
    // 0.36 + 0.3 - 0.4 = 0.26. The display output is added as it stands, with no scaling by the
    // amount in the expected sum.
    EXPECT_NEAR (p.getModulatedEngineParameters().mix, 0.26f, 1.0e-6f);
}
