/*
 * Builds one LFO's page: a waveform editor filling the component, with the rate knob, amount box,
 * on/off button, sync orb, destination box and three labels placed over it. The constructor clamps
 * the index into the processor's LFO range, binds each control to that LFO's parameters and hands
 * it the window's listeners. Each refresh then reads everything back from the processor in a fixed
 * order: the controls, the destinations in reach, the waveform, the playhead and finally the
 * dimming. The top row is laid out at fixed offsets from the right edge, while the rate knob
 * follows the height of the curve area.
 */
#include "editor/lfo/QuilletLfoPage.h"

#include "editor/shell/QuilletColours.h"
#include "gui/look/KnobStyle.h"
#include "params/VornelParameterBool.h"
#include "params/VornelParameterChoice.h"
#include "params/VornelParameterFloat.h"
#include "processor/QuilletProcessor.h"

namespace
{
    // Side of the square rate knob, and the size handed to its knob style.
    constexpr int rateKnobSize = 60;
    // Style size for the amount box only; resized sets its bounds separately, at 48 by 20.
    constexpr int amountBoxSize = 48;

    // Gives every page label the same look: a fixed font height, no border, no horizontal
    // squashing and faint white text. Clicks pass through to whatever lies beneath the label.
    void setupLabel (juce::Component& page, juce::Label& label, const juce::String& text, float height,
                     juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (juce::Font (height, juce::Font::plain));
        label.setJustificationType (justification);
        label.setBorderSize (juce::BorderSize<int> (0));
        label.setMinimumHorizontalScale (1.0f);
        label.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.72f));
        label.setInterceptsMouseClicks (false, false);
        page.addAndMakeVisible (label);
    }

    /** Blank pictures at twice the bounds give a toggle its image size at the window's 2x detail. */
    void placeToggle (vornel::VornelButton& button, juce::Rectangle<int> bounds)
    {
        // An unchanged size returns early, so repeated resized calls allocate no new blank images.
        if (button.getBounds() == bounds)
            return;

        const juce::Image blank (juce::Image::ARGB, bounds.getWidth() * 2, bounds.getHeight() * 2, true);
        button.setButtonImages (blank, blank, 1.0f);
        button.setBounds (bounds);
    }
}

// The binding clamps the index itself because lfoIndex is declared after it and is not yet set
// when the binding is built. With three LFOs, an index of 5 becomes 2 in both places.
QuilletLfoPage::QuilletLfoPage (QuilletProcessor& p, int index, juce::Slider::Listener* sliderListener,
                                juce::Button::Listener* buttonListener, juce::ActionListener* actionListener)
    : destinationBox (&p),
      waveformBinding (p, juce::jlimit (0, QuilletProcessor::numLfos - 1, index), waveformEditor),
      processor (p),
      lfoIndex (juce::jlimit (0, QuilletProcessor::numLfos - 1, index))
{
    const auto& lfo = processor.lfos[lfoIndex];
    const auto n = juce::String (lfoIndex + 1);
    const auto colour = getLfoColour (lfoIndex);

    waveformEditor.setTitleText ("LFO " + n);
    waveformEditor.setTitleColour (colour);
    waveformEditor.curveColour = colour;
    waveformEditor.setHeaderButton (true);
    setName ("lfo" + n + "Page");
    addAndMakeVisible (waveformEditor);
    waveformEditor.setName ("lfo" + n + "Waveform");

    addAndMakeVisible (rateKnob);
    rateKnob.configure (lfo.rate, makeKnobStyle (rateKnobSize, colour, false, 0.0f, 0.0f), 0, 0);
    rateKnob.setName ("lfo" + n + "RateKnob");
    rateKnob.finishSetup();
    rateKnob.addListeners (sliderListener, actionListener);
    rateKnob.setSwapMouseButtons (processor.swapMouseButtons);

    addAndMakeVisible (amountBox);
    amountBox.configure (lfo.amount, makeKnobStyle (amountBoxSize, colour, true, 0.0f, 0.0f), 0, 0);
    amountBox.setName ("lfo" + n + "AmountBox");
    amountBox.finishSetup();
    amountBox.addListeners (sliderListener, actionListener);
    amountBox.setSwapMouseButtons (processor.swapMouseButtons);

    setupLabel (*this, amountLabel, "AMOUNT", 11.5f, juce::Justification::centredRight);
    setupLabel (*this, toLabel, "TO", 11.5f, juce::Justification::centred);
    setupLabel (*this, rateLabel, "RATE", 12.5f, juce::Justification::centred);

    addAndMakeVisible (enabledButton);
    enabledButton.attachParameter (lfo.enabled);
    enabledButton.setName ("lfo" + n + "EnabledButton");
    enabledButton.setButtonColour (colour);
    enabledButton.setColourWhenOff (true);
    enabledButton.addListeners (buttonListener, actionListener);

    addAndMakeVisible (syncButton);
    syncButton.attachParameter (lfo.sync);
    syncButton.setName ("lfo" + n + "SyncButton");
    syncButton.setOrbColour (colour);
    syncButton.addListeners (buttonListener, actionListener);

    addAndMakeVisible (destinationBox);
    // The box uses the page's own look and feel, which is declared first so that it is destroyed
    // last.
    destinationBox.setLookAndFeel (&lookAndFeel);
    destinationBox.setupWithParameter (lfo.destination);
    destinationBox.setName ("lfo" + n + "DestinationBox");

    // A null action listener is simply not registered.
    if (actionListener != nullptr)
        destinationBox.addActionListener (actionListener);

    // One refresh here lets the page show the parameter values before its first tick.
    refresh();
}

QuilletLfoPage::~QuilletLfoPage()
{
    // Clears the box's pointer to the page's look and feel before the members are torn down.
    destinationBox.setLookAndFeel (nullptr);
}

//==============================================================================
void QuilletLfoPage::resized()
{
    const auto w = getWidth(), h = getHeight();

    waveformEditor.setBounds (0, 0, w, h);
    placeToggle (enabledButton, { 8, 6, 20, 20 });

    // The top row is placed from the right edge. The amount box spans w-182 to w-134, the TO label
    // w-132 to w-107 and the destination box w-108 to w-7. The amount label ends 4 pixels left of
    // the amount box.
    amountBox.setBounds (w - 182, 6, 48, 20);
    amountLabel.setBounds (amountBox.getX() - 74, amountBox.getY(), 70, amountBox.getHeight());
    toLabel.setBounds (w - 132, 6, 25, 20);
    destinationBox.setBounds (w - 108, 6, 101, 20);

    // Centred on the curve area's centre line.
    const auto curveHeight = juce::jmax (waveformEditor.getHeight() - 66, 29);
    // The editor's height here equals h. For a 200-pixel page the curve height is 134, so the
    // knob's centre is round(67+34)=101 and its top is 71.
    rateKnob.setBounds (w - 72, juce::roundToInt ((float) curveHeight * 0.5f + 34.0f) - 30, rateKnobSize, rateKnobSize);
    // The orb overlaps the knob's top-right corner, and the label tucks 5 pixels up into the
    // knob's bottom edge.
    placeToggle (syncButton, { rateKnob.getRight() - 11, rateKnob.getY() - 5, 16, 16 });
    rateLabel.setBounds (rateKnob.getX(), rateKnob.getBottom() - 5, 60, 16);
}

//==============================================================================
void QuilletLfoPage::refresh()
{
    rateKnob.syncFromParameter();
    amountBox.syncFromParameter();
    enabledButton.syncFromParameter();
    syncButton.syncFromParameter();

    // The box's items are enabled for the current tap count before the box reads its value back.
    destinationBox.updateItemEnabling();
    destinationBox.syncFromParameter (false);

    refreshWaveform();
    refreshPlayhead();
    applyDimming();
}

void QuilletLfoPage::refreshWaveform()
{
    waveformBinding.refreshWaveform();
}

void QuilletLfoPage::refreshPlayhead()
{
    // A relaxed load is enough because the phase is only displayed and orders no other reads.
    const auto phase = processor.lfos[lfoIndex].displayPhase.load (std::memory_order_relaxed);
    // A NaN, infinite or negative phase maps to -1, and anything above 1 is clamped to 1. For
    // example, 1.3 shows as 1.0 and -0.2 as -1.
    const auto p = std::isfinite (phase) && phase >= 0.0f ? juce::jmin (phase, 1.0f) : -1.0f;

    // An unchanged position causes no repaint. Otherwise both the old and the new playhead areas
    // are repainted, so the old dot is cleared.
    if (juce::approximatelyEqual (p, waveformEditor.playhead))
        return;

    waveformEditor.repaintPlayheadArea (waveformEditor.playhead);
    waveformEditor.playhead = p;
    waveformEditor.repaintPlayheadArea (p);
}

void QuilletLfoPage::applyDimming()
{
    // The on/off button keeps full strength so the LFO can be switched on again.
    const auto a = processor.lfos[lfoIndex].enabled->getValue() >= 0.5f ? 1.0f : offAlpha;

    waveformEditor.setAlpha (a);

    for (auto* knob : { static_cast<BypassAwareVornelKnob*> (&rateKnob), static_cast<BypassAwareVornelKnob*> (&amountBox) })
    {
        // Each knob stores the alpha as its dimmed value as well as taking it at once.
        knob->setDimmedAlpha (juce::jlimit (0.0f, 1.0f, a));
        knob->setAlpha (knob->getDimmedAlpha());
    }

    for (auto* c : { static_cast<juce::Component*> (&syncButton), static_cast<juce::Component*> (&destinationBox),
                     static_cast<juce::Component*> (&amountLabel), static_cast<juce::Component*> (&toLabel),
                     static_cast<juce::Component*> (&rateLabel) })
        c->setAlpha (a);
}
