#include "editor/controls/OwnedParameterLockIndicator.h"

OwnedParameterLockIndicator::OwnedParameterLockIndicator (juce::Component& ownerToUse, juce::Component& indicatorToKeep)
    : owner (ownerToUse), indicator (indicatorToKeep)
{
    indicator.addComponentListener (this);
}

OwnedParameterLockIndicator::~OwnedParameterLockIndicator()
{
    indicator.removeComponentListener (this);
}

void OwnedParameterLockIndicator::adopt()
{
    if (busy || indicator.getParentComponent() == &owner)
        return;

    // The flag stops the hierarchy and move notices that this call raises from re-entering it.
    const juce::ScopedValueSetter<bool> guard (busy, true);
    auto bounds = indicator.getBounds();

    if (auto* parent = indicator.getParentComponent())
        bounds = owner.getLocalArea (parent, bounds);

    owner.addChildComponent (indicator);
    indicator.setBounds (bounds);
}

void OwnedParameterLockIndicator::componentParentHierarchyChanged (juce::Component&)
{
    if (indicator.getParentComponent() != nullptr)
        adopt();
}

void OwnedParameterLockIndicator::componentMovedOrResized (juce::Component&, bool, bool)
{
    auto* ownerParent = owner.getParentComponent();

    if (busy || ownerParent == nullptr)
        return;

    // Whoever placed the indicator gave it coordinates in the owner's parent.
    const juce::ScopedValueSetter<bool> guard (busy, true);
    indicator.setBounds (owner.getLocalArea (ownerParent, indicator.getBounds()));
}
