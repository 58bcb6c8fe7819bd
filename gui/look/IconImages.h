#pragma once

#include <juce_graphics/juce_graphics.h>

/** The top bar's icon buttons, by the type number that the window asks for. */
enum class IconType
{
    previousPreset = 0,
    nextPreset = 1,
    savePreset = 2,
    deletePreset = 3,
    randomizer = 4,
    notifications = 5,
    options = 6
};

/** An icon type's two pictures: the normal image and the one shown while the button is toggled on. */
struct IconImagePair
{
    juce::Image normal, toggled;
};

/** Decodes the embedded images of an icon type (0..6); an unknown type gives two null images.
    Message thread; decodes and allocates on every call. */
IconImagePair decodeIconImages (int iconType);
