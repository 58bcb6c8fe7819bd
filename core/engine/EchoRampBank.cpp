#include "engine/EchoRampBank.h"

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
#include <immintrin.h>

__attribute__ ((target ("avx2"))) uint64_t EchoRampBank::advanceWide (uint64_t ramps) noexcept
{
    // The same steps as advance, lane by lane: moving lanes count down and step, or land on their target.
    uint64_t still = 0;
    const auto laneBits = _mm256_setr_epi32 (1, 2, 4, 8, 16, 32, 64, 128);
    const auto zero = _mm256_setzero_si256();

    for (int g = 0; g < size / 8; ++g)
    {
        const auto bits = (int) ((ramps >> (8 * g)) & 255);

        if (bits == 0)
            continue;

        const auto chosen = _mm256_cmpeq_epi32 (_mm256_and_si256 (_mm256_set1_epi32 (bits), laneBits), laneBits);
        auto* counts = reinterpret_cast<__m256i*> (countdown + 8 * g);
        const auto count = _mm256_load_si256 (counts);
        const auto moving = _mm256_and_si256 (chosen, _mm256_cmpgt_epi32 (count, zero));
        const auto next = _mm256_add_epi32 (count, moving);   // moving lanes are -1
        const auto going = _mm256_castsi256_ps (_mm256_and_si256 (moving, _mm256_cmpgt_epi32 (next, zero)));
        const auto ending = _mm256_andnot_ps (going, _mm256_castsi256_ps (moving));

        const auto current = _mm256_load_ps (value + 8 * g);
        const auto stepped = _mm256_add_ps (current, _mm256_load_ps (step + 8 * g));
        const auto result = _mm256_or_ps (_mm256_or_ps (_mm256_and_ps (going, stepped), _mm256_and_ps (ending, _mm256_load_ps (target + 8 * g))),
                                          _mm256_andnot_ps (_mm256_castsi256_ps (moving), current));
        _mm256_store_si256 (counts, next);
        _mm256_store_ps (value + 8 * g, result);
        still |= (uint64_t) (unsigned) _mm256_movemask_ps (going) << (8 * g);
    }

    return still;
}
#else
uint64_t EchoRampBank::advanceWide (uint64_t ramps) noexcept
{
    return advance (ramps);
}
#endif
