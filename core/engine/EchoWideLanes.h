#pragma once

// Lane moves the AVX2 kernels of the block road and the finish share, written once.

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
#include <immintrin.h>

namespace quillet::echo::wide
{
    /** Four samples' values, each twice: one per channel of each sample. */
    __attribute__ ((target ("avx2,fma"))) inline __m256 eachTwice (__m128 v) noexcept
    {
        return _mm256_permutevar8x32_ps (_mm256_castps128_ps256 (v), _mm256_setr_epi32 (0, 0, 1, 1, 2, 2, 3, 3));
    }
}
#endif
