#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The 256-entry channel table for a brightness and contrast (identity for 0, 0). Any thread. */
std::array<juce::uint8, 256> makeBrightnessContrastTable (float brightness, float contrast);

/** Maps every red, green and blue value of a component's rendered image through one table before
    the image reaches the screen: the window's brightness/contrast setting. Held by the plug-in
    window; the table is built once per settings change and only read while painting. Message thread. */
class TamselGraphicsEffect : public juce::ImageEffectFilter
{
public:
    TamselGraphicsEffect() = default;

    /** Maps the part of the image inside the destination's clip, then draws it at (0, 0) with the
        given alpha. The scale factor is not used. Does not allocate. */
    void applyEffect (juce::Image& sourceImage, juce::Graphics& destContext, float scaleFactor, float alpha) override;

    ~TamselGraphicsEffect() override = default;

    /** Rebuilds the table; the effect is active unless both values are 0 (a NaN counts as not 0).
        The caller installs the effect only while it is active. */
    void setBrightnessContrast (float brightness, float contrast);

    /** Whether the table differs from the identity, so the effect is worth installing. */
    bool isActive() const noexcept { return active; }

    /** The current channel table. */
    const std::array<juce::uint8, 256>& getTable() const noexcept { return table; }

private:
    bool active = false;
    std::array<juce::uint8, 256> table {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TamselGraphicsEffect)
};
