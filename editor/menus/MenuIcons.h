#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Menu icons drawn from the embedded SVG artwork. */
namespace quillet::menuicons
{
/** A drawable from SVG text with its black turned into the menus' dark grey (0xff202020);
    null for text that is not SVG. Message thread; allocates. */
std::unique_ptr<juce::Drawable> fromSvg (const char* data, int size);

/** The product logo, from its own art: the top bar's copy is recoloured for the dark bar. */
std::unique_ptr<juce::Drawable> logo();
std::unique_ptr<juce::Drawable> settings();
std::unique_ptr<juce::Drawable> discord();
std::unique_ptr<juce::Drawable> instagram();
std::unique_ptr<juce::Drawable> bluesky();
std::unique_ptr<juce::Drawable> facebook();
std::unique_ptr<juce::Drawable> youtube();
} // namespace quillet::menuicons
