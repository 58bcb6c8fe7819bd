#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of the product's window (ARGB), each written once here. Any thread. */
namespace quillet::colours
{
/** Behind everything: the editor and the window. */
inline constexpr juce::uint32 window = 0xff2c2c2d;

/** The echo's time section (TIME, SWING, TAIL, the SYNC orb, the two toggles, the tap bars). */
inline constexpr juce::uint32 warm = 0xffe49a55;
/** The echo's sound section (TONE, DUCKING, MIX). */
inline constexpr juce::uint32 cool = 0xff4db5ae;

/** The page buttons: CTRL, then LFO 1, 2 and 3, whose pages take the same colours. */
inline constexpr juce::uint32 pages[] = { 0xffcbb452, 0xff9a70d1, 0xff55c2a0, 0xffd4bd57 };

/** What a control shows while it is on or modulated, unless its owner gives it another. */
inline constexpr juce::uint32 accent = 0xff49a8d8;
} // namespace quillet::colours

/** The colour of LFO 1, 2 or 3 (index 0..2; other indexes clamp): its page button's. Any thread. */
inline juce::Colour getLfoColour (int lfoIndex) noexcept
{
    return juce::Colour (quillet::colours::pages[1 + juce::jlimit (0, 2, lfoIndex)]);
}
