// An LFO page on a real processor: where each control sits and what it is bound to, the refresh
// from the processor (controls, destinations in reach, waveform, the running LFO's dot) and the
// dimming of a page whose LFO is off.

#include "support/EditorFixture.h"

#include "editor/shell/QuilletColours.h"
#include "editor/lfo/QuilletLfoPage.h"

using namespace quillet::test;

namespace
{
    // Each test gets a fresh processor from makeProcessor, so parameter values and waveform
    // records set in one test never reach another.
    struct LfoPage : public ::testing::Test
    {
        std::unique_ptr<QuilletProcessor> processor = makeProcessor();

        // The default 336 x 176 is the size the layout cases below call the design size. The last
        // three constructor arguments are passed as nullptr here.
        std::unique_ptr<QuilletLfoPage> makePage (int index, int w = 336, int h = 176)
        {
            auto page = std::make_unique<QuilletLfoPage> (*processor, index, nullptr, nullptr, nullptr);
            // setSize runs the page's layout, so every bounds check below sees the controls
            // already placed for this size.
            page->setSize (w, h);
            return page;
        }
    };

    // Every part that should fade when the LFO is switched off. The on/off button is left out on
    // purpose: the dimming test checks that it keeps full alpha.
    std::vector<juce::Component*> dimmedParts (QuilletLfoPage& page)
    {
        return { &page.getWaveformEditor(), &page.getRateKnob(), &page.getAmountBox(), &page.getSyncButton(),
                 &page.getDestinationBox(), &page.getAmountLabel(), &page.getToLabel(), &page.getRateLabel() };
    }
}

// Runs over all numLfos pages, because names, bindings and colours all depend on the index passed
// to makePage.
TEST_F (LfoPage, eachPageBindsItsLfoAndPlacesItsControls)
{
    for (int k = 0; k < QuilletProcessor::numLfos; ++k)
    {
        SCOPED_TRACE (k);
        auto page = makePage (k);
        auto& lfo = processor->lfos[k];
        // The index is 0-based but names and titles are 1-based: page 0 is "lfo1Page" and "LFO 1".
        const auto n = juce::String (k + 1);
        const auto colour = getLfoColour (k);

        EXPECT_EQ (page->getName(), "lfo" + n + "Page");
        EXPECT_EQ (page->getRateKnob().getName(), "lfo" + n + "RateKnob");
        EXPECT_EQ (page->getAmountBox().getName(), "lfo" + n + "AmountBox");
        EXPECT_EQ (page->getEnabledButton().getName(), "lfo" + n + "EnabledButton");
        EXPECT_EQ (page->getSyncButton().getName(), "lfo" + n + "SyncButton");
        EXPECT_EQ (page->getDestinationBox().getName(), "lfo" + n + "DestinationBox");
        EXPECT_EQ (page->getWaveformEditor().getName(), "lfo" + n + "Waveform");

        EXPECT_EQ (page->getRateKnob().getParameter(), lfo.rate);
        EXPECT_EQ (page->getAmountBox().getParameter(), lfo.amount);
        EXPECT_EQ (page->getEnabledButton().getParameter(), lfo.enabled);
        EXPECT_EQ (page->getSyncButton().getParameter(), lfo.sync);
        EXPECT_EQ (page->getDestinationBox().getParameter(), lfo.destination);

        // The editor lies under every control.
        EXPECT_EQ (page->getChildComponent (0), &page->getWaveformEditor());
        EXPECT_EQ (page->getWaveformEditor().getTitleText(), "LFO " + n);
        EXPECT_EQ (page->getWaveformEditor().getTitleColour(), colour);
        EXPECT_EQ (page->getWaveformEditor().curveColour, colour);
        EXPECT_TRUE (page->getWaveformEditor().hasHeaderButton());

        EXPECT_EQ (page->getRateKnob().getStyle().size, 60);
        EXPECT_EQ (page->getAmountBox().getStyle().size, 48);
        EXPECT_EQ (page->getEnabledButton().getButtonColour(), colour);
        EXPECT_TRUE (page->getEnabledButton().getColourWhenOff());
        EXPECT_EQ (page->getSyncButton().getOrbColour(), colour);
        // The destination menu has 72 entries, and the eighth (index 7) carries the end-point id
        // rather than an ordinary destination.
        EXPECT_EQ (page->getDestinationBox().getNumItems(), 72);
        EXPECT_EQ (page->getDestinationBox().getItemId (7), ModEnvelopeDestinationBox::endPointId);

        // Padlocks stay inside their controls.
        EXPECT_EQ (page->getEnabledButton().getLockIndicator().getParentComponent(), &page->getEnabledButton());
        // The padlock must be a child of the control it locks, so it moves and fades along with
        // that control.
        EXPECT_EQ (page->getRateKnob().getLockIndicator().getParentComponent(), &page->getRateKnob());
    }

    // The three labels are the same on every page, so only page 0 is checked.
    auto page = makePage (0);

    struct Label { juce::Label* label; const char* text; float height; juce::Justification justification; };
    for (const auto& l : { Label { &page->getAmountLabel(), "AMOUNT", 11.5f, juce::Justification::centredRight },
                           Label { &page->getToLabel(), "TO", 11.5f, juce::Justification::centred },
                           Label { &page->getRateLabel(), "RATE", 12.5f, juce::Justification::centred } })
    {
        SCOPED_TRACE (l.text);
        EXPECT_EQ (l.label->getText(), l.text);
        EXPECT_EQ (l.label->getFont().getHeight(), l.height);
        EXPECT_EQ (l.label->getJustificationType(), l.justification);
        EXPECT_EQ (l.label->findColour (juce::Label::textColourId), juce::Colours::white.withAlpha (0.72f));
        // Both flags start true, so the EXPECT_FALSE below only passes if the getter actually
        // wrote false. A label that takes no clicks lets a press fall through to whatever lies
        // beneath it.
        bool clicks = true, childClicks = true;
        l.label->getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks);
    }
}

// With width 400 instead of 336, every right-hand control moves 64 px right (amount 154 to 218,
// destination 228 to 292). The rate knob is centred on the curve area: at height 176 the area is
// 110 high from y 34, giving centre 89 and knob y 89 - 30 = 59.
TEST_F (LfoPage, layoutAtTheDesignSizeAndAnother)
{
    using R = juce::Rectangle<int>;
    // One row per page size, listing the expected bounds of every control whose place depends on
    // that size.
    struct Case { int w, h; R amount, amountLabel, to, destination, rate, sync, rateLabel; };
    const Case cases[] = {
        { 336, 176, { 154, 6, 48, 20 }, { 80, 6, 70, 20 }, { 204, 6, 25, 20 }, { 228, 6, 101, 20 },
          { 264, 59, 60, 60 }, { 313, 54, 16, 16 }, { 264, 114, 60, 16 } },
        // Curve area 154 high: the knob's centre at 77 + 34.
        { 400, 220, { 218, 6, 48, 20 }, { 144, 6, 70, 20 }, { 268, 6, 25, 20 }, { 292, 6, 101, 20 },
          { 328, 81, 60, 60 }, { 377, 76, 16, 16 }, { 328, 136, 60, 16 } },
        // A page too short for its curve keeps the curve's 29 px minimum: 48.5 rounds to even.
        { 336, 60, { 154, 6, 48, 20 }, { 80, 6, 70, 20 }, { 204, 6, 25, 20 }, { 228, 6, 101, 20 },
          { 264, 18, 60, 60 }, { 313, 13, 16, 16 }, { 264, 73, 60, 16 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        auto page = makePage (1, c.w, c.h);
        // The waveform editor always fills the whole page, whatever the size.
        EXPECT_EQ (page->getWaveformEditor().getBounds(), R (0, 0, c.w, c.h));
        // The on/off button and its padlock keep fixed places in the top-left corner at every
        // size.
        EXPECT_EQ (page->getEnabledButton().getBounds(), R (8, 6, 20, 20));
        EXPECT_EQ (page->getAmountBox().getBounds(), c.amount);
        EXPECT_EQ (page->getAmountLabel().getBounds(), c.amountLabel);
        EXPECT_EQ (page->getToLabel().getBounds(), c.to);
        EXPECT_EQ (page->getDestinationBox().getBounds(), c.destination);
        EXPECT_EQ (page->getRateKnob().getBounds(), c.rate);
        EXPECT_EQ (page->getSyncButton().getBounds(), c.sync);
        EXPECT_EQ (page->getRateLabel().getBounds(), c.rateLabel);
        EXPECT_EQ (page->getEnabledButton().getLockIndicator().getBounds(), R (2, 2, 13, 13));
    }
}

// Runs off, on, then off again, so both directions are checked, including dimming again after the
// alpha was restored.
TEST_F (LfoPage, anLfoSwitchedOffDimsEverythingButItsOnOffButton)
{
    auto page = makePage (2);
    auto& enabled = *processor->lfos[2].enabled;

    for (const auto on : { false, true, false })
    {
        SCOPED_TRACE (on ? "on" : "off");
        enabled.setValueNotifyingHost (on ? 1.0f : 0.0f);
        // refresh is the step that applies the new enabled value to the page's alpha in this test.
        page->refresh();
        const auto expected = on ? 1.0f : QuilletLfoPage::offAlpha;

        for (auto* part : dimmedParts (*page))
            EXPECT_NEAR (part->getAlpha(), expected, 0.003f) << part->getName();

        // The knob and amount box report their dimming separately from getAlpha, so both values
        // are checked.
        EXPECT_NEAR (page->getRateKnob().getDimmedAlpha(), expected, 0.003f);
        EXPECT_NEAR (page->getAmountBox().getDimmedAlpha(), expected, 0.003f);
        // The on/off button stays at full alpha even when off, so it can still be seen and pressed
        // to turn the LFO back on.
        EXPECT_EQ (page->getEnabledButton().getAlpha(), 1.0f);
        EXPECT_EQ (page->getEnabledButton().getToggleState(), on);
    }

    // A dimmed knob cannot be made opaque from outside.
    page->getRateKnob().setAlpha (1.0f);
    // The loop ends with the LFO off. A plain setAlpha (1) from outside leaves the knob at
    // offAlpha.
    EXPECT_NEAR (page->getRateKnob().getAlpha(), QuilletLfoPage::offAlpha, 0.003f);
}

// Every value is written straight into the processor and then read back through one refresh, the
// same path the window's timer drives.
TEST_F (LfoPage, theRefreshShowsTheLfoAsTheProcessorHoldsIt)
{
    auto page = makePage (0);
    auto& lfo = processor->lfos[0];

    lfo.rate->setValueNotifyingHost (0.8f);
    lfo.amount->setValueNotifyingHost (0.25f);
    lfo.sync->setValueNotifyingHost (1.0f);
    // With ten taps, destination plain 26 (id 27, "Echo Tap 20") is beyond reach. Plain 16 (id 17)
    // is "Echo Tap 10", the last tap in reach.
    setPlain (processor->echoTapCount, 10.0f);
    setPlain (lfo.destination, 26.0f);   // "Echo Tap 20", beyond the count
    lfo.waveform.generate (quillet::square, 0);
    // The tightest loop there is, one step at the very end, so the editor must take these indices
    // as they are.
    lfo.waveform.setLoopPoints (126, 127);
    page->refresh();

    EXPECT_FLOAT_EQ ((float) page->getRateKnob().getValue(), 0.8f);
    EXPECT_FLOAT_EQ ((float) page->getAmountBox().getValue(), 0.25f);
    EXPECT_TRUE (page->getSyncButton().getToggleState());

    // The destination stays selected though the menu no longer offers it.
    auto& box = page->getDestinationBox();
    // Menu ids are the plain value plus one, so plain 26 selects id 27.
    EXPECT_EQ (box.getSelectedId(), 27);
    EXPECT_FALSE (box.isItemEnabled (27));
    EXPECT_TRUE (box.isItemEnabled (17));
    EXPECT_TRUE (box.isItemEnabled (ModEnvelopeDestinationBox::endPointId));

    auto& editor = page->getWaveformEditor();
    const auto record = lfo.waveform.getRecord();
    // The editor holds its own copy of the record's points, and the whole array must match.
    EXPECT_TRUE (std::equal (std::begin (record.points), std::end (record.points), std::begin (editor.points)));
    EXPECT_EQ (editor.selectedShape, (int) quillet::square);
    EXPECT_EQ (editor.loopStart, 126);
    EXPECT_EQ (editor.loopEnd, 127);

    // The running LFO's dot: a phase the audio thread has not published, or cannot have, hides it.
    struct Phase { float published, shown; };
    // A phase of -1 hides the dot. The cases cover an in-range phase shown as is, 1.5 clamped to
    // 1.0, NaN and infinity hidden as -1, and 0 shown, so the low edge stays visible.
    for (const auto& c : { Phase { 0.25f, 0.25f }, Phase { -1.0f, -1.0f }, Phase { 1.5f, 1.0f },
                           Phase { std::numeric_limits<float>::quiet_NaN(), -1.0f },
                           Phase { std::numeric_limits<float>::infinity(), -1.0f }, Phase { 0.0f, 0.0f } })
    {
        SCOPED_TRACE (c.published);
        lfo.displayPhase = c.published;
        page->refresh();
        EXPECT_EQ (editor.playhead, c.shown);
    }
}

// Drives the page's own stroke callback to check that it writes to the record of its own LFO
// (index 1) and to no other.
TEST_F (LfoPage, aStrokeOnThePageReachesItsLfoOnly)
{
    auto page = makePage (1);
    auto& editor = page->getWaveformEditor();
    const auto before = processor->lfos[1].waveform.getRecord();
    const auto otherBefore = processor->lfos[0].waveform.getRecord();
    const auto countBefore = processor->lfos[1].waveform.getChangeCount();

    ASSERT_TRUE (editor.onPointsDrawn != nullptr);
    // A stroke that starts and ends on point 40 at 0.5, so exactly one point should change.
    editor.onPointsDrawn (40, 0.5f, 40, 0.5f);

    const auto after = processor->lfos[1].waveform.getRecord();
    EXPECT_EQ (after.points[40], 0.5f);
    // A waveform index of -1 marks the record as hand-drawn, no longer one of the generated
    // shapes.
    EXPECT_EQ (after.waveform, -1);
    // The change count rising is what tells other readers of the record that it has changed.
    EXPECT_GT (processor->lfos[1].waveform.getChangeCount(), countBefore);
    EXPECT_NE (after.points[40], before.points[40]);
    // Every point except 40 must be unchanged, so the write is not spread to neighbouring points.
    for (int i = 0; i < LfoWaveform::numPoints; ++i)
    {
        if (i == 40)
            continue;

        EXPECT_EQ (after.points[i], before.points[i]) << i;
    }

    // The editor shows the record at once, and the other LFOs are untouched.
    EXPECT_EQ (editor.points[40], 0.5f);
    // LFO 1's record is compared whole, to show that the page for index 1 did not write through to
    // another LFO.
    const auto other = processor->lfos[0].waveform.getRecord();
    EXPECT_TRUE (std::equal (std::begin (other.points), std::end (other.points), std::begin (otherBefore.points)));
}
