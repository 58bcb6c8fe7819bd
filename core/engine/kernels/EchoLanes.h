#pragma once

// The lane moves the kernels need that xsimd does not give in one instruction: each sample's
// value twice (for its left and right), left and right swapped, a comparison's lanes as bits,
// and four-frame gathers of stereo frames. The only file of the kernels with raw intrinsics:
// one specialisation per architecture, registers of two, four and eight stereo frames.

#include <xsimd/xsimd.hpp>

#include <immintrin.h>
#include <type_traits>

namespace quillet::echo::kernels
{
/** Whether an architecture's kernels keep the sample-by-sample road's operations in its order
    (SSE2, and so its bits); the wider ones may fuse and reorder within 1e-6 of it. */
template <class Arch>
constexpr bool keepsOrder = std::is_same_v<Arch, xsimd::sse2>;

template <class Arch>
struct Lanes;

template <>
struct Lanes<xsimd::sse2>
{
    using Floats = xsimd::batch<float, xsimd::sse2>;
    using Mask = xsimd::batch_bool<float, xsimd::sse2>;
    static constexpr int frames = 2;

    /** values[0 .. frames - 1], each twice. */
    static Floats eachTwice (const float* values) noexcept
    {
        const auto two = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (values)));
        return _mm_unpacklo_ps (two, two);
    }

    static Floats swapSides (Floats v) noexcept { return _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 3, 0, 1)); }
    static int bits (Mask m) noexcept { return _mm_movemask_ps (m); }
};

#if XSIMD_WITH_FMA3_AVX2
template <>
struct Lanes<xsimd::fma3<xsimd::avx2>>
{
    using Floats = xsimd::batch<float, xsimd::fma3<xsimd::avx2>>;
    using Mask = xsimd::batch_bool<float, xsimd::fma3<xsimd::avx2>>;
    static constexpr int frames = 4;

    static Floats eachTwice (const float* values) noexcept
    {
        return _mm256_permutevar8x32_ps (_mm256_castps128_ps256 (_mm_loadu_ps (values)), _mm256_setr_epi32 (0, 0, 1, 1, 2, 2, 3, 3));
    }

    static Floats swapSides (Floats v) noexcept { return _mm256_permute_ps (v, _MM_SHUFFLE (2, 3, 0, 1)); }
    static int bits (Mask m) noexcept { return _mm256_movemask_ps (m); }

    /** a * b + c, rounded once. */
    static Floats fma (Floats a, Floats b, Floats c) noexcept { return _mm256_fmadd_ps (a, b, c); }
};

#endif

#if XSIMD_WITH_AVX512BW
template <>
struct Lanes<xsimd::avx512bw>
{
    using Floats = xsimd::batch<float, xsimd::avx512bw>;
    using Mask = xsimd::batch_bool<float, xsimd::avx512bw>;
    static constexpr int frames = 8;

    static Floats eachTwice (const float* values) noexcept
    {
        return _mm512_permutexvar_ps (_mm512_setr_epi32 (0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7),
                                      _mm512_castps256_ps512 (_mm256_loadu_ps (values)));
    }

    static Floats swapSides (Floats v) noexcept { return _mm512_permute_ps (v, _MM_SHUFFLE (2, 3, 0, 1)); }
    static int bits (Mask m) noexcept { return (int) m.data; }

    /** a * b + c, rounded once (xsimd 8.1's fma multiplies and adds apart at AVX-512). */
    static Floats fma (Floats a, Floats b, Floats c) noexcept { return _mm512_fmadd_ps (a, b, c); }
};
#endif
}
