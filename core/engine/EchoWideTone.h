#pragma once

// The tone low-pass coefficients of a run of samples at once, on processors with AVX2 and
// FMA, for a tone that moves from sample to sample.

namespace quillet::echo::wide
{
    /** For each tone value t, 1 - exp (-2 pi fc / rate) with fc = min (0.45 rate, 700 * 34.285713^t),
        in single precision as one sample at a time works it out. The powers and exponentials
        are taken in double precision and rounded once, which gives the single-precision
        library's results but for values that lie within a hair of halfway between two floats. */
    void toneCoefficients (const float* tones, float* coefficients, int count, float sampleRate) noexcept;

    /** The same for one value, as the engine works it out a sample at a time. */
    float toneCoefficient (float tone, float sampleRate) noexcept;
}
