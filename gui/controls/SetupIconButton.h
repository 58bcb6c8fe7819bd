#pragma once

#include "gui/controls/VornelButton.h"

namespace vornel
{
/** Gives an action button the two embedded pictures of an icon type (0..6, see IconType; any
    other type gives none), places it at (x, y) and adds the listener (may be null).
    Message thread; decodes the images on every call. */
void setupIconButton (VornelButton& button, int iconType, int x, int y, juce::Button::Listener* listener);
} // namespace vornel
