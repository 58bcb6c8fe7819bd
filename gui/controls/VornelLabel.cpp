/*
 * Runs onClick on each press and shows the pointing hand on entry, both only while onClick is set.
 */
#include "gui/controls/VornelLabel.h"

namespace vornel
{
void VornelLabel::mouseEnter (const juce::MouseEvent&)
{
    if (onClick)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VornelLabel::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}
} // namespace vornel
