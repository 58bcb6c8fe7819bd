// The echo panel of the main window: the tap area, the CTRL page's six knobs with their labels
// and the SYNC orb, the two toggles and the pattern buttons; and the refresh of their rings.

#include "editor/controls/TapPatternActions.h"
#include "editor/shell/QuilletPluginWindow.h"
#include "gui/look/KnobStyle.h"
#include "processor/QuilletProcessor.h"

namespace
{
    const juce::Colour warmColour (0xffe49a55);
    const juce::Colour coolColour (0xff4db5ae);

    constexpr int echoKnobSize = 68;
    const juce::Rectangle<int> tapPatternBounds (48, 77, 384, 170);
}

void QuilletPluginWindow::buildEchoPanel()
{
    labelList.clear();
    knobList.clear();
    toggleList.clear();

    addAndMakeVisible (tapPattern);
    tapPattern.setBounds (tapPatternBounds);

    setupEchoKnob (timeKnob, processor.echoTime, "TIME", warmColour, 118, 270);
    setupEchoKnob (swingKnob, processor.echoSwing, "SWING", warmColour, 230, 270);
    setupEchoKnob (tailKnob, processor.echoTail, "TAIL", warmColour, 342, 270);
    setupEchoKnob (toneKnob, processor.echoTone, "TONE", coolColour, 118, 357);
    setupEchoKnob (duckingKnob, processor.echoDucking, "DUCKING", coolColour, 230, 357);
    setupEchoKnob (mixKnob, processor.echoMix, "MIX", coolColour, 342, 357);

    // The orb sits over the TIME knob's top-right corner.
    setupEchoToggle (syncOrb, processor.echoSync, "SYNC", { timeKnob.getRight() - 11, timeKnob.getY() - 5, 16, 16 }, warmColour);
    syncOrb.setOrbColour (warmColour);
    syncOrb.repaint();
    syncOrb.toFront (false);

    setupEchoToggle (pingPongToggle, processor.echoPingPong, "PING PONG", { tapPatternBounds.getX() + 98, 50, 88, 22 }, warmColour);
    setupEchoToggle (pendulumToggle, processor.echoPendulum, "PENDULUM", { pingPongToggle.getRight() + 8, 50, 88, 22 }, warmColour);
    applyPendulumDimming();

    addAndMakeVisible (tapCountControl);
    tapCountControl.setBounds (tapPatternBounds.getX(), 50, 90, 22);
    tapCountControl.onChange = [this] { tapPattern.repaint(); };

    addAndMakeVisible (patternLockButton);
    patternLockButton.setBounds (tapPatternBounds.getRight() - 54, 49, 24, 24);
    patternLockButton.setName ("echoLockButton");
    patternLockButton.setTitle ("Lock tap pattern");
    patternLockButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    patternLockButton.setClickingTogglesState (true);
    patternLockButton.onClick = [this] { toggleTapPatternLock(); };

    addAndMakeVisible (patternRandomButton);
    patternRandomButton.setBounds (tapPatternBounds.getRight() - 24, 49, 24, 24);
    patternRandomButton.setName ("echoRandomButton");
    patternRandomButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    patternRandomButton.onClick = [this] { TapPatternActions::randomizeTapPattern (processor, random); };

    setControlPage (processor.controlPage.load());
    refreshLockDisplay();
    startTimer (lockDisplayTimer, lockDisplayDelayMs);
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
    const auto dimmed = processor.echoPendulum->getValue() >= 0.5f && processor.echoTail->getValue() == 0.0f;
    pendulumToggle.setAlpha (dimmed ? 0.5f : 1.0f);
}

void QuilletPluginWindow::refreshEchoPanel()
{
    struct Ring { FxModulatedVornelKnob& knob; int destination; juce::Colour colour; };
    const Ring rings[] = { { timeKnob, 0, warmColour }, { toneKnob, 1, coolColour }, { mixKnob, 2, coolColour },
                           { tailKnob, 3, warmColour }, { swingKnob, 4, warmColour }, { duckingKnob, 5, coolColour } };

    for (const auto& ring : rings)
    {
        auto* parameter = ring.knob.getParameter();

        if (parameter == nullptr)
            continue;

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

void QuilletPluginWindow::toggleTapPatternLock()
{
    setTapPatternLocked (patternLockButton.getToggleState());
}
