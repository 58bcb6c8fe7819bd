// Parameter classes and the product's value texts, through the processor's real parameters.

#include <gtest/gtest.h>

#include "processor/QuilletProcessor.h"

namespace
{
    // GoogleTest builds a fresh fixture for each test, so every test starts from a new processor
    // at its defaults.
    struct ParameterTextTest : ::testing::Test
    {
        QuilletProcessor processor;

        // Finds a parameter by its display name with a linear scan. For an unknown name it records
        // a failure and returns parameter 0, so the test goes on without crashing.
        juce::RangedAudioParameter& param (const juce::String& name)
        {
            for (auto* p : processor.getParameters())
                if (p->getName (1024) == name)
                    return *dynamic_cast<juce::RangedAudioParameter*> (p);

            ADD_FAILURE() << "no parameter " << name;
            return *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[0]);
        }

        // setText goes through getValueForText. Text that does not parse comes back as the current
        // value and so changes nothing.
        float plain (const juce::String& name) { auto& p = param (name); return p.convertFrom0to1 (p.getValue()); }
        void setText (const juce::String& name, const juce::String& text) { auto& p = param (name); p.setValue (p.getValueForText (text)); }
        juce::String text (const juce::String& name) { return param (name).getCurrentValueAsText(); }
    };
}

// Percent texts are truncated, not rounded: 0.999 shows 99% and 0.369 shows 36%. The product is
// computed in float: 0.29f times 100 rounds to exactly 29.0f and shows 29%, where a double product
// would truncate to 28.
TEST_F (ParameterTextTest, percentTextsTruncateInSinglePrecision)
{
    auto& mix = param ("Echo Mix");
    EXPECT_EQ (mix.getText (0.999f, 100), "99%");
    EXPECT_EQ (mix.getText (0.29f, 100), "29%");
    EXPECT_EQ (mix.getText (0.369f, 100), "36%");
    // Typed numbers are percent and are clamped: -5 gives 0 and 150 gives 1. "abc" keeps the
    // current value, and ".5" means half a percent, 0.005.
    EXPECT_FLOAT_EQ (mix.getValueForText ("36"), 0.36f);
    EXPECT_FLOAT_EQ (mix.getValueForText ("-5"), 0.0f);
    EXPECT_FLOAT_EQ (mix.getValueForText ("150"), 1.0f);
    EXPECT_FLOAT_EQ (mix.getValueForText ("abc"), mix.getValue());
    EXPECT_FLOAT_EQ (mix.getValueForText (".5"), 0.005f);
}

TEST_F (ParameterTextTest, textWithoutANumberOrAKnownLabelKeepsTheValue)
{
    // Synced, garbage once set "Echo Time" to 8/1; a choice jumped to its first item.
    setText ("Echo Time", "1/8");
    // These lines move the destination choice and the pendulum off their defaults, so a fallback
    // to the first item or to off would show up as a change below.
    setText ("LFO 2 Destination", "Echo Mix");
    param ("Echo Pendulum").setValue (1.0f);
    param ("Echo Tap 5 Pan Flip").setValue (0.0f);

    for (auto* name : { "Echo Time", "Echo Mix", "Echo Tail", "Echo Steps", "Echo Tap Count", "LFO 1 Rate",
                        "LFO 1 Amount", "LFO 2 Destination", "Echo Pendulum", "Echo Tap 5 Pan Flip" })
    {
        auto& p = param (name);
        const auto before = p.getValue();

        // None of these has a number at its start: some are empty or blank, some are a bare unit
        // or sign, and "%50" puts its number after a symbol. Each must give back the current
        // value.
        for (auto* typed : { "abc", "", "  ", "ms", "Hz", "-", "+.", "%50" })
            EXPECT_FLOAT_EQ (p.getValueForText (typed), before) << name << " typed \"" << typed << "\"";
    }

    // The synced time is still 1/8 after all the rejected input.
    EXPECT_EQ (text ("Echo Time"), "1/8");

    // Free, a number still counts with its unit, and a number leads the text.
    setText ("Echo Sync", "FREE");
    // Leading blanks are skipped and the unit is accepted, so " 250 ms" is stored as 0.25 s and
    // shown without the blank.
    setText ("Echo Time", " 250 ms");
    EXPECT_EQ (text ("Echo Time"), "250 ms");
    setText ("Echo Time", "abc");
    EXPECT_EQ (text ("Echo Time"), "250 ms");
}

TEST_F (ParameterTextTest, echoTimeSyncedShowsAndParsesNoteNames)
{
    auto& time = param ("Echo Time");
    // Echo Sync is on by default; the asserted precondition puts the time into note names.
    ASSERT_GE (param ("Echo Sync").getValue(), 0.5f);

    EXPECT_EQ (time.getText (0.4f, 100), "1/4");
    // Input is trimmed and a lower-case "t" is accepted, but the text is shown with an upper-case
    // "T".
    EXPECT_NEAR (time.getValueForText (" 1/8t "), 0.65006f, 1.0e-4f);
    EXPECT_EQ (time.getText (time.getValueForText (" 1/8t "), 100), "1/8T");

    // Even while synced, a time typed in milliseconds sets the plain value directly to 0.25 s.
    setText ("Echo Time", "250 ms");
    EXPECT_NEAR (plain ("Echo Time"), 0.25f, 1.0e-6f);
}

TEST_F (ParameterTextTest, echoTimeFreeShowsMillisecondsOrSeconds)
{
    param ("Echo Sync").setValue (0.0f);
    auto& time = param ("Echo Time");

    struct Case { const char* typed; float seconds; const char* shown; };
    // Free times read a bare number as seconds. They are clamped to 1 ms to 4 s, so "5" gives 4 s
    // and "0" gives 1 ms. Values below a second are shown as whole milliseconds, others in seconds
    // with two decimals.
    const Case cases[] = {
        { "250 ms", 0.25f, "250 ms" },
        { "250 MS", 0.25f, "250 ms" },   // the unit is read in any letter case
        { "125ms",  0.125f, "125 ms" },
        { "2",      2.0f,  "2.00 s" },
        { "5",      4.0f,  "4.00 s" },
        { "0",      0.001f, "1 ms" },
        { "1/4",    1.0f,  "1.00 s" },   // while free a note name is just its leading number
    };

    for (const auto& c : cases)
    {
        setText ("Echo Time", c.typed);
        EXPECT_NEAR (plain ("Echo Time"), c.seconds, 1.0e-6f) << c.typed;
        EXPECT_EQ (text ("Echo Time"), c.shown) << c.typed;
    }

    EXPECT_EQ (time.getText (time.convertTo0to1 (1.5f), 100), "1.50 s");
}

TEST_F (ParameterTextTest, nonFiniteTextOrValueNeverReachesAParameter)
{
    // Non-finite input, whether typed or set directly, must leave the value at its previous 0.3,
    // both through getValueForText and through setValue.
    for (auto* name : { "Echo Time", "Echo Mix", "Echo Tail", "LFO 1 Rate", "LFO 1 Amount" })
    {
        auto& p = param (name);
        p.setValue (0.3f);
        const auto before = p.getValue();

        for (auto* typed : { "nan", "inf", "-inf", "NaN ms" })
        {
            p.setValue (p.getValueForText (typed));
            EXPECT_FLOAT_EQ (p.getValue(), before) << name << " typed " << typed;
        }

        p.setValue (std::numeric_limits<float>::quiet_NaN());
        p.setValue (std::numeric_limits<float>::infinity());
        EXPECT_FLOAT_EQ (p.getValue(), before) << name;
    }

    auto& sync = param ("Echo Sync");
    sync.setValue (std::numeric_limits<float>::quiet_NaN());
    // The sync bool also ignores NaN and stays at its default of on.
    EXPECT_FLOAT_EQ (sync.getValue(), 1.0f);
}

TEST_F (ParameterTextTest, lfoRateAmountTailAndCountTexts)
{
    auto& rate = param ("LFO 1 Rate");
    // Rates below 1 Hz get two decimals and higher rates get one. The skewed range puts 1 Hz at
    // normalised 0.5 and 20 Hz at the top.
    EXPECT_EQ (rate.getText (rate.convertTo0to1 (0.5f), 100), "0.50 Hz");
    EXPECT_EQ (rate.getText (rate.convertTo0to1 (2.0f), 100), "2.0 Hz");
    EXPECT_NEAR (rate.convertFrom0to1 (0.5f), 1.0f, 1.0e-6f);
    EXPECT_EQ (rate.getText (1.0f, 100), "20.0 Hz");
    param ("LFO 1 Sync").setValue (1.0f);
    // With sync on, the same normalised value is shown as a note: 1.0 is 1/64 and 0.4 is 1/4.
    // "1/4" parses back to 0.4.
    EXPECT_EQ (rate.getText (1.0f, 100), "1/64");
    EXPECT_EQ (rate.getText (0.4f, 100), "1/4");
    EXPECT_NEAR (rate.getValueForText ("1/4"), 0.4f, 1.0e-4f);

    EXPECT_EQ (text ("LFO 2 Amount"), "0%");
    // The amount is bipolar: normalised = (percent + 100) / 200. So -50 gives 0.25, 25 gives
    // 0.625, and 0 shows -100%.
    EXPECT_FLOAT_EQ (param ("LFO 2 Amount").getValueForText ("-50"), 0.25f);
    EXPECT_FLOAT_EQ (param ("LFO 2 Amount").getValueForText ("25"), 0.625f);
    EXPECT_EQ (param ("LFO 2 Amount").getText (0.0f, 100), "-100%");

    auto& tail = param ("Echo Tail");
    EXPECT_EQ (tail.getText (1.0f, 100), "100%");
    setText ("Echo Tail", "85");
    // A typed tail percent is not stored as that fraction: 85 gives a plain value of 0.723 and 50
    // gives 0.425, while the top of the range still shows 100%.
    EXPECT_NEAR (plain ("Echo Tail"), 0.723f, 1.0e-6f);
    setText ("Echo Tail", "50");
    EXPECT_NEAR (plain ("Echo Tail"), 0.425f, 1.0e-6f);

    // Steps clamp at 64, so 70 shows 64. Rejected text keeps 64. For the tap count, leading blanks
    // and trailing words are ignored.
    setText ("Echo Steps", "70");
    EXPECT_EQ (text ("Echo Steps"), "64");
    setText ("Echo Steps", "abc");
    EXPECT_EQ (text ("Echo Steps"), "64");
    setText ("Echo Tap Count", "  12 taps");
    EXPECT_EQ (text ("Echo Tap Count"), "12");
}

TEST_F (ParameterTextTest, choiceSelectsRoundedItems)
{
    auto& destination = param ("LFO 1 Destination");
    EXPECT_EQ (destination.getNumSteps(), 72);
    EXPECT_TRUE (destination.isDiscrete());

    // The choice has 72 items at index / 71. 0.5 gives 35.5, which rounds half to even to item 36,
    // and getValue then reports the snapped 36/71.
    destination.setValue (0.5f);   // 71 * 0.5 = 35.5 rounds half to even
    EXPECT_EQ (destination.getCurrentValueAsText(), "Echo Tap 30");
    EXPECT_FLOAT_EQ (destination.getValue(), 36.0f / 71.0f);

    // "Taps" is item 6 and "End Point" is item 71, the last, which is 1.0.
    EXPECT_FLOAT_EQ (destination.getValueForText ("Taps"), 6.0f / 71.0f);
    EXPECT_FLOAT_EQ (destination.getValueForText ("End Point"), 1.0f);
    // Case-sensitive; text that is no item keeps the current one.
    EXPECT_FLOAT_EQ (destination.getValueForText ("taps"), 36.0f / 71.0f);
    EXPECT_FLOAT_EQ (destination.getValueForText ("nowhere"), 36.0f / 71.0f);
}

TEST_F (ParameterTextTest, boolsParseWordsAndTheirOwnLabelsInAnyCase)
{
    struct Case { const char* parameter; const char* typed; bool on; };
    // Bools accept on/yes/enabled or any non-zero number, and off/no/disabled or 0, in any letter
    // case, plus each parameter's own labels. "abc" reads as off only because the pendulum is off
    // by default and text it cannot read keeps the current value.
    const Case cases[] = {
        { "Echo Pendulum", "On", true },   { "Echo Pendulum", "YES", true },   { "Echo Pendulum", "Enabled", true },
        { "Echo Pendulum", "1", true },    { "Echo Pendulum", "2", true },     { "Echo Pendulum", "ON", true },
        { "Echo Pendulum", "off", false }, { "Echo Pendulum", "No", false },   { "Echo Pendulum", "disabled", false },
        { "Echo Pendulum", "0", false },   { "Echo Pendulum", "abc", false },
        { "Echo Sync", "SYNC", true },     { "Echo Sync", "sync", true },      { "Echo Sync", "FREE", false },
        { "Echo Ping Pong", "PING PONG", true }, { "Echo Ping Pong", "ping pong", true },
        { "Echo Tap 3 Pan Flip", "SWAPPED", true }, { "Echo Tap 3 Pan Flip", "Normal", false },
        { "DSPBypass", "on", true },       { "DSPBypass", "OFF", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (param (c.parameter).getValueForText (c.typed), c.on ? 1.0f : 0.0f) << c.parameter << " typed " << c.typed;

    auto& pendulum = param ("Echo Pendulum");
    // A bool stores 0.7 unsnapped and shows ON, since it is above one half.
    pendulum.setValue (0.7f);
    EXPECT_FLOAT_EQ (pendulum.getValue(), 0.7f);
    EXPECT_EQ (pendulum.getCurrentValueAsText(), "ON");
    EXPECT_EQ (pendulum.getNumSteps(), 2);
    EXPECT_TRUE (pendulum.isBoolean());
    // A continuous parameter reports the largest int as its step count.
    EXPECT_EQ (param ("Echo Mix").getNumSteps(), 2147483647);
}

TEST (TapCountModulation, roundsAndClampsToTheMaximum)
{
    // The modulation is scaled by the maximum, rounded and clamped to 1 to maximum: 10 + 0.1 × 64
    // = 16.4 gives 16; 10 + 64 clamps to 64; 10 - 32 clamps to 1; 32 + 32 = 64.
    EXPECT_EQ (ModulationPlan::modulateTapCount (10, 64, 1.0f), 64);
    EXPECT_EQ (ModulationPlan::modulateTapCount (10, 64, -0.5f), 1);
    EXPECT_EQ (ModulationPlan::modulateTapCount (10, 64, 0.1f), 16);
    EXPECT_EQ (ModulationPlan::modulateTapCount (32, 64, 0.5f), 64);
}
