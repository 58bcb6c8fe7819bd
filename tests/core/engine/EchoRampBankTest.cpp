// The engine's bank of tap ramps against juce::SmoothedValue, which each of its ramps must
// step exactly as: one ramp at a time, a group of eight aimed at once, and a group run
// through several steps at once (landing on its target part way, or not); and the engine's
// ramps of one value, one step at a time and a piece of a block run's window at once.

#include <gtest/gtest.h>

#include "engine/EchoEngine.h"
#include "engine/EchoRampBank.h"
#include "engine/kernels/BlockRunData.h"
#include "engine/kernels/ControlRows.h"
#include "engine/kernels/EchoKernels.h"
#include "support/Widths.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstring>
#include <memory>

namespace
{
using Reference = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
constexpr int rampSteps = 5;

/** A bank and 64 SmoothedValues given the same history. */
struct Banks
{
    EchoRampBank bank;
    std::array<Reference, quillet::numTaps> reference;

    Banks()
    {
        bank.reset (rampSteps);

        for (auto& r : reference)
            r.reset (rampSteps);
    }

    void jump (int i, float value)
    {
        bank.setCurrentAndTargetValue (i, value);
        reference[(size_t) i].setCurrentAndTargetValue (value);
    }

    void aim (int i, float value)
    {
        bank.setTargetValue (i, value);
        reference[(size_t) i].setTargetValue (value);
    }

    bool sameBits (int i) const
    {
        const auto a = bank.getCurrentValue (i), b = reference[(size_t) i].getCurrentValue();
        return std::memcmp (&a, &b, sizeof (float)) == 0 && bank.isSmoothing (i) == reference[(size_t) i].isSmoothing();
    }
};

/** Group 1 (ramps 8..15) in every state a ramp can be in, with or without one standing at -0. */
void prepareGroup (Banks& b, bool negativeZero = true)
{
    b.jump (8, 0.3f);                  // standing still
    b.jump (9, negativeZero ? -0.0f : 0.0f);   // at -0, which a step of +0 would turn into +0
    b.jump (10, 0.0f);
    b.aim (10, 1.0f);                  // moving, lands on step 5
    b.jump (11, 0.9f);
    b.aim (11, 0.1f);                  // moving down
    b.jump (12, 0.2f);
    b.aim (12, 0.7f);
    b.reference[12].getNextValue();    // part way: lands after 4 more steps
    b.bank.advance (uint64_t { 1 } << 12);
    b.jump (13, 0.5f);
    b.aim (13, 0.5f);                  // aimed where it stands: stays still
    b.jump (14, 0.25f);
    b.aim (14, 0.75f);
    b.aim (14, 0.0f);                  // aimed again while moving: a new step from where it stands
    b.jump (15, 0.123f);
}

/** Ten of the engine's ramps and as many SmoothedValues, given the same history: each in
    another state (still, at -0, landing soon or late, aimed again, with no ramp length). */
struct ScalarRamps
{
    std::array<EchoEngine::Ramp, 10> ramps;
    std::array<Reference, 10> reference;

    ScalarRamps()
    {
        const int lengths[10] { 5, 5, 5, 20, 5, 0, 12, 3, 5, 7 };

        for (int i = 0; i < 10; ++i)
        {
            ramps[(size_t) i].reset (lengths[i]);
            reference[(size_t) i].reset (lengths[i]);
        }

        jump (0, 0.3f);
        jump (1, -0.0f);
        jump (2, 0.0f), aim (2, 1.0f);
        jump (3, 0.9f), aim (3, 0.1f);
        jump (4, 0.25f), aim (4, 0.75f), aim (4, 0.0f);
        jump (5, 0.4f), aim (5, 0.6f);
        jump (6, 2.0f), aim (6, 64.0f);
        jump (7, 0.5f), aim (7, 0.5f);
        jump (8, 1.0f), aim (8, 0.0f);
        step (8);
        jump (9, 0.123f), aim (9, -0.5f);
    }

    void jump (int i, float value)
    {
        ramps[(size_t) i].setCurrentAndTargetValue (value);
        reference[(size_t) i].setCurrentAndTargetValue (value);
    }

    void aim (int i, float value)
    {
        ramps[(size_t) i].setTargetValue (value);
        reference[(size_t) i].setTargetValue (value);
    }

    void step (int i)
    {
        ramps[(size_t) i].getNextValue();
        reference[(size_t) i].getNextValue();
    }

    bool sameBits (int i) const
    {
        const auto a = ramps[(size_t) i].getCurrentValue(), b = reference[(size_t) i].getCurrentValue();
        return std::memcmp (&a, &b, sizeof (float)) == 0 && ramps[(size_t) i].isSmoothing() == reference[(size_t) i].isSmoothing();
    }
};
} // namespace

TEST (EchoRampBank, theEnginesOwnRampsStepAsSmoothedValues)
{
    ScalarRamps r;

    for (int k = 0; k < 24; ++k)
    {
        if (k == 6)
            r.aim (3, 0.5f);   // aimed afresh half way

        for (int i = 0; i < 10; ++i)
        {
            const auto got = r.ramps[(size_t) i].getNextValue(), want = r.reference[(size_t) i].getNextValue();
            EXPECT_EQ (std::memcmp (&got, &want, sizeof (float)), 0) << "step " << k << ", ramp " << i;
            EXPECT_TRUE (r.sameBits (i)) << "step " << k << ", ramp " << i;
            EXPECT_EQ (r.ramps[(size_t) i].getStepsLeft() > 0, r.reference[(size_t) i].isSmoothing());
        }
    }
}

namespace
{
/** The group steps and aims are the block road's kernels at every width. */
class EchoRampBankGroups : public testing::TestWithParam<quillet::echo::Width> {};
} // namespace

TEST_P (EchoRampBankGroups, aGroupStepsAsEachSmoothedValueWouldForAnyNumberOfSteps)
{
    // Fewer steps than any moving ramp has left take the shortcut; more land some on their targets.
    struct Case { int count; bool negativeZero; };
    const Case cases[] { { 1, true }, { 3, true }, { 4, true }, { 5, true }, { 8, true }, { 1, false }, { 3, false }, { 8, false } };

    for (const auto [count, negativeZero] : cases)
    {
        SCOPED_TRACE (count);
        SCOPED_TRACE (negativeZero ? "a ramp at -0" : "no ramp at -0");
        Banks b;
        prepareGroup (b, negativeZero);

        float rows[8][quillet::numTaps] {};
        int moved = 0;
        const auto still = quillet::echo::kernelsFor (GetParam()).stepRampGroup (b.bank.lanes(), 1, count, rows[0] + 8, quillet::numTaps, moved);

        int wantMoved = 0, wantStill = 0;

        for (int lane = 0; lane < 8; ++lane)
            wantMoved |= b.reference[(size_t) (8 + lane)].isSmoothing() ? 1 << lane : 0;

        for (int k = 0; k < count; ++k)
        {
            for (int lane = 0; lane < 8; ++lane)
            {
                auto& r = b.reference[(size_t) (8 + lane)];
                const auto want = r.isSmoothing() ? r.getNextValue() : r.getCurrentValue();
                EXPECT_EQ (std::memcmp (&rows[k][8 + lane], &want, sizeof (float)), 0) << "step " << k << ", ramp " << 8 + lane;
            }
        }

        for (int lane = 0; lane < 8; ++lane)
        {
            wantStill |= b.reference[(size_t) (8 + lane)].isSmoothing() ? 1 << lane : 0;
            EXPECT_TRUE (b.sameBits (8 + lane)) << "ramp " << 8 + lane;
        }

        EXPECT_EQ (moved, wantMoved);
        EXPECT_EQ (still, wantStill);
    }
}

TEST_P (EchoRampBankGroups, aGroupAimedAtOnceAimsEachRampAsSetTargetValue)
{
    Banks b;
    prepareGroup (b);

    // New aims for the group: some where they already point, some elsewhere, some at -0.
    const float targets[8] { 0.3f, 0.0f, 1.0f, 0.6f, 0.7f, 0.5f, -0.0f, 0.9f };
    const auto moving = quillet::echo::kernelsFor (GetParam()).aimRampGroup (b.bank.lanes(), 1, targets);

    for (int lane = 0; lane < 8; ++lane)
        b.reference[(size_t) (8 + lane)].setTargetValue (targets[lane]);

    int wantMoving = 0;

    for (int lane = 0; lane < 8; ++lane)
        wantMoving |= b.reference[(size_t) (8 + lane)].isSmoothing() ? 1 << lane : 0;

    EXPECT_EQ (moving, wantMoving);

    // Stepped to the end, one ramp at a time, every value matches to the bit.
    for (int k = 0; k < rampSteps + 2; ++k)
    {
        b.bank.advance (uint64_t { 255 } << 8);

        for (int lane = 0; lane < 8; ++lane)
        {
            auto& r = b.reference[(size_t) (8 + lane)];

            if (r.isSmoothing())
                r.getNextValue();

            EXPECT_TRUE (b.sameBits (8 + lane)) << "step " << k << ", ramp " << 8 + lane;
        }
    }
}

TEST_P (EchoRampBankGroups, theScalarRampsOfAPieceStepAsSmoothedValues)
{
    // Pieces of whole windows and of windows split where a sub-block begins, as a block run's controls go.
    ScalarRamps r;
    auto run = std::make_unique<quillet::echo::BlockRunData>();
    quillet::echo::ScalarControls c;
    auto* const ramps = r.ramps.data();
    c.tapCount = &ramps[0], c.tone = &ramps[1], c.mix = &ramps[2], c.tail = &ramps[3], c.swing = &ramps[4];
    c.ducking = &ramps[5], c.pingPong = &ramps[6], c.pendulum = &ramps[7], c.onOff = &ramps[8], c.hold = &ramps[9];
    float* const rows[10] { run->tapCount, run->toneCoefficient, run->mix, run->tail, run->swing,
                            run->ducking, run->pingPong, run->pendulum, run->onOff, run->hold };
    const struct { int from, count; } pieces[] { { 0, 8 }, { 8, 5 }, { 13, 3 }, { 16, 8 }, { 24, 1 } };

    for (const auto [from, count] : pieces)
    {
        SCOPED_TRACE (from);
        quillet::echo::kernelsFor (GetParam()).stepScalars (c, *run, from, count);

        for (int k = from; k < from + count; ++k)
        {
            for (int i = 0; i < 10; ++i)
            {
                const auto want = r.reference[(size_t) i].getNextValue();
                EXPECT_EQ (std::memcmp (&rows[i][k], &want, sizeof (float)), 0) << "sample " << k << ", ramp " << i;
            }
        }

        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE (r.sameBits (i)) << "ramp " << i;
    }

    // The tap count and the pendulum stood still; the swing, ping-pong and tail moved.
    EXPECT_TRUE (run->stillCount);
    EXPECT_FALSE (run->stillSwing);
    EXPECT_FALSE (run->stillPingPong);
    EXPECT_FALSE (run->stillTail);
    EXPECT_TRUE (run->stillPendulum);
}

INSTANTIATE_TEST_SUITE_P (EveryWidth, EchoRampBankGroups, testing::ValuesIn (quillet::echo::processorWidths()), echowidths::Name {});
