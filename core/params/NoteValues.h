#pragma once

#include <juce_core/juce_core.h>

namespace quillet
{
/** The 21 tempo-synced note values shared by the echo time and the LFO rates. */
struct NoteValues
{
    static constexpr int count = 21;

    static const char* name (int index) noexcept
    {
        static constexpr const char* names[count] = { "8/1", "4/1", "2/1", "1/1", "1/2D", "1/2", "1/4D", "1/2T", "1/4", "1/8D", "1/4T",
                                                      "1/8", "1/16D", "1/8T", "1/16", "1/32D", "1/16T", "1/32", "1/64D", "1/32T", "1/64" };
        return names[juce::jlimit (0, count - 1, index)];
    }

    /** Length in beats, in single precision as the engine uses it. */
    static float beats (int index) noexcept
    {
        static constexpr float table[count] = { 32.0f, 16.0f, 8.0f, 4.0f, 3.0f, 2.0f, 1.5f, 4.0f / 3.0f, 1.0f, 0.75f, 2.0f / 3.0f,
                                                0.5f, 0.375f, 1.0f / 3.0f, 0.25f, 0.1875f, 1.0f / 6.0f, 0.125f, 0.09375f, 1.0f / 12.0f, 0.0625f };
        return table[juce::jlimit (0, count - 1, index)];
    }

    /** Note index of a normalised value: roundToInt (v * 20), clamped to 0..20. */
    static int indexForNormalised (double normalised) noexcept
    {
        return juce::jlimit (0, count - 1, juce::roundToInt (normalised * 20.0));
    }

    /** Index of a note name, ignoring case and surrounding white space; -1 when none. */
    static int indexForName (const juce::String& text)
    {
        const auto trimmed = text.trim();

        for (int i = 0; i < count; ++i)
            if (trimmed.equalsIgnoreCase (name (i)))
                return i;

        return -1;
    }
};
} // namespace quillet
