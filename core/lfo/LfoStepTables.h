#pragma once

#include <cstdint>

namespace quillet
{
/** The fixed step patterns of the three LFOs: the "steps" shape's eight values, and for the
    random shapes the seed and the segments pinned to +1 and -1 (so every pattern keeps a
    full swing however the random values fall). */
struct LfoStepTable
{
    std::uint32_t seed;
    float steps[8];
    int plusSegments[2];
    int minusSegments[2];

    /** LFO index 0 and 1 pick their own table; any other index the third. */
    static const LfoStepTable& forLfo (int lfoIndex) noexcept
    {
        static constexpr LfoStepTable tables[3] = {
            { 0x6D2B79F5u, { 1.0f, -1.0f, 0.45f, 1.0f, -1.0f, 0.2f, 1.0f, -1.0f }, { 1, 5 }, { 3, 7 } },
            { 0x4F1BBCDCu, { -1.0f, 1.0f, -0.35f, -1.0f, 1.0f, 0.3f, -1.0f, 1.0f }, { 2, 6 }, { 0, 4 } },
            { 0x9E3779B9u, { 0.45f, 1.0f, -1.0f, 0.2f, -1.0f, 1.0f, -1.0f, 1.0f }, { 0, 4 }, { 2, 6 } },
        };

        return tables[lfoIndex == 0 ? 0 : (lfoIndex == 1 ? 1 : 2)];
    }

    bool isPlus (int segment) const noexcept { return segment == plusSegments[0] || segment == plusSegments[1]; }
    bool isMinus (int segment) const noexcept { return segment == minusSegments[0] || segment == minusSegments[1]; }

    /** A 16-bit slice of a generator state mapped onto -1..1. */
    static float stepValue (std::uint32_t state) noexcept
    {
        return (float) ((state >> 8) & 0xFFFFu) / 32767.5f - 1.0f;
    }
};
} // namespace quillet
