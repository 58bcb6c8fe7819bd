#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Colours and fonts shared by the settings side panel and its buttons. */
namespace vornel::sidepanel
{
constexpr juce::uint32 dimming = 0xb8000000;
constexpr juce::uint32 cardFill = 0xff17191e;
constexpr juce::uint32 outline = 0x1cffffff;
constexpr juce::uint32 title = 0xffffffff;
constexpr juce::uint32 rowFill = 0xff202329;
constexpr juce::uint32 highlight = 0xff62bfdc; // drawn with the alpha of its use
constexpr juce::uint32 rowText = 0xdbffffff;
constexpr juce::uint32 quietGlyph = 0x7affffff;
constexpr juce::uint32 pressedGlyph = 0xdbffffff;
constexpr juce::uint32 accent = 0xeb62bfdc;
constexpr juce::uint32 switchOff = 0xff59595d;
constexpr juce::uint32 switchKnob = 0xffffffff;

constexpr juce::uint8 highlightAlpha = 36; // 0.65 of the pressed alpha
constexpr juce::uint8 pressedAlpha = 56;

/** A plain or bold font of the given height on the typeface that the look-and-feel picks. */
inline juce::Font font (juce::LookAndFeel& lookAndFeel, float height, bool bold)
{
    const juce::Font request (height, bold ? juce::Font::bold : juce::Font::plain);
    return juce::Font (lookAndFeel.getTypefaceForFont (request)).withHeight (height);
}

/** A colour with its alpha multiplied by 0.4 when disabled (rounded, at most 255). */
inline juce::Colour enabledOrFaded (juce::uint32 argb, bool enabled)
{
    const juce::Colour c (argb);
    return enabled ? c : c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (c.getAlpha() * 0.4)));
}
} // namespace vornel::sidepanel
