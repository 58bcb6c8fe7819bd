#pragma once

#include <juce_core/juce_core.h>

namespace vornel
{
/** The key of byte i of a scrambled text. The build step that scrambles the
    notifications endpoint (formats/QuilletPlugin.cmake) uses the same key. */
constexpr unsigned char scrambleKey (size_t index) noexcept
{
    return (unsigned char) ((index * 37u + 91u) & 0xffu);
}

/** Turns scrambled bytes back into text (UTF-8). Any thread; allocates. */
inline juce::String unscramble (const unsigned char* bytes, size_t length)
{
    juce::MemoryBlock plain (length);

    for (size_t i = 0; i < length; ++i)
        plain[i] = (char) (bytes[i] ^ scrambleKey (i));

    return juce::String::fromUTF8 (static_cast<const char*> (plain.getData()), (int) length);
}

/** A fixed text that is scrambled at compile time, so the binary holds no plain copy
    of it. Declare it constexpr, e.g.
        static constexpr ScrambledText rootName { "Example" };
*/
template <size_t N>
class ScrambledText
{
public:
    static_assert (N > 1, "a scrambled text is not empty");

    constexpr explicit ScrambledText (const char (&plain)[N]) noexcept
    {
        for (size_t i = 0; i + 1 < N; ++i)
            bytes[i] = (unsigned char) ((unsigned char) plain[i] ^ scrambleKey (i));
    }

    /** The plain text. Any thread; allocates. */
    juce::String toString() const { return unscramble (bytes, N - 1); }

private:
    unsigned char bytes[N - 1] {};
};
} // namespace vornel
