#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The product logo (one colour, pure black, on a 1500 x 1500 view box) as a new drawable; null
    when the embedded picture is missing. The about window and the top bar draw it, each
    replacing its black with their own colour. Message thread; parses and allocates. */
std::unique_ptr<juce::Drawable> makeLogoDrawable();
