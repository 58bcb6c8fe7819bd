#pragma once

namespace quillet::scan
{
    /** How far a scan window reaches either side of its centre, in pattern lengths. */
    constexpr float halfWidth = 0.14f;

    /** A tap's level under a scan: positive scans raise it towards full level, negative ones
        lower it towards 0; then the tap's own offset, held to 0..1. */
    float levelAt (float level, float scan, float offset) noexcept;

    /** Adds one window's raised-cosine bumps, ((cos (pi d / halfWidth) + 1) / 2) * amount for each
        tap first..last at a distance d < halfWidth from the centre, to its scan. */
    void addBumps (const float* positions, int first, int last, float centre, float amount, float* scans) noexcept;

    /** The level rule of each tap first..last at its scan, plus an offset of 0, held to 0..1. */
    void scannedLevels (const float* levels, const float* scans, int first, int last, float* out) noexcept;
}
