#pragma once

/** The shape cell a set of 128 points stands for: 0..4 when every point lies within 0.002
    of that shape's formula (sine, triangle, saw up, saw down, square, tried in that order),
    5 when the curve only steps where the later index is a multiple of 16, else -1.
    Any thread; no allocation. */
int detectLfoShape (const float* points) noexcept;
