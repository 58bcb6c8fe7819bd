#pragma once

// The tone low-pass coefficients of a run of samples at once, at the fused widths, for a tone
// that moves from sample to sample: 1 - exp (-2 pi fc / rate) with fc = min (0.45 rate,
// 700 * 34.285713^t), in single precision as one sample at a time works it out. The powers and
// exponentials are taken in double precision and rounded once, which gives the single-precision
// library's results but for values that lie within a hair of halfway between two floats.

#include "engine/kernels/EchoLanes.h"

#include <cmath>

namespace quillet::echo::kernels
{
template <class Arch>
struct ToneKernels
{
    using Floats = xsimd::batch<float, Arch>;
    using Doubles = xsimd::batch<double, Arch>;
    using Longs = xsimd::batch<int64_t, Arch>;
    using L = Lanes<Arch>;

    /** e^x for |x| below a few hundred, to about 1e-15: x = n ln 2 + r with |r| <= ln 2 / 2, then
        2^n times the series of e^r to its twelfth term. */
    static Doubles exponential (Doubles x) noexcept
    {
        static constexpr double terms[] { 1.0 / 3628800.0, 1.0 / 362880.0, 1.0 / 40320.0, 1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0,
                                          1.0 / 24.0, 1.0 / 6.0, 0.5, 1.0, 1.0 };
        const auto n = xsimd::nearbyint (x * Doubles (1.4426950408889634));
        auto r = L::fma (-n, Doubles (6.93147180369123816490e-01), x);
        r = L::fma (-n, Doubles (1.90821492927058770002e-10), r);

        auto p = Doubles (1.0 / 39916800.0);

        for (const auto c : terms)
            p = L::fma (p, r, Doubles (c));

        // 2^n into the exponent: n + 1.5 * 2^52 holds n in its low bits, exactly.
        const auto exponent = xsimd::bitwise_cast<Longs> (n + Doubles (6755399441055744.0)) << 52;
        return xsimd::bitwise_cast<Doubles> (xsimd::bitwise_cast<Longs> (p) + exponent);
    }

    /** e^x of a register of floats, rounded once from double precision. */
    static Floats exponential (Floats x) noexcept
    {
        return L::fromHalves (exponential (L::lowHalf (x)), exponential (L::highHalf (x)));
    }

    /** 34.285713^t, as e^(t ln 34.285713) in double precision, rounded once. */
    static Floats power (Floats t, Doubles logBase) noexcept
    {
        return L::fromHalves (exponential (L::lowHalf (t) * logBase), exponential (L::highHalf (t) * logBase));
    }

    /** The coefficients of `count` tones, a whole number of registers (16 values serve every
        width); coefficients may be tones. */
    static void toneCoefficients (const float* tones, float* coefficients, int count, float sampleRate) noexcept
    {
        const Doubles logBase (std::log ((double) 34.285713f));
        const Floats rate (sampleRate), highest (0.45f * sampleRate);

        for (int j = 0; j < count; j += (int) Floats::size)
        {
            const auto cutoff = xsimd::min (highest, Floats (700.0f) * power (Floats::load_unaligned (tones + j), logBase));
            const auto decay = exponential ((Floats (-6.2831855f) * cutoff) / rate);
            (Floats (1.0f) - decay).store_unaligned (coefficients + j);
        }
    }
};
}
