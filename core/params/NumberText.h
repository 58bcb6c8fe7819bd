#pragma once

#include <juce_core/juce_core.h>

namespace vornel
{
/** True when typed text begins, after white space, with a number: an optional sign,
    then a digit, or a point followed by a digit. Text without one ("abc", "", "ms")
    names no value, so a parameter keeps the one it has. Any thread; no allocation. */
inline bool holdsNumber (const juce::String& text) noexcept
{
    auto c = text.getCharPointer();

    while (c.isWhitespace())
        ++c;

    if (*c == '+' || *c == '-')
        ++c;

    if (*c == '.')
        ++c;

    return c.isDigit();
}
} // namespace vornel
