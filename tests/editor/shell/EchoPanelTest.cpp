// The window's echo panel with a real processor: where everything sits, toggles and typed values
// as the host sees them, PENDULUM's dimming, the modulation rings after real audio, and the pages.

#include "support/EditorFixture.h"
#include "gui/GuiRenderHelpers.h"

using namespace quillet::test;

namespace
{
    // Calls the window's timer callback with the refresh timer id directly, so one refresh runs
    // synchronously without waiting for a real timer.
    void refreshOnce (QuilletPluginWindow& window) { window.timerCallback (QuilletPluginWindow::refreshTimer); }

    /** One second of a quiet stereo input at 48 kHz, in 512-sample blocks. */
    void runOneSecond (QuilletProcessor& p)
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, 512);

        for (int done = 0; done < 48000; done += 512)
        {
            buffer.clear();
            buffer.setSample (0, 0, 0.25f);
            p.processBlock (buffer, midi);
        }
    }

    // Walks a's width and height and counts pixels whose colours differ exactly, alpha included.
    int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++count;

        return count;
    }
}

TEST (EchoPanel, placesEveryControlOfTheTable)
{
    EditorFixture f;
    auto& window = f.openEditor().getWindow();
    auto& p = *f.processor;

    struct KnobCase { juce::AudioProcessorParameter* parameter; const char* label; int x, y; juce::uint32 colour; };
    // Knobs sit three to a row, 112 px apart (x 118, 230, 342), with rows at y 270 and 357. Each
    // row has its own ring colour.
    const KnobCase knobs[] = {
        { p.echoTime, "TIME", 118, 270, 0xffe49a55 }, { p.echoSwing, "SWING", 230, 270, 0xffe49a55 },
        { p.echoTail, "TAIL", 342, 270, 0xffe49a55 }, { p.echoTone, "TONE", 118, 357, 0xff4db5ae },
        { p.echoDucking, "DUCKING", 230, 357, 0xff4db5ae }, { p.echoMix, "MIX", 342, 357, 0xff4db5ae },
    };

    for (int i = 0; i < QuilletPluginWindow::numEchoKnobs; ++i)
    {
        const auto& c = knobs[i];
        SCOPED_TRACE (c.label);
        auto& knob = window.getEchoKnob (i);
        EXPECT_EQ (knob.getParameter(), c.parameter);
        EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (c.x, c.y, 68, 68));
        EXPECT_EQ (knob.getStyle().size, 68);
        EXPECT_EQ (knob.getLockIndicator().getParentComponent(), &knob);

        // 72 × 16, centred under the knob and over its bottom 5 pixels.
        auto* label = window.getEchoLabel (i);
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), c.label);
        EXPECT_EQ (label->getName(), "ignoreFont");
        // For TIME the label spans x 116 to 188 around the knob's 118 to 186, and y 333 to 349
        // over the knob's last rows, 333 to 338.
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (c.x - 2, c.y + 63, 72, 16));
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::white.withAlpha (0.66f));
        bool clicks = true, childClicks = true;
        // The label does not intercept clicks, so a press on it goes to the component behind.
        label->getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks);

        // The refresh gives each ring its section colour.
        refreshOnce (window);
        EXPECT_EQ (knob.getRingColour(), juce::Colour (c.colour));
    }

    // The orb: 11 px left of TIME's right edge and 5 px above its top, in front of it.
    auto& orb = window.getSyncOrb();
    // TIME's right edge is 118 + 68 = 186, so the orb's x is 186 − 11 = 175. Its y is 270 − 5 =
    // 265.
    EXPECT_EQ (orb.getBounds(), juce::Rectangle<int> (175, 265, 16, 16));
    // A higher child index means the orb is painted after the knob, so it draws on top.
    EXPECT_GT (window.getIndexOfChildComponent (&orb), window.getIndexOfChildComponent (&window.getEchoKnob (0)));
    EXPECT_EQ (orb.getOrbColour(), juce::Colour (0xffe49a55));
    EXPECT_EQ (orb.getParameter(), p.echoSync);

    struct ToggleCase { ParameterToggleButton* button; juce::AudioProcessorParameter* parameter; const char* text; juce::Rectangle<int> bounds; };
    // Both toggles are 88 × 22 on y 50 with an 8 px gap: PING PONG ends at 234, PENDULUM starts at
    // 242.
    const ToggleCase toggles[] = {
        { &window.getPingPongToggle(), p.echoPingPong, "PING PONG", { 146, 50, 88, 22 } },
        { &window.getPendulumToggle(), p.echoPendulum, "PENDULUM", { 242, 50, 88, 22 } },
    };

    for (const auto& t : toggles)
    {
        SCOPED_TRACE (t.text);
        EXPECT_EQ (t.button->getButtonText(), t.text);
        EXPECT_EQ (t.button->getBounds(), t.bounds);
        EXPECT_EQ (t.button->getParameter(), t.parameter);
        EXPECT_EQ (t.button->getAccentColour(), juce::Colour (0xffe49a55));
        EXPECT_EQ (t.button->getLockIndicator().getParentComponent(), t.button);
        EXPECT_EQ (t.button->getLockIndicator().getBounds(), juce::Rectangle<int> (2, 2, 13, 13));
    }

    // The tap pattern runs from x 48 to 432. The random button ends at the same edge, 408 + 24,
    // with a 6 px gap after the lock button.
    EXPECT_EQ (window.getTapPattern().getBounds(), juce::Rectangle<int> (48, 77, 384, 170));
    EXPECT_EQ (window.getTapCountControl().getBounds(), juce::Rectangle<int> (48, 50, 90, 22));
    EXPECT_EQ (window.getPatternLockButton().getBounds(), juce::Rectangle<int> (378, 49, 24, 24));
    EXPECT_EQ (window.getPatternLockButton().getName(), "echoLockButton");
    EXPECT_EQ (window.getPatternLockButton().getTitle(), "Lock tap pattern");
    EXPECT_TRUE (window.getPatternLockButton().getClickingTogglesState());
    EXPECT_EQ (window.getPatternRandomButton().getBounds(), juce::Rectangle<int> (408, 49, 24, 24));
    EXPECT_EQ (window.getPatternRandomButton().getName(), "echoRandomButton");
}

TEST (EchoPanel, eachToggleClickWritesOneThenZeroInOneGestureEach)
{
    EditorFixture f;
    auto& window = f.openEditor().getWindow();
    auto& p = *f.processor;

    // The orb and both toggles share one behaviour. One click writes 1.0 inside a begin/end pair,
    // and a second click writes 0.0 the same way.
    struct Case { juce::Button* button; juce::RangedAudioParameter* parameter; };
    const Case cases[] = { { &window.getSyncOrb(), p.echoSync }, { &window.getPingPongToggle(), p.echoPingPong },
                           { &window.getPendulumToggle(), p.echoPendulum } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter->getName (50));
        // The parameter is reset and the window refreshed first, so the button shows off before
        // the first click.
        c.parameter->setValueNotifyingHost (0.0f);
        refreshOnce (window);

        quillet::test::HostRecorder host (*c.parameter);
        Mouse mouse (*c.button);
        mouse.click (5.0f, 5.0f);
        EXPECT_EQ (host.describe(), "b w1.000 e");
        EXPECT_EQ (c.parameter->getValue(), 1.0f);

        host.events.clear();
        mouse.click (5.0f, 5.0f);
        EXPECT_EQ (host.describe(), "b w0.000 e");
        EXPECT_EQ (c.parameter->getValue(), 0.0f);
    }
}

TEST (EchoPanel, aTypedKnobValueIsOneGestureAndNonFiniteTextIsRefused)
{
    EditorFixture f;
    auto& window = f.openEditor().getWindow();
    auto& p = *f.processor;
    p.echoSync->setValueNotifyingHost (0.0f);
    refreshOnce (window);

    // hideEditor(false) keeps the typed text, so closing the editor commits it just as the user
    // confirming would.
    auto type = [] (FxModulatedVornelKnob& knob, const juce::String& text)
    {
        knob.openValueEditor();
        auto* editor = knob.getValueLabel().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        knob.getValueLabel().hideEditor (false);
    };

    quillet::test::HostRecorder host (*p.echoTime);
    type (window.getEchoKnob (0), "500 ms");
    // The expected normalised value is that of 0.5 in the parameter's range, so "500 ms" is read
    // as 0.5. describe() prints it to three decimals.
    const auto expected = p.echoTime->convertTo0to1 (0.5f);
    EXPECT_EQ (host.describe(), "b w" + juce::String (expected, 3) + " e");
    EXPECT_FLOAT_EQ (p.echoTime->getValue(), expected);
    const auto shown = window.getEchoKnob (0).getValueLabel().getText();
    EXPECT_TRUE (shown.startsWith ("500")) << shown;

    // Non-finite text is refused entirely: no gesture reaches the host, and both the value and the
    // shown text stay as they were.
    for (const auto* text : { "nan", "inf", "-inf" })
    {
        SCOPED_TRACE (text);
        host.events.clear();
        type (window.getEchoKnob (0), text);
        EXPECT_EQ (host.describe(), "");
        EXPECT_FLOAT_EQ (p.echoTime->getValue(), expected);
        EXPECT_EQ (window.getEchoKnob (0).getValueLabel().getText(), shown);
    }
}

TEST (EchoPanel, pendulumDimsWhileOnWithNoTail)
{
    struct Case { float pendulum, tail; float alpha; };
    // Dimmed means alpha 0.5. It needs PENDULUM on, where 0.5 already counts as on, and TAIL at
    // exactly 0; a TAIL of 0.001 is enough to undim.
    const Case cases[] = { { 1.0f, 0.0f, 0.5f }, { 0.5f, 0.0f, 0.5f }, { 1.0f, 0.001f, 1.0f }, { 0.0f, 0.0f, 1.0f } };

    EditorFixture f;
    auto& p = *f.processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pendulum) + " " + juce::String (c.tail));
        p.echoPendulum->setValueNotifyingHost (c.pendulum);
        p.echoTail->setValueNotifyingHost (c.tail);

        // From the first paint, and kept by the refresh.
        auto& window = f.openEditor().getWindow();
        EXPECT_NEAR (window.getPendulumToggle().getAlpha(), c.alpha, 0.003f);

        p.echoTail->setValueNotifyingHost (0.5f);
        refreshOnce (window);
        EXPECT_EQ (window.getPendulumToggle().getAlpha(), 1.0f);

        p.echoTail->setValueNotifyingHost (c.tail);
        refreshOnce (window);
        EXPECT_NEAR (window.getPendulumToggle().getAlpha(), c.alpha, 0.003f);
        // The editor is closed so the next case opens a fresh window.
        f.closeEditor();
    }
}

TEST (EchoPanel, theTimeRingShowsAfterASecondOfAudioWithAFullLfoAndHidesAtNoAmount)
{
    EditorFixture f;
    auto& p = *f.processor;
    // The processor is prepared because runOneSecond needs it, and released at the end of the
    // test.
    p.prepareToPlay (48000.0, 512);
    p.echoSync->setValueNotifyingHost (0.0f);
    p.echoTime->setValueNotifyingHost (0.4f);
    p.lfos[0].enabled->setValueNotifyingHost (1.0f);
    p.lfos[0].destination->setValueNotifyingHost (0.0f);   // "Echo Time"

    auto& window = f.openEditor().getWindow();
    auto& time = window.getEchoKnob (0);
    refreshOnce (window);
    // This unmodulated render is the reference for the pixel checks below.
    const auto plain = guitest::renderComponent (time, 1.0f);

    p.lfos[0].amount->setValueNotifyingHost (1.0f);   // +1
    runOneSecond (p);
    refreshOnce (window);

    EXPECT_TRUE (time.isModulationShown());
    EXPECT_EQ (time.getRingColour(), juce::Colour (0xffe49a55));
    // The shown position must match the processor's modulated value for the LFO at base 0.4,
    // clamped to 0..1.
    EXPECT_NEAR (time.getModulatedPosition(), juce::jlimit (0.0f, 1.0f, p.getModulatedValue (0, 0.4f)), 0.0005f);
    const auto ring = FxModulatedVornelKnob::getRingGeometry (time.getStyle(), { 0.0f, 0.0f, 68.0f, 68.0f }, time.getModulatedPosition(), 0.4f);
    const auto modulated = guitest::renderComponent (time, 1.0f);
    // Pixel i covers i to i + 1, so subtracting 0.5 before rounding picks the pixel that holds the
    // dot's centre.
    const auto dot = modulated.getPixelAt (juce::roundToInt (ring.dot.getCentreX() - 0.5f), juce::roundToInt (ring.dot.getCentreY() - 0.5f));
    EXPECT_NE (dot, plain.getPixelAt (juce::roundToInt (ring.dot.getCentreX() - 0.5f), juce::roundToInt (ring.dot.getCentreY() - 0.5f)));
    // The dot is the warm colour brightened, with a white highlight: warmer and lighter than the disc.
    EXPECT_GT (dot.getRed(), 200);

    // The other echo knobs are not modulated.
    for (int i = 1; i < QuilletPluginWindow::numEchoKnobs; ++i)
        EXPECT_FALSE (window.getEchoKnob (i).isModulationShown()) << i;

    p.lfos[0].amount->setValueNotifyingHost (0.5f);   // 0
    runOneSecond (p);
    refreshOnce (window);
    EXPECT_FALSE (time.isModulationShown());
    // With no amount, the knob must render identically to the reference, pixel for pixel.
    EXPECT_EQ (differingPixels (guitest::renderComponent (time, 1.0f), plain), 0);
    p.releaseResources();
}

TEST (EchoPanel, pagesShowTheirControlsAndTheStoredPageFromTheFirstPaint)
{
    EditorFixture f;
    auto& p = *f.processor;
    // The page is stored before the editor opens, so the first paint already shows page 2.
    p.controlPage = 2;

    auto& window = f.openEditor().getWindow();
    auto ctrlShown = [&window] (bool shown)
    {
        for (int i = 0; i < QuilletPluginWindow::numEchoKnobs; ++i)
        {
            if (window.getEchoKnob (i).isVisible() != shown || window.getEchoLabel (i)->isVisible() != shown)
                return false;
        }

        return window.getSyncOrb().isVisible() == shown;
    };

    // Only the page shown is visible, and only its button is on.
    auto pageShown = [&window] (int page)
    {
        for (int k = 0; k < QuilletPluginWindow::numLfoPages; ++k)
            if (window.getLfoPage (k)->isVisible() != (page == k + 1))
                return false;

        for (int j = 0; j < QuilletPluginWindow::numPageButtons; ++j)
            if (window.getPageButton (j)->getToggleState() != (page == j))
                return false;

        return true;
    };

    EXPECT_EQ (window.getCurrentPage(), 2);
    EXPECT_TRUE (ctrlShown (false));
    EXPECT_TRUE (pageShown (2));

    struct Case { int asked, shown; };
    // Requests are clamped to the page range: 7 shows 3 and -2 shows 0. The result is written back
    // to the processor's controlPage.
    for (const auto c : { Case { 0, 0 }, Case { 7, 3 }, Case { -2, 0 }, Case { 1, 1 } })
    {
        SCOPED_TRACE (c.asked);
        window.setControlPage (c.asked);
        EXPECT_EQ (window.getCurrentPage(), c.shown);
        EXPECT_EQ (p.controlPage.load(), c.shown);
        EXPECT_TRUE (ctrlShown (c.shown == 0));
        EXPECT_TRUE (pageShown (c.shown));
    }

    // The tap area stays whatever the page.
    EXPECT_TRUE (window.getTapPattern().isVisible());
    EXPECT_TRUE (window.getPingPongToggle().isVisible());

    // A restored page shows at the next refresh.
    p.controlPage = 0;
    refreshOnce (window);
    EXPECT_TRUE (ctrlShown (true));
    EXPECT_TRUE (pageShown (0));
}

TEST (EchoPanel, pageButtonsSitInAColumnAndSwitchPagesOnThePress)
{
    EditorFixture f;
    auto& window = f.openEditor().getWindow();
    auto& p = *f.processor;

    const juce::uint32 colours[] = { 0xffcbb452, 0xff9a70d1, 0xff55c2a0, 0xffd4bd57 };
    const int shapes[] = { EnvelopePanelButton::roundTop, EnvelopePanelButton::square, EnvelopePanelButton::square,
                           EnvelopePanelButton::roundBottom };

    for (int j = 0; j < QuilletPluginWindow::numPageButtons; ++j)
    {
        SCOPED_TRACE (j);
        auto* button = window.getPageButton (j);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getButtonText(), j == 0 ? juce::String ("CTRL") : "LFO " + juce::String (j));
        EXPECT_EQ (button->getName(), "controlPage" + juce::String (j));
        // The column starts at y 262 with 44 px steps, so button 3 ends at 262 + 4 × 44 = 438.
        // That matches the LFO pages' bottom edge, 262 + 176.
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (48, 262 + 44 * j, 42, 44));
        EXPECT_EQ (button->getButtonColour(), juce::Colour (colours[j]));
        EXPECT_EQ (button->getShape(), shapes[j]);
        EXPECT_TRUE (button->isVisible());
    }

    for (int k = 0; k < QuilletPluginWindow::numLfoPages; ++k)
    {
        auto* page = window.getLfoPage (k);
        ASSERT_NE (page, nullptr);
        // LFO pages share one rectangle ending at x 432, the tap pattern's right edge, and are
        // told apart only by visibility.
        EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (96, 262, 336, 176));
        EXPECT_EQ (page->getLfoIndex(), k);
    }

    // The press switches (the button does not toggle itself); a second press keeps the page.
    for (const int j : { 3, 3, 1, 0, 2 })
    {
        SCOPED_TRACE (j);
        Mouse (*window.getPageButton (j)).press (10.0f, 10.0f);
        EXPECT_EQ (window.getCurrentPage(), j);
        EXPECT_EQ (p.controlPage.load(), j);
        EXPECT_TRUE (window.getPageButton (j)->getToggleState());
        EXPECT_EQ (window.getEchoKnob (0).isVisible(), j == 0);
        Mouse (*window.getPageButton (j)).release (10.0f, 10.0f);
        EXPECT_TRUE (window.getPageButton (j)->getToggleState());
    }
}

TEST (EchoPanel, theRefreshKeepsEachLfoOnDotAndOnlyTheVisiblePage)
{
    EditorFixture f;
    auto& p = *f.processor;
    p.controlPage = 1;
    auto& window = f.openEditor().getWindow();

    // The on dot for LFO k is on button k + 1 and follows enabled > 0.5. The CTRL button never
    // shows one.
    for (const auto& [first, second, third] : { std::tuple { 1.0f, 0.0f, 1.0f }, std::tuple { 0.0f, 1.0f, 0.0f } })
    {
        p.lfos[0].enabled->setValueNotifyingHost (first);
        p.lfos[1].enabled->setValueNotifyingHost (second);
        p.lfos[2].enabled->setValueNotifyingHost (third);
        refreshOnce (window);
        EXPECT_EQ (window.getPageButton (1)->hasLfoOnDot(), first > 0.5f);
        EXPECT_EQ (window.getPageButton (2)->hasLfoOnDot(), second > 0.5f);
        EXPECT_EQ (window.getPageButton (3)->hasLfoOnDot(), third > 0.5f);
        EXPECT_FALSE (window.getPageButton (0)->hasLfoOnDot());
    }

    // The visible page follows its waveform and dims; a hidden page's waveform waits until it shows.
    p.lfos[0].waveform.generate (quillet::square, 0);
    p.lfos[1].waveform.generate (quillet::sawUp, 1);
    refreshOnce (window);
    EXPECT_EQ (window.getLfoPage (0)->getWaveformEditor().selectedShape, (int) quillet::square);
    // Page 1 shows LFO 0, which the second pass switched off, so its waveform takes the new shape
    // and dims to 0.45.
    EXPECT_NEAR (window.getLfoPage (0)->getWaveformEditor().getAlpha(), 0.45f, 0.003f);
    // LFO 1's page is hidden, so it keeps its old shape even after the refresh.
    EXPECT_NE (window.getLfoPage (1)->getWaveformEditor().selectedShape, (int) quillet::sawUp);

    window.setControlPage (2);
    // Showing the page applies the waiting shape at once, without a refresh; LFO 1 is enabled, so
    // no dimming.
    EXPECT_EQ (window.getLfoPage (1)->getWaveformEditor().selectedShape, (int) quillet::sawUp);
    EXPECT_EQ (window.getLfoPage (1)->getWaveformEditor().getAlpha(), 1.0f);

    // Every page's knobs and toggles follow the host through the window's lists, shown or not.
    p.lfos[2].rate->setValueNotifyingHost (0.9f);
    p.lfos[2].sync->setValueNotifyingHost (1.0f);
    refreshOnce (window);
    EXPECT_FLOAT_EQ ((float) window.getLfoPage (2)->getRateKnob().getValue(), 0.9f);
    EXPECT_TRUE (window.getLfoPage (2)->getSyncButton().getToggleState());
}

TEST (EchoPanel, eachLfoControlWritesItsParameterInOneGesture)
{
    EditorFixture f;
    auto& p = *f.processor;
    auto& window = f.openEditor().getWindow();
    // Page 2 shows LFO 1's controls, which this test drives.
    window.setControlPage (2);
    auto& page = *window.getLfoPage (1);
    auto& lfo = p.lfos[1];

    auto isOneGesture = [] (const quillet::test::HostRecorder& host)
    {
        // One gesture means at least three events: a begin, then only writes, then an end.
        const auto& e = host.events;
        return e.size() >= 3 && e.front().kind == 'b' && e.back().kind == 'e'
               && std::all_of (e.begin() + 1, e.end() - 1, [] (const auto& event) { return event.kind == 'w'; });
    };

    {
        SCOPED_TRACE ("rate drag");
        lfo.rate->setValueNotifyingHost (0.5f);
        refreshOnce (window);
        quillet::test::HostRecorder host (*lfo.rate);
        Mouse mouse (page.getRateKnob());
        mouse.press (30.0f, 30.0f);
        mouse.drag (30.0f, 10.0f);
        mouse.drag (30.0f, 0.0f);
        mouse.release (30.0f, 0.0f);
        EXPECT_TRUE (isOneGesture (host)) << host.describe();
        EXPECT_GT (lfo.rate->getValue(), 0.5f);
    }

    {
        SCOPED_TRACE ("amount drag");
        quillet::test::HostRecorder host (*lfo.amount);
        Mouse mouse (page.getAmountBox());
        mouse.press (24.0f, 10.0f);
        mouse.drag (24.0f, 30.0f);
        mouse.release (24.0f, 30.0f);
        EXPECT_TRUE (isOneGesture (host)) << host.describe();
        EXPECT_LT (lfo.amount->getValue(), 0.5f);
    }

    {
        SCOPED_TRACE ("amount typed");
        // The text is the parameter's own display of 0.75, so parsing it back must give 0.75
        // exactly in one gesture.
        const auto text = lfo.amount->getText (0.75f, 12);
        quillet::test::HostRecorder host (*lfo.amount);
        auto& box = page.getAmountBox();
        box.openValueEditor();
        auto* editor = box.getValueLabel().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        box.getValueLabel().hideEditor (false);
        EXPECT_EQ (host.describe(), "b w0.750 e");
        EXPECT_FLOAT_EQ (lfo.amount->getValue(), 0.75f);
    }

    struct Toggle { juce::Button* button; juce::RangedAudioParameter* parameter; };
    for (const auto& t : { Toggle { &page.getEnabledButton(), lfo.enabled }, Toggle { &page.getSyncButton(), lfo.sync } })
    {
        SCOPED_TRACE (t.parameter->getName (50));
        t.parameter->setValueNotifyingHost (0.0f);
        refreshOnce (window);

        quillet::test::HostRecorder host (*t.parameter);
        Mouse mouse (*t.button);
        mouse.click (5.0f, 5.0f);
        EXPECT_EQ (host.describe(), "b w1.000 e");

        host.events.clear();
        mouse.click (5.0f, 5.0f);
        EXPECT_EQ (host.describe(), "b w0.000 e");
    }

    // Switched off from its own page, the LFO's page dims at the next refresh but its button does not.
    refreshOnce (window);
    EXPECT_NEAR (page.getWaveformEditor().getAlpha(), 0.45f, 0.003f);
    EXPECT_EQ (page.getEnabledButton().getAlpha(), 1.0f);
}

TEST (EchoPanel, destinationBoxesTakePartInTheLocks)
{
    EditorFixture f;
    auto& p = *f.processor;
    auto& window = f.openEditor().getWindow();
    auto& box = window.getLfoPage (2)->getDestinationBox();
    const auto name = p.lfos[2].destination->getName (50);

    // A lock chosen in the box's menu goes into the list.
    box.setLocked (true);
    // The box's lock takes effect on the parameter list only when the window handles the
    // "LockParameterUpdate" message.
    window.actionListenerCallback ("LockParameterUpdate");
    EXPECT_TRUE (p.getLockedParameterNames().contains (name));

    box.setLocked (false);
    window.actionListenerCallback ("LockParameterUpdate");
    EXPECT_FALSE (p.getLockedParameterNames().contains (name));

    // A restored lock list shows in the box at the next refresh; "lock all" reaches every page.
    p.setLockedParameterNames ({ name });
    p.setLockedParameterText (name);
    refreshOnce (window);
    EXPECT_TRUE (box.isLocked());
    EXPECT_FALSE (window.getLfoPage (0)->getDestinationBox().isLocked());

    // "LockParameterAll" locks the destination box, rate knob and enabled button on every LFO
    // page, hidden ones included. "unLockParameterAll" clears the locks and empties the list.
    window.actionListenerCallback ("LockParameterAll");
    for (int k = 0; k < QuilletPluginWindow::numLfoPages; ++k)
    {
        auto& page = *window.getLfoPage (k);
        EXPECT_TRUE (page.getDestinationBox().isLocked()) << k;
        EXPECT_TRUE (page.getRateKnob().isLocked()) << k;
        EXPECT_TRUE (page.getEnabledButton().isLocked()) << k;
    }

    window.actionListenerCallback ("unLockParameterAll");
    EXPECT_FALSE (box.isLocked());
    EXPECT_TRUE (p.getLockedParameterNames().isEmpty());
}
