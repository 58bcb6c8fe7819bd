#include "lfo/ScanCosines.h"

#include "engine/EchoWidth.h"

#include <cmath>

namespace quillet
{
namespace
{
    // cos x = sin (pi / 2 - x), with pi / 2 split in two so that the difference is exact to
    // well below a float's last place, and the sine's series to its tenth term over |t| <= pi / 2.
    constexpr double halfPiHigh = 1.5707963267948966, halfPiLow = 6.123233995736766e-17;
    constexpr double series[] { -1.0 / 121645100408832000.0, 1.0 / 355687428096000.0, -1.0 / 1307674368000.0,
                                1.0 / 6227020800.0, -1.0 / 39916800.0, 1.0 / 362880.0, -1.0 / 5040.0, 1.0 / 120.0, -1.0 / 6.0, 1.0 };

    template <bool fused>
    double sine (double t) noexcept
    {
        const auto t2 = t * t;
        auto p = series[0];

        for (int k = 1; k < 10; ++k)
            p = fused ? std::fma (p, t2, series[k]) : p * t2 + series[k];

        return p * t;
    }

    // Where the processor has no fused multiply-add, the C library's std::fma is a software
    // routine many times the cost of a multiply and an add. Rounded apart, the series
    // stays within a few units of double precision's last place, so the float it rounds to is
    // the same but for an argument within a hair of a float's halfway point. With FMA (and so
    // the four-wide road) every cosine keeps the fused series, whichever road takes it.
    // Asked once as the module loads, not on the audio thread's first block.
    const bool fusedSeries = echo::hasWidth (echo::Width::avx2);
}

float scanCosine (float argument) noexcept
{
    const auto t = (halfPiHigh - (double) argument) + halfPiLow;
    return (float) (fusedSeries ? sine<true> (t) : sine<false> (t));
}
}

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
#include <immintrin.h>

namespace quillet
{
namespace
{
    /** The cosines of whole fours of arguments; returns how many it took. */
    __attribute__ ((target ("avx2,fma"))) int cosinesFour (const float* arguments, float* cosines, int count) noexcept
    {
        int j = 0;

        for (; j + 4 <= count; j += 4)
        {
            const auto x = _mm256_cvtps_pd (_mm_loadu_ps (arguments + j));
            const auto t = _mm256_add_pd (_mm256_sub_pd (_mm256_set1_pd (halfPiHigh), x), _mm256_set1_pd (halfPiLow));
            const auto t2 = _mm256_mul_pd (t, t);
            auto p = _mm256_set1_pd (series[0]);

            for (int k = 1; k < 10; ++k)
                p = _mm256_fmadd_pd (p, t2, _mm256_set1_pd (series[k]));

            _mm_storeu_ps (cosines + j, _mm256_cvtpd_ps (_mm256_mul_pd (p, t)));
        }

        return j;
    }
}
}
#endif

namespace quillet
{
void scanCosines (const float* arguments, float* cosines, int count) noexcept
{
    int j = 0;

   #if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
    if (fusedSeries)
        j = cosinesFour (arguments, cosines, count);
   #endif

    for (; j < count; ++j)
        cosines[j] = scanCosine (arguments[j]);
}
}
