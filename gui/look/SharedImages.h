#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

/** The process-wide editor background image (960 x 920). Every holder of the returned pointer keeps
    it alive; it is decoded when the first holder asks and freed when the last lets go. A null image
    when it does not decode. Any thread; decodes (and allocates) only when no holder is alive. */
std::shared_ptr<juce::Image> getSharedBackgroundImage();
