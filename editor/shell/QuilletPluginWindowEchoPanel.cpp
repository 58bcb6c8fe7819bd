// The echo panel of the main window: the tap area, the CTRL page's six knobs with their labels
// and the SYNC orb, the two toggles and the pattern buttons, the three LFO pages and the page
// buttons that switch between them; and the refresh of the rings and of the LFO pages.

#include "editor/controls/TapPatternActions.h"
#include "editor/shell/QuilletColours.h"
#include "editor/shell/QuilletPluginWindow.h"
#include "gui/look/KnobStyle.h"
#include "params/LfoDestinations.h"
#include "processor/QuilletProcessor.h"

namespace
{
    // Warm marks the top knob row (TIME, SWING, TAIL), the SYNC orb and the two toggles; cool
    // marks the bottom row. refreshEchoPanel passes the same colour per knob, so a ring keeps the
    // colour its knob was built with.
    const juce::Colour warmColour (quillet::colours::warm);
    const juce::Colour coolColour (quillet::colours::cool);

    constexpr int echoKnobSize = 68;
    // Both areas end at x 432. The LFO page starts at x 96, 6 px right of the page buttons (48 +
    // 42 = 90), and is 176 high, the height of four 44 px page buttons stacked from y 262.
    const juce::Rectangle<int> tapPatternBounds (48, 77, 384, 170);
    const juce::Rectangle<int> lfoPageBounds (96, 262, 336, 176);
}

// Knobs go into knobList before the LFO pages add theirs, so the list keeps window order. The page
// buttons and LFO pages must exist before setControlPage, which sets their state, and every
// control must be listed before refreshLockDisplay walks the lists.
void QuilletPluginWindow::buildEchoPanel()
{
    // labelList owns its labels, so clearing it also deletes the labels of an earlier build.
    labelList.clear();
    knobList.clear();

    addAndMakeVisible (tapPattern);
    tapPattern.setBounds (tapPatternBounds);

    // The two rows are 87 px apart and the columns 112 px apart (118, 230, 342); the setup order
    // matches echoKnobs' TIME, SWING, TAIL, TONE, DUCKING, MIX.
    setupEchoKnob (timeKnob, processor.echoTime, "TIME", warmColour, 118, 270);
    setupEchoKnob (swingKnob, processor.echoSwing, "SWING", warmColour, 230, 270);
    setupEchoKnob (tailKnob, processor.echoTail, "TAIL", warmColour, 342, 270);
    setupEchoKnob (toneKnob, processor.echoTone, "TONE", coolColour, 118, 357);
    setupEchoKnob (duckingKnob, processor.echoDucking, "DUCKING", coolColour, 230, 357);
    setupEchoKnob (mixKnob, processor.echoMix, "MIX", coolColour, 342, 357);

    // The orb sits over the TIME knob's top-right corner.
    setupEchoToggle (syncOrb, processor.echoSync, "SYNC", { timeKnob.getRight() - 11, timeKnob.getY() - 5, 16, 16 }, warmColour);
    // The orb overlaps the TIME knob's corner, so it is brought to the front without taking focus.
    syncOrb.setOrbColour (warmColour);
    syncOrb.repaint();
    syncOrb.toFront (false);
    // Lets the refresh repaint TIME when Echo Sync flips, since the flip leaves the knob's value
    // unchanged.
    syncedKnobs[0] = { processor.echoSync, &timeKnob };

    // The row above the pattern at y 50: the tap count spans 48..138, PING PONG 146..234, PENDULUM
    // 242..330, the lock 378..402 and random 408..432.
    setupEchoToggle (pingPongToggle, processor.echoPingPong, "PING PONG", { tapPatternBounds.getX() + 98, 50, 88, 22 }, warmColour);
    setupEchoToggle (pendulumToggle, processor.echoPendulum, "PENDULUM", { pingPongToggle.getRight() + 8, 50, 88, 22 }, warmColour);
    applyPendulumDimming();

    addAndMakeVisible (tapCountControl);
    tapCountControl.setBounds (tapPatternBounds.getX(), 50, 90, 22);
    // The pattern's shown taps depend on the count, so a count change repaints it at once.
    tapCountControl.onChange = [this] { tapPattern.repaint(); };

    addAndMakeVisible (patternLockButton);
    patternLockButton.setBounds (tapPatternBounds.getRight() - 54, 49, 24, 24);
    patternLockButton.setName ("echoLockButton");
    patternLockButton.setTitle ("Lock tap pattern");
    patternLockButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // With toggling on, the click has already flipped the state by the time onClick runs, so
    // toggleTapPatternLock reads the requested lock.
    patternLockButton.setClickingTogglesState (true);
    patternLockButton.onClick = [this] { toggleTapPatternLock(); };

    addAndMakeVisible (patternRandomButton);
    patternRandomButton.setBounds (tapPatternBounds.getRight() - 24, 49, 24, 24);
    patternRandomButton.setName ("echoRandomButton");
    patternRandomButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    patternRandomButton.onClick = [this] { TapPatternActions::randomizeTapPattern (processor, random); };

    buildLfoPages();
    buildPageButtons();

    setControlPage (processor.controlPage.load());
    refreshLockDisplay();
    // Timer 1 shows the lock display again 1000 ms later.
    startTimer (lockDisplayTimer, lockDisplayDelayMs);
}

// Any existing page is removed as a child before the unique_ptr replaces and deletes it. Pages
// start hidden; showPage makes one visible. Each page adds its rate knob and amount box to
// knobList and its enabled and sync buttons to toggleList, so refresh, presets and locks cover
// them.
void QuilletPluginWindow::buildLfoPages()
{
    for (int k = 0; k < numLfoPages; ++k)
    {
        auto& page = lfoPages[k];

        if (page != nullptr)
            removeChildComponent (page.get());

        page = std::make_unique<QuilletLfoPage> (processor, k, this, this, this);
        addChildComponent (*page);
        page->setBounds (lfoPageBounds);

        knobList.add (&page->getRateKnob());
        knobList.add (&page->getAmountBox());
        toggleList.add (&page->getEnabledButton());
        toggleList.add (&page->getSyncButton());
        syncedKnobs[k + 1] = { processor.lfos[k].sync, &page->getRateKnob() };
    }
}

// Button 0 reads CTRL with a round top, 3 reads "LFO 3" with a round bottom, and 1 and 2 are
// square; with y = 262 + 44 * j they sit at 262, 306, 350 and 394.
void QuilletPluginWindow::buildPageButtons()
{
    for (int j = 0; j < numPageButtons; ++j)
    {
        auto& button = pageButtons[j];

        if (button != nullptr)
            removeChildComponent (button.get());

        button = std::make_unique<EnvelopePanelButton>();
        button->setButtonText (j == 0 ? juce::String ("CTRL") : "LFO " + juce::String (j));
        // The click does not toggle the button; showPage alone sets the toggle states, so exactly
        // the shown page's button is on.
        button->setClickingTogglesState (false);
        button->setTriggeredOnMouseDown (true);
        button->setName ("controlPage" + juce::String (j));
        button->setButtonColour (juce::Colour (quillet::colours::pages[j]));
        button->setShape (j == 0 ? EnvelopePanelButton::roundTop
                                 : j == numPageButtons - 1 ? EnvelopePanelButton::roundBottom : EnvelopePanelButton::square);
        button->setBounds (48, 262 + 44 * j, 42, 44);
        button->onClick = [this, j] { setControlPage (j); };
        addAndMakeVisible (*button);
    }
}

// Page 0 hides all three LFO pages; page k + 1 shows lfoPages[k] and refreshes it at once rather
// than waiting for the next tick.
void QuilletPluginWindow::showPage (int page)
{
    for (int j = 0; j < numPageButtons; ++j)
        if (pageButtons[j] != nullptr)
            pageButtons[j]->setToggleState (j == page, juce::dontSendNotification);

    for (int k = 0; k < numLfoPages; ++k)
    {
        if (auto* lfoPage = lfoPages[k].get())
        {
            lfoPage->setVisible (page == k + 1);

            if (lfoPage->isVisible())
                lfoPage->refresh();
        }
    }
}

// Only the visible LFO page is refreshed. Each LFO button shows its dot while that LFO's enabled
// value is at least 0.5, and repaints only when setLfoOnDot returns true.
void QuilletPluginWindow::refreshLfoPages()
{
    for (int k = 0; k < numLfoPages; ++k)
    {
        if (auto* page = lfoPages[k].get(); page != nullptr && page->isVisible())
            page->refresh();

        if (auto* button = pageButtons[k + 1].get())
            if (button->setLfoOnDot (processor.lfos[k].enabled->getValue() >= 0.5f))
                button->repaint();
    }
}

void QuilletPluginWindow::setupEchoKnob (FxModulatedVornelKnob& knob, juce::AudioProcessorParameter* parameter,
                                         const juce::String& text, juce::Colour colour, int x, int y)
{
    knobList.add (&knob);
    addAndMakeVisible (knob);

    knob.configure (parameter, makeKnobStyle (echoKnobSize, colour, false, 0.0f, 0.0f), x, y);
    knob.finishSetup();
    knob.addListeners (this, this);
    knob.setSwapMouseButtons (processor.swapMouseButtons);

    // "ignoreFont" keeps the look-and-feel from choosing this label's font.
    auto* label = labelList.add (new vornel::VornelLabel ("ignoreFont", text));
    addAndMakeVisible (label);
    // The 72 px label is centred under the knob and overlaps its bottom by 5 px.
    label->setBounds (knob.getX() + knob.getWidth() / 2 - 36, knob.getBottom() - 5, 72, 16);
    label->setFont (juce::Font (12.5f, juce::Font::plain));
    label->setBorderSize ({});
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.66f));
    label->setInterceptsMouseClicks (false, false);
}

void QuilletPluginWindow::setupEchoToggle (ParameterToggleButton& button, juce::RangedAudioParameter* parameter,
                                           const juce::String& text, juce::Rectangle<int> bounds, juce::Colour colour)
{
    toggleList.add (&button);
    addAndMakeVisible (button);
    button.attachParameter (parameter);
    button.setButtonText (text);
    button.setAccentColour (colour);

    // Blank pictures at twice the size give the button its image size at the window's 2x detail.
    const juce::Image blank (juce::Image::ARGB, bounds.getWidth() * 2, bounds.getHeight() * 2, true);
    button.setButtonImages (blank, blank, 1.0f);
    button.setBounds (bounds);
    button.addListeners (this, this);
}

void QuilletPluginWindow::applyPendulumDimming()
{
    // The toggle is dimmed to half alpha only when pendulum is on and the tail's normalised value
    // is exactly 0.
    const auto dimmed = processor.echoPendulum->getValue() >= 0.5f && processor.echoTail->getValue() == 0.0f;
    pendulumToggle.setAlpha (dimmed ? 0.5f : 1.0f);
}

void QuilletPluginWindow::refreshEchoPanel()
{
    using Destinations = quillet::LfoDestinations;
    // Each knob is paired with its own LFO destination; the order here need not match echoKnobs.
    struct Ring { FxModulatedVornelKnob& knob; int destination; juce::Colour colour; };
    const Ring rings[] = { { timeKnob, Destinations::echoTime, warmColour }, { toneKnob, Destinations::echoTone, coolColour },
                           { mixKnob, Destinations::echoMix, coolColour }, { tailKnob, Destinations::echoTail, warmColour },
                           { swingKnob, Destinations::echoSwing, warmColour }, { duckingKnob, Destinations::echoDucking, coolColour } };

    for (const auto& ring : rings)
    {
        auto* parameter = ring.knob.getParameter();

        if (parameter == nullptr)
            continue;

        // The clamp keeps the ring position within 0..1 whatever getModulatedValue returns.
        const auto value = juce::jlimit (0.0f, 1.0f, processor.getModulatedValue (ring.destination, parameter->getValue()));
        const auto modulated = processor.isDestinationModulated (ring.destination);

        // Moves under 0.0005 are not worth a repaint.
        if (modulated == ring.knob.isModulationShown() && std::abs (ring.knob.getModulatedPosition() - value) <= 0.0005f
            && ring.colour == ring.knob.getRingColour())
            continue;

        ring.knob.setModulation (modulated, value, ring.colour);
        ring.knob.repaint();
    }
}

// The pattern lock button's click has already flipped its state, so that state is the lock being
// requested.
void QuilletPluginWindow::toggleTapPatternLock()
{
    setTapPatternLocked (patternLockButton.getToggleState());
}
