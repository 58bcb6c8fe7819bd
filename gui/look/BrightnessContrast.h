#pragma once

#include <cmath>

/** The window's brightness/contrast curve for one 0..255 channel value, brightness and contrast
    nominally -0.5..0.5: k (v - 128) + 128 + 128 b with k from the contrast, clamped to 0..255 and
    truncated. Single precision throughout, so the table and single colours agree. Any thread. */
inline int mapBrightnessContrast (float brightness, float contrast, int value) noexcept
{
    const float C = contrast * 100.0f;
    const float k = (C + 255.0f) * 259.0f / ((259.0f - C) * 255.0f);
    const float B = brightness * 128.0f;
    const float mapped = k * ((float) value - 128.0f) + 128.0f + B;

    if (std::isnan (mapped))
        return value; // a broken setting leaves the picture as it is

    if (mapped < 0.0f)
        return 0;

    return (int) (mapped < 255.0f ? mapped : 255.0f);
}
