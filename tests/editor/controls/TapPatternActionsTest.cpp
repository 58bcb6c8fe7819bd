// The pattern random and lock buttons' actions on the processor's parameters.

#include "support/EditorFixture.h"

#include "editor/controls/TapPatternActions.h"

namespace
{
// Maps a zero-based index to the one-based parameter name: index 0 gives "Echo Tap 1", index 63
// gives "Echo Tap 64".
juce::String tapName (int index) { return "Echo Tap " + juce::String (index + 1); }
// Flip names are the tap name plus " Pan Flip", so index 1 gives "Echo Tap 2 Pan Flip".
juce::String flipName (int index) { return tapName (index) + " Pan Flip"; }
} // namespace

TEST (TapPatternActions, randomiserLeavesLockedTapsAloneAndWritesEachTapAsItsOwnGesture)
{
    for (const auto pingPong : { false, true })
    {
        SCOPED_TRACE (pingPong ? "ping-pong on" : "ping-pong off");
        auto processor = quillet::test::makeProcessor();
        // With ping-pong off the expected list below holds no flips, so the randomiser is expected
        // to write pan flips only while this is on.
        processor->echoPingPong->setValueNotifyingHost (pingPong ? 1.0f : 0.0f);
        // Locks tap indices 0 and 4 and the flip of index 1, the same ones the loop below leaves
        // out of the expected writes.
        processor->setLockedParameterNames ({ tapName (0), tapName (4), flipName (1) });
        processor->tapLevels[4]->setValueNotifyingHost (0.3f);
        processor->panFlips[1]->setValueNotifyingHost (1.0f);

        // Made after the setup writes, so only the randomiser's writes reach its gesture log.
        quillet::test::HostRecorder log (*processor);
        juce::Random random (1234);
        TapPatternActions::randomizeTapPattern (*processor, random);

        // Tap 1 is locked and never set here, so it must still hold the value the processor
        // started with.
        EXPECT_FLOAT_EQ (processor->tapLevels[0]->getValue(), 0.772727251f);
        EXPECT_FLOAT_EQ (processor->tapLevels[4]->getValue(), 0.3f);
        EXPECT_TRUE (processor->panFlips[1]->isOn());

        juce::StringArray written;
        int zeros = 0, flips = 0;

        for (int i = 0; i < 64; ++i)
        {
            if (i != 0 && i != 4)
            {
                written.add (tapName (i));
                zeros += processor->tapLevels[i]->getValue() == 0.0f ? 1 : 0;
            }

            if (pingPong && i != 1)
            {
                written.add (flipName (i));
                flips += processor->panFlips[i]->isOn() ? 1 : 0;
            }
        }

        // A host records every write as a finished edit of its own.
        EXPECT_TRUE (log.gesturesWereExactly (written));

        // About half of the levels fall silent; with ping-pong about half of the sides swap.
        EXPECT_GT (zeros, 15);
        // 62 levels are unlocked, so half is 31; the bounds 16 to 46 allow a wide spread either
        // side, and the 63 unlocked flips use the same bounds.
        EXPECT_LT (zeros, 47);
        if (pingPong)
        {
            EXPECT_GT (flips, 15);
            EXPECT_LT (flips, 47);
        }
    }
}

TEST (TapPatternActions, theLockCoversCountStepsLevelsAndFlipsAndKeepsOtherNamesInPlace)
{
    auto processor = quillet::test::makeProcessor();
    // Two names outside the pattern plus one inside it, tap 3, are locked before the pattern lock
    // is set.
    processor->setLockedParameterNames ({ "Echo Mix", "Echo Tap 3", "Echo Time" });

    TapPatternActions::setTapPatternLocked (*processor, true);
    EXPECT_TRUE (TapPatternActions::isTapPatternLocked (*processor));

    const auto names = processor->getLockedParameterNames();
    // Two others, tap count and steps, 64 levels and 64 flips make 132: tap 3 appears once, moved
    // into the pattern block after the others.
    EXPECT_EQ (names.size(), 2 + 2 + 128);
    EXPECT_EQ (names[0], "Echo Mix");
    EXPECT_EQ (names[1], "Echo Time");
    EXPECT_EQ (names[2], "Echo Tap Count");
    EXPECT_EQ (names[3], "Echo Steps");
    EXPECT_EQ (names[4], "Echo Tap 1");
    EXPECT_EQ (names[2 + 2 + 64], "Echo Tap 1 Pan Flip");
    EXPECT_EQ (processor->getLockedParameterText(), names.joinIntoString ("|"));

    // Locking again adds no duplicates; unlocking leaves only the others.
    TapPatternActions::setTapPatternLocked (*processor, true);
    EXPECT_EQ (processor->getLockedParameterNames(), names);

    TapPatternActions::setTapPatternLocked (*processor, false);
    EXPECT_FALSE (TapPatternActions::isTapPatternLocked (*processor));
    // Unlocking removes every pattern name, tap 3 included although it was locked beforehand, and
    // keeps the other two in order.
    EXPECT_EQ (processor->getLockedParameterText(), "Echo Mix|Echo Time");

    // One unlocked flip is enough for the pattern to count as unlocked.
    TapPatternActions::setTapPatternLocked (*processor, true);
    auto fewer = processor->getLockedParameterNames();
    // Dropping one of the 130 pattern names is enough for isTapPatternLocked to report false.
    fewer.removeString ("Echo Tap 64 Pan Flip");
    processor->setLockedParameterNames (fewer);
    EXPECT_FALSE (TapPatternActions::isTapPatternLocked (*processor));
}
