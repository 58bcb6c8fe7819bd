#pragma once

#include "editor/controls/FxModulatedVornelKnob.h"
#include "editor/controls/LfoSyncButton.h"
#include "editor/lfo/LfoWaveformBinding.h"
#include "editor/lfo/LfoWaveformEditor.h"
#include "editor/lfo/ModEnvelopeDestinationBox.h"
#include "editor/lfo/ModEnvelopeValueBox.h"
#include "editor/lfo/SectionBypassButton.h"
#include "gui/look/TamselLookAndFeel.h"

class QuilletProcessor;

/** One LFO's page in the lower half of the window: the waveform editor filling the page, with
    the LFO's on/off button, amount, destination, rate knob and sync orb laid over it. The
    editor's edits go straight into the LFO's waveform record; the controls report to the
    listeners given (the window), which write the parameters. While the LFO is off everything
    but the on/off button is dimmed. Message thread only.
*/
class QuilletLfoPage : public juce::Component
{
public:
    /** The alpha of the page's content while its LFO is off. */
    static constexpr float offAlpha = 0.45f;

    /** Builds and binds the page for LFO lfoIndex (0..2) and refreshes it once. The listeners
        may be null. Message thread; allocates. */
    QuilletLfoPage (QuilletProcessor& processor, int lfoIndex, juce::Slider::Listener* sliderListener,
                    juce::Button::Listener* buttonListener, juce::ActionListener* actionListener);
    ~QuilletLfoPage() override;

    /** Reads the LFO back into the page: the controls, the destinations in reach, the waveform,
        the running LFO's dot and the dimming. Called every refresh tick while the page shows.
        Message thread; allocates only when a value text changes. */
    void refresh();

    /** Copies the LFO's waveform record into the editor when it differs. Message thread. */
    void refreshWaveform();

    void resized() override;

    int getLfoIndex() const noexcept { return lfoIndex; }

    FxModulatedVornelKnob& getRateKnob() noexcept { return rateKnob; }
    ModEnvelopeValueBox& getAmountBox() noexcept { return amountBox; }
    SectionBypassButton& getEnabledButton() noexcept { return enabledButton; }
    LfoSyncButton& getSyncButton() noexcept { return syncButton; }
    ModEnvelopeDestinationBox& getDestinationBox() noexcept { return destinationBox; }
    LfoWaveformEditor& getWaveformEditor() noexcept { return waveformEditor; }
    juce::Label& getAmountLabel() noexcept { return amountLabel; }
    juce::Label& getToLabel() noexcept { return toLabel; }
    juce::Label& getRateLabel() noexcept { return rateLabel; }

private:
    void refreshPlayhead();
    void applyDimming();

    // First, so that it outlives the box and any menu the box opened.
    tamsel::TamselLookAndFeel lookAndFeel;

    FxModulatedVornelKnob rateKnob;
    ModEnvelopeValueBox amountBox;
    SectionBypassButton enabledButton;
    LfoSyncButton syncButton;
    ModEnvelopeDestinationBox destinationBox;
    LfoWaveformEditor waveformEditor;
    LfoWaveformBinding waveformBinding;
    QuilletProcessor& processor;
    const int lfoIndex;
    juce::Label amountLabel, toLabel, rateLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilletLfoPage)
};
