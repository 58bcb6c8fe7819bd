#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The embedded Open Sans Regular, parsed once per process; any thread, allocates only on the first call. */
juce::Typeface::Ptr getRegularTypeface();

/** The embedded Open Sans Bold, parsed once per process; any thread, allocates only on the first call. */
juce::Typeface::Ptr getBoldTypeface();

/** 0 when the text holds no Japanese, Korean or Chinese character; else 1 (Japanese), 2 (Korean)
    or 3 (Chinese), decided by the first such character. Any thread; does not allocate. */
int detectCjkScript (const juce::String& text);

/** The font family used for a script of detectCjkScript (1..3); empty for any other value. */
juce::String getCjkFallbackFamily (int script);

/** A font of the script's fallback family with the size, style, horizontal scale and kerning of
    the given font. Where the family is not installed the platform's default sans-serif face is
    used, so the text is still drawn. Message thread; allocates. */
juce::Font makeCjkFont (const juce::Font& font, int script);

/** The bold 11.5-pixel font of the product's controls, on the typeface that the given
    look-and-feel picks for a bold default font. Message thread; allocates. */
juce::Font makeControlFont (juce::LookAndFeel& lookAndFeel);
