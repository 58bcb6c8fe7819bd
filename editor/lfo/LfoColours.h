#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colour of LFO 1, 2 or 3 (index 0..2; other indexes clamp). Any thread. */
inline juce::Colour getLfoColour (int lfoIndex) noexcept
{
    static constexpr juce::uint32 colours[] = { 0xff9a70d1, 0xff55c2a0, 0xffd4bd57 };
    return juce::Colour (colours[juce::jlimit (0, 2, lfoIndex)]);
}
