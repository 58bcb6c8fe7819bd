// Tap meters from real audio through the processor, and the reference renders of the tap-pattern
// editor and the tap-count control.
//
// Defaults: "Echo Sync" on with the echo time at 1/4, so at 120 BPM tap 1 sounds 0.5 s (24000
// frames at 48 kHz) after the input; its meter is its level times the loudness normalisation
// 1 / sqrt(sum of the squared tap levels) of the default pattern.

#include "support/EditorFixture.h"

#include "editor/controls/TapCountControl.h"
#include "editor/controls/TapPattern.h"
#include "gui/GuiRenderHelpers.h"
#include "gui/look/VornelLookAndFeel.h"

#include <cmath>

namespace
{
constexpr juce::uint32 meterColour = 0xffffce92;
constexpr int blockSize = 512;

/** The inside of tap 1's bar at 64 taps, 384 x 170, scale 2: bar (8, 41.7, 4.77, 103.3). */
const juce::Rectangle<int> firstBarInside (18, 86, 6, 200);

float firstTapMeter()
{
    const float levels[] = { 0.772727251f, 0.560606062f, 0.348484874f, 0.227272749f };
    float sum = 0.0f;
    for (auto l : levels)
        sum += l * l;
    return levels[0] / std::sqrt (sum);
}

struct Bench
{
    std::unique_ptr<QuilletProcessor> processor = quillet::test::makeProcessor();
    TapPattern pattern { *processor };

    Bench()
    {
        pattern.setBounds (0, 0, 384, 170);
        pattern.setLookAndFeel (processor->lookAndFeel.get());
    }

    ~Bench() { pattern.setLookAndFeel (nullptr); }

    int litPixels() { return guitest::countNear (guitest::renderComponent (pattern, 2.0f), firstBarInside, meterColour); }
};
} // namespace

TEST (TapPatternMeter, tapOnesBarLightsWhenItsEchoPassesAndFadesWithTime)
{
    Bench bench;
    auto& processor = *bench.processor;
    auto& pattern = bench.pattern;

    double now = 1000.0;
    pattern.setClockForTesting ([&] { return now; });

    processor.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    int litAt = -1;

    for (int block = 0; block < 60 && litAt < 0; ++block)
    {
        buffer.clear();
        if (block == 0)
            buffer.setSample (0, 0, 1.0f), buffer.setSample (1, 0, 1.0f);

        processor.processBlock (buffer, midi);
        pattern.refreshFromProcessor();

        if (pattern.getShownMeter (0) > 0.03f)
            litAt = block * blockSize;
        else
            ASSERT_EQ (bench.litPixels() > 0 ? 1 : 0, 0) << "lit before its echo, block " << block;
    }

    ASSERT_GE (litAt, 24000 - blockSize) << "tap 1 never lit";
    EXPECT_LE (litAt, 24000);
    EXPECT_EQ (processor.tapMeters[0].load(), 0.0f) << "the editor takes the meter";

    const auto peak = firstTapMeter();
    EXPECT_NEAR (pattern.getShownMeter (0), peak, 1.0e-4f);
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ (pattern.getShownMeter (i), 0.0f) << i;

    const auto inside = firstBarInside.getWidth() * firstBarInside.getHeight();
    EXPECT_EQ (bench.litPixels(), inside);
    EXPECT_TRUE (guitest::matchesReference (guitest::renderComponent (pattern, 2.0f), "editor-tap-pattern-lit"));

    // With no more audio the meter decays by exp(-dt / 120 ms) per refresh: lit at 300 ms
    // (peak x 0.082), dark at 400 ms (peak x 0.036, below 0.03).
    for (int k = 1; k <= 4; ++k)
    {
        now += 100.0;
        pattern.refreshFromProcessor();
        EXPECT_NEAR (pattern.getShownMeter (0), peak * std::exp (-100.0f * (float) k / 120.0f), 1.0e-4f) << k;
        EXPECT_EQ (bench.litPixels(), k < 4 ? inside : 0) << k;
    }
}

TEST (TapPatternMeter, wallClockDecayAndAPeakTakenOnlyOnce)
{
    Bench bench;
    auto& processor = *bench.processor;
    auto& pattern = bench.pattern;

    processor.tapMeters[0] = 0.6f;
    pattern.refreshFromProcessor();
    EXPECT_FLOAT_EQ (pattern.getShownMeter (0), 0.6f);
    EXPECT_EQ (processor.tapMeters[0].load(), 0.0f);

    // A lower peak than the shown value does not reset the decay; a higher one replaces it.
    processor.tapMeters[0] = 0.1f;
    pattern.refreshFromProcessor();
    EXPECT_GT (pattern.getShownMeter (0), 0.1f);
    EXPECT_LE (pattern.getShownMeter (0), 0.6f);

    // Against the real clock it goes dark once enough time has passed, whatever the tick spacing.
    EXPECT_TRUE (quillet::test::pumpUntil ([&]
    {
        pattern.refreshFromProcessor();
        return pattern.getShownMeter (0) <= 0.03f;
    }));
    EXPECT_EQ (bench.litPixels(), 0);
}

TEST (TapPatternRender, referenceRenders)
{
    {
        Bench bench;
        bench.pattern.refreshFromProcessor();
        EXPECT_TRUE (guitest::matchesReference (guitest::renderComponent (bench.pattern, 2.0f), "editor-tap-pattern-default"));
    }

    {
        // Ping-pong with swing, 16 taps of which 12 sound, tap 3 swapped, tap 1 lit, tap 6 hovered.
        Bench bench;
        auto& p = *bench.processor;
        quillet::test::setPlain (p.echoTapCount, 16.0f);
        quillet::test::setPlain (p.echoSteps, 12.0f);
        p.echoPingPong->setValueNotifyingHost (1.0f);
        p.echoSwing->setValueNotifyingHost (0.3f);
        const float levels[] = { 0.9f, 0.0f, 0.7f, 0.5f, 0.8f, 0.3f, 0.6f, 0.01f, 1.0f, 0.4f, 0.65f, 0.2f, 0.9f, 0.5f, 0.3f, 0.7f };
        for (int i = 0; i < 16; ++i)
            p.tapLevels[i]->setValueNotifyingHost (levels[i]);
        p.panFlips[2]->setValueNotifyingHost (1.0f);
        p.tapMeters[0] = 0.8f;
        bench.pattern.refreshFromProcessor();
        quillet::test::Mouse (bench.pattern).move (8.0f + 5.0f * 369.0f / 16.0f + 10.0f, 100.0f);

        EXPECT_TRUE (guitest::matchesReference (guitest::renderComponent (bench.pattern, 2.0f), "editor-tap-pattern-ping-pong"));
    }

    {
        auto processor = quillet::test::makeProcessor();
        TapCountControl control (*processor);
        control.setLookAndFeel (processor->lookAndFeel.get());
        control.setBounds (0, 0, 90, 22);

        quillet::test::setPlain (processor->echoTapCount, 16.0f);
        control.refresh();
        EXPECT_TRUE (guitest::matchesReference (guitest::renderComponent (control, 3.0f), "editor-tap-count-16"));

        quillet::test::setPlain (processor->echoTapCount, 1.0f);
        control.refresh();
        EXPECT_TRUE (guitest::matchesReference (guitest::renderComponent (control, 3.0f), "editor-tap-count-1"));
        control.setLookAndFeel (nullptr);
    }
}
