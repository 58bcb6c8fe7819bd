#pragma once

#include <juce_graphics/juce_graphics.h>

/** The process-wide editor background image; any thread. */
std::shared_ptr<juce::Image> getSharedBackgroundImage();
