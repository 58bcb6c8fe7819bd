#pragma once

// The lane moves the kernels need that xsimd does not give in one instruction: each sample's
// value twice (for its left and right), left and right swapped, a comparison's lanes as bits,
// a fused multiply-add, and the gathers of four stereo frames per read, turned frame by frame
// into registers. The only file of the kernels with raw intrinsics: one specialisation per
// architecture, registers of two, four and eight stereo frames.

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
    static int bits (xsimd::batch_bool<int32_t, xsimd::sse2> m) noexcept { return _mm_movemask_ps (_mm_castsi128_ps (m)); }

    /** A comparison's lanes as all ones or zeros, to mask values with. */
    static Floats ones (Mask m) noexcept { return Floats (m.data); }

    /** Lanes h * frames .. (h + 1) * frames - 1 of v, each twice. */
    template <int h>
    static Floats halfTwice (Floats v) noexcept { return h == 0 ? _mm_unpacklo_ps (v, v) : _mm_unpackhi_ps (v, v); }

    /** The four frames from each of p[0 .. frames - 1] (oldest first), frame by frame: y3 the
        oldest of each read, y0 the newest, left and right of each read side by side. */
    static void gather (const float* const* p, Floats& y3, Floats& y2, Floats& y1, Floats& y0) noexcept
    {
        const auto olderA = _mm_loadu_ps (p[0]), newerA = _mm_loadu_ps (p[0] + 4);
        const auto olderB = _mm_loadu_ps (p[1]), newerB = _mm_loadu_ps (p[1] + 4);
        y3 = _mm_movelh_ps (olderA, olderB);
        y2 = _mm_movehl_ps (olderB, olderA);
        y1 = _mm_movelh_ps (newerA, newerB);
        y0 = _mm_movehl_ps (newerB, newerA);
    }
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

    static int bits (xsimd::batch_bool<int32_t, xsimd::fma3<xsimd::avx2>> m) noexcept { return _mm256_movemask_ps (_mm256_castsi256_ps (m)); }
    static Floats ones (Mask m) noexcept { return Floats (m.data); }

    template <int h>
    static Floats halfTwice (Floats v) noexcept
    {
        return _mm256_permutevar8x32_ps (v, _mm256_setr_epi32 (4 * h, 4 * h, 4 * h + 1, 4 * h + 1, 4 * h + 2, 4 * h + 2, 4 * h + 3, 4 * h + 3));
    }

    static void gather (const float* const* p, Floats& y3, Floats& y2, Floats& y1, Floats& y0) noexcept
    {
        const auto a = _mm256_loadu_ps (p[0]), b = _mm256_loadu_ps (p[1]), c = _mm256_loadu_ps (p[2]), d = _mm256_loadu_ps (p[3]);
        const auto olderAC = _mm256_permute2f128_ps (a, c, 0x20), newerAC = _mm256_permute2f128_ps (a, c, 0x31);
        const auto olderBD = _mm256_permute2f128_ps (b, d, 0x20), newerBD = _mm256_permute2f128_ps (b, d, 0x31);
        y3 = _mm256_shuffle_ps (olderAC, olderBD, _MM_SHUFFLE (1, 0, 1, 0));
        y2 = _mm256_shuffle_ps (olderAC, olderBD, _MM_SHUFFLE (3, 2, 3, 2));
        y1 = _mm256_shuffle_ps (newerAC, newerBD, _MM_SHUFFLE (1, 0, 1, 0));
        y0 = _mm256_shuffle_ps (newerAC, newerBD, _MM_SHUFFLE (3, 2, 3, 2));
    }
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

    static int bits (xsimd::batch_bool<int32_t, xsimd::avx512bw> m) noexcept { return (int) m.data; }
    static Floats ones (Mask m) noexcept { return _mm512_castsi512_ps (_mm512_movm_epi32 (m.data)); }

    template <int h>
    static Floats halfTwice (Floats v) noexcept
    {
        return _mm512_permutexvar_ps (_mm512_setr_epi32 (8 * h, 8 * h, 8 * h + 1, 8 * h + 1, 8 * h + 2, 8 * h + 2, 8 * h + 3, 8 * h + 3,
                                                         8 * h + 4, 8 * h + 4, 8 * h + 5, 8 * h + 5, 8 * h + 6, 8 * h + 6, 8 * h + 7, 8 * h + 7),
                                      v);
    }

    static void gather (const float* const* p, Floats& y3, Floats& y2, Floats& y1, Floats& y0) noexcept
    {
        // Samples two apart share a register, their halves (two frames each) sorted by age
        // across the lanes, then paired with their neighbours' frame by frame.
        const auto even0 = _mm512_insertf32x8 (_mm512_castps256_ps512 (_mm256_loadu_ps (p[0])), _mm256_loadu_ps (p[2]), 1);
        const auto even1 = _mm512_insertf32x8 (_mm512_castps256_ps512 (_mm256_loadu_ps (p[4])), _mm256_loadu_ps (p[6]), 1);
        const auto odd0 = _mm512_insertf32x8 (_mm512_castps256_ps512 (_mm256_loadu_ps (p[1])), _mm256_loadu_ps (p[3]), 1);
        const auto odd1 = _mm512_insertf32x8 (_mm512_castps256_ps512 (_mm256_loadu_ps (p[5])), _mm256_loadu_ps (p[7]), 1);
        const auto olderEven = _mm512_shuffle_f32x4 (even0, even1, 0x88), newerEven = _mm512_shuffle_f32x4 (even0, even1, 0xdd);
        const auto olderOdd = _mm512_shuffle_f32x4 (odd0, odd1, 0x88), newerOdd = _mm512_shuffle_f32x4 (odd0, odd1, 0xdd);
        y3 = _mm512_shuffle_ps (olderEven, olderOdd, _MM_SHUFFLE (1, 0, 1, 0));
        y2 = _mm512_shuffle_ps (olderEven, olderOdd, _MM_SHUFFLE (3, 2, 3, 2));
        y1 = _mm512_shuffle_ps (newerEven, newerOdd, _MM_SHUFFLE (1, 0, 1, 0));
        y0 = _mm512_shuffle_ps (newerEven, newerOdd, _MM_SHUFFLE (3, 2, 3, 2));
    }
};
#endif
}
