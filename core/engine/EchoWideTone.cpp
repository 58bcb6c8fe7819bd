/*
 * Turns tone values into one-pole low-pass coefficients. On x86-64 with GCC or Clang it does this
 * for a whole array at a time with AVX2 and FMA; elsewhere it does one value at a time with the
 * float library. The vector path works in double precision: power raises the base through
 * exponential, coefficientsOf caps the cutoff and exponentiates it, and toneCoefficients walks the
 * array eight values at a time. toneCoefficient is a one-element call of the array path, so both
 * entry points give the same values.
 */
#include "engine/EchoWideTone.h"

#include <algorithm>

#include <cmath>

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
 #include <immintrin.h>
 #define QUILLET_WIDE_TONE __attribute__ ((target ("avx2,fma")))

namespace quillet::echo::wide
{
namespace
{
    /** e^x for |x| below a few hundred, to about 1e-15: x = n ln 2 + r with |r| <= ln 2 / 2, then
        2^n times the series of e^r to its twelfth term. */
    QUILLET_WIDE_TONE inline __m256d exponential (__m256d x) noexcept
    {
        // n is x / ln 2 rounded to nearest. r = x - n ln 2 is taken in two steps, with a high and
        // a low part of ln 2, so the subtraction loses almost nothing. Example: x = 1 gives n = 1
        // and r ≈ 0.307.
        const auto n = _mm256_round_pd (_mm256_mul_pd (x, _mm256_set1_pd (1.4426950408889634)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        auto r = _mm256_fnmadd_pd (n, _mm256_set1_pd (6.93147180369123816490e-01), x);
        r = _mm256_fnmadd_pd (n, _mm256_set1_pd (1.90821492927058770002e-10), r);

        // Horner's rule runs from 1/11! down to 1, twelve coefficients in all.
        auto p = _mm256_set1_pd (1.0 / 39916800.0);

        for (const auto c : { 1.0 / 3628800.0, 1.0 / 362880.0, 1.0 / 40320.0, 1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0, 1.0 / 24.0,
                              1.0 / 6.0, 0.5, 1.0, 1.0 })
            p = _mm256_fmadd_pd (p, r, _mm256_set1_pd (c));

        // 2^n is applied by adding n to the exponent field of p's bits. p lies near 1, so this
        // holds while n keeps the exponent in range.
        const auto exponent = _mm256_slli_epi64 (_mm256_cvtepi32_epi64 (_mm256_cvtpd_epi32 (n)), 52);
        return _mm256_castsi256_pd (_mm256_add_epi64 (_mm256_castpd_si256 (p), exponent));
    }

    /** e^x of eight floats, rounded once from double precision. */
    QUILLET_WIDE_TONE inline __m256 exponential (__m256 x) noexcept
    {
        const auto low = exponential (_mm256_cvtps_pd (_mm256_castps256_ps128 (x)));
        const auto high = exponential (_mm256_cvtps_pd (_mm256_extractf128_ps (x, 1)));
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm256_cvtpd_ps (low)), _mm256_cvtpd_ps (high), 1);
    }

    /** 34.285713^t of eight floats, as e^(t ln 34.285713) in double precision, rounded once. */
    QUILLET_WIDE_TONE inline __m256 power (__m256 t) noexcept
    {
        const auto logBase = _mm256_set1_pd (std::log ((double) 34.285713f));
        const auto low = exponential (_mm256_mul_pd (_mm256_cvtps_pd (_mm256_castps256_ps128 (t)), logBase));
        const auto high = exponential (_mm256_mul_pd (_mm256_cvtps_pd (_mm256_extractf128_ps (t, 1)), logBase));
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm256_cvtpd_ps (low)), _mm256_cvtpd_ps (high), 1);
    }

    QUILLET_WIDE_TONE inline __m256 coefficientsOf (__m256 tone, float sampleRate) noexcept
    {
        const auto rate = _mm256_set1_ps (sampleRate);
        // Example at 48000 Hz and tone 0: the cutoff is 700, decay is e^(-2π·700/48000) ≈ 0.912,
        // and the coefficient is ≈ 0.088. The cap of 0.45 rate (21600 Hz here) bounds high tones.
        const auto cutoff = _mm256_min_ps (_mm256_set1_ps (0.45f * sampleRate), _mm256_mul_ps (_mm256_set1_ps (700.0f), power (tone)));
        const auto decay = exponential (_mm256_div_ps (_mm256_mul_ps (_mm256_set1_ps (-6.2831855f), cutoff), rate));
        return _mm256_sub_ps (_mm256_set1_ps (1.0f), decay);
    }
}

QUILLET_WIDE_TONE void toneCoefficients (const float* tones, float* coefficients, int count, float sampleRate) noexcept
{
    int j = 0;

    for (; j + 8 <= count; j += 8)
        _mm256_storeu_ps (coefficients + j, coefficientsOf (_mm256_loadu_ps (tones + j), sampleRate));

    if (j < count)
    {
        // A last group of fewer than eight is padded with tone 0 in an aligned buffer, so the
        // vector path never reads or writes past the arrays. Only count - j results are copied
        // back; a count of 0 or less writes nothing.
        alignas (32) float last[8] {};
        std::copy (tones + j, tones + count, last);
        _mm256_store_ps (last, coefficientsOf (_mm256_load_ps (last), sampleRate));
        std::copy (last, last + (count - j), coefficients + j);
    }
}

float toneCoefficient (float tone, float sampleRate) noexcept
{
    float coefficient;
    toneCoefficients (&tone, &coefficient, 1, sampleRate);
    return coefficient;
}
}
#else
namespace quillet::echo::wide
{
void toneCoefficients (const float* tones, float* coefficients, int count, float sampleRate) noexcept
{
    for (int j = 0; j < count; ++j)
        coefficients[j] = toneCoefficient (tones[j], sampleRate);
}

float toneCoefficient (float tone, float sampleRate) noexcept
{
    const auto fc = std::min (0.45f * sampleRate, 700.0f * std::pow (34.285713f, tone));
    return 1.0f - std::exp (-6.2831855f * fc / sampleRate);
}
}
#endif
