#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornel
{
/** The PNG bytes of the controls' padlock (26 x 26, translucent white, shown at 13 x 13).
    Any thread; the bytes are made once, on first use, and never change. Empty when the
    module was built without its images. */
const juce::MemoryBlock& getLockImageData();

/** A fresh decode of the padlock picture; a null image when it does not decode.
    Message thread; allocates. */
juce::Image decodeLockImage();

/** Sets up a padlock indicator: shows the image centred, takes no mouse clicks, stays on top
    and is 13 x 13. It is left hidden. Message thread. */
void prepareLockIndicator (juce::ImageComponent& indicator, const juce::Image& image);
} // namespace vornel
