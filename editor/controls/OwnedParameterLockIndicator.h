#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a control's padlock indicator inside the control, so that it moves with it.

    The framework places an indicator in the control's parent at the control's (x + 2, y + 2);
    this keeper takes it into the control at once and converts every later placement from the
    parent's coordinates into the control's, which brings it to (2, 2) inside the control. An
    indicator that is moved to another parent is taken back at once. Message thread only.
*/
class OwnedParameterLockIndicator : public juce::ComponentListener
{
public:
    /** Registers with the indicator; neither component is owned. Call adopt to take the
        indicator in. Message thread; allocates. */
    OwnedParameterLockIndicator (juce::Component& owner, juce::Component& indicator);

    /** Stops listening to the indicator. Message thread. */
    ~OwnedParameterLockIndicator() override;

    /** Makes the indicator a child of the owner, keeping where it shows. Message thread. */
    void adopt();

    juce::Component& getOwner() const noexcept { return owner; }
    juce::Component& getIndicator() const noexcept { return indicator; }

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentParentHierarchyChanged (juce::Component&) override;

private:
    juce::Component& owner;
    juce::Component& indicator;
    bool busy = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OwnedParameterLockIndicator)
};
