#pragma once

namespace quillet
{
    /** The cosine of each argument (0..pi) in double precision, rounded once to a float: what an
        LFO on "Taps" weighs the taps under its window with. Many at once on processors with AVX2
        and FMA, with the series' steps fused; without FMA they are rounded apart. The same
        values every way but for an argument within a hair of a float's halfway point. Any
        thread; no allocation. */
    void scanCosines (const float* arguments, float* cosines, int count) noexcept;

    /** The same for one argument. */
    float scanCosine (float argument) noexcept;
}
