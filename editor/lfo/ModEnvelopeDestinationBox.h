#pragma once

#include "gui/controls/VornelBox.h"
#include "params/LfoDestinations.h"

class QuilletProcessor;
namespace vornel { class VornelParameterChoice; }

/** An LFO page's "TO" drop-down: the 72 destinations, with the per-tap ones gathered in an
    "Individual Taps" submenu that lists only the taps up to the current tap count. A choice is
    written to the Destination parameter inside one gesture. Message thread only.
*/
class ModEnvelopeDestinationBox : public vornel::VornelBox
{
public:
    /** Item ids are the destination indexes + 1; the taps run up to the item before "End Point". */
    static constexpr int endPointId = quillet::LfoDestinations::endPoint + 1;
    static constexpr int firstTapId = quillet::LfoDestinations::firstTap + 1, lastTapId = endPointId - 1;

    explicit ModEnvelopeDestinationBox (QuilletProcessor* processor);
    ~ModEnvelopeDestinationBox() override;

    /** Binds the Destination parameter and adds the 72 items (the seven global destinations,
        "End Point", then the 64 taps), shows its value and writes each choice to it. Allocates. */
    void setupWithParameter (vornel::VornelParameterChoice* destination);

    /** Enables the global destinations, "End Point" and the taps up to the processor's tap
        count; nothing when the count has not changed since the last call. */
    void updateItemEnabling();

    /** The menu as it is shown: enabled items only, the selected one ticked, the taps in
        their submenu at the end. Allocates. */
    juce::PopupMenu buildMenu();

    /** Carries out a menu result: an enabled destination is selected and written; 0 (dismissed)
        and ids out of reach change nothing. */
    void handleDestinationChoice (int itemId);

    void paint (juce::Graphics&) override;
    void resized() override;
    void showPopup() override;

private:
    bool isChoosable (int itemId) const;
    void writeSelection();

    QuilletProcessor* processor = nullptr;
    int enabledTapCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModEnvelopeDestinationBox)
};
