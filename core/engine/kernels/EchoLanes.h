#pragma once

// The lane moves the kernels need that xsimd does not give in one instruction: each sample's
// value twice (for its left and right), left and right swapped, a comparison's lanes as bits,
// a fused multiply-add, and the gathers of four stereo frames per read, turned frame by frame
// into registers. The only file of the kernels with raw intrinsics: one specialisation per
// architecture, registers of two, four and eight stereo frames.

#include <xsimd/xsimd.hpp>

#include <immintrin.h>
#include <cstdint>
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

    // The block run's controls.
    using Ints = xsimd::batch<int32_t, xsimd::sse2>;
    using IntMask = xsimd::batch_bool<int32_t, xsimd::sse2>;

    /** A register's part of a group of eight values (ramps or taps, a window of samples): four,
        a whole register, so a group takes two. */
    static constexpr int partLanes = 4;
    static Floats loadPart (const float* values) noexcept { return _mm_loadu_ps (values); }
    static Ints loadPart (const int32_t* values) noexcept { return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (values)); }
    static void storePart (float* out, Floats v) noexcept { _mm_storeu_ps (out, v); }
    static void storePart (int32_t* out, Ints v) noexcept { _mm_storeu_si128 (reinterpret_cast<__m128i*> (out), v); }
    static Mask asFloats (IntMask m) noexcept { return _mm_castsi128_ps (m); }

    /** Eight rows of eight values, `inStride` floats apart, into eight rows of eight (the
        columns), `outStride` floats apart: four blocks of four by four. */
    static void transposeEight (const float* in, int inStride, float* out, int outStride) noexcept
    {
        for (int r = 0; r < 8; r += 4)
        {
            for (int c = 0; c < 8; c += 4)
            {
                auto a = _mm_loadu_ps (in + r * inStride + c), b = _mm_loadu_ps (in + (r + 1) * inStride + c);
                auto d = _mm_loadu_ps (in + (r + 2) * inStride + c), e = _mm_loadu_ps (in + (r + 3) * inStride + c);
                _MM_TRANSPOSE4_PS (a, b, d, e);
                _mm_storeu_ps (out + c * outStride + r, a);
                _mm_storeu_ps (out + (c + 1) * outStride + r, b);
                _mm_storeu_ps (out + (c + 2) * outStride + r, d);
                _mm_storeu_ps (out + (c + 3) * outStride + r, e);
            }
        }
    }
};

#if XSIMD_WITH_FMA3_AVX2
/** Eight rows of eight values, `inStride` floats apart, into eight rows of eight (the columns),
    `outStride` floats apart: the AVX2 and the AVX-512 lanes each take a copy of their own. */
template <class Arch>
struct EightByEight
{
    static void transpose (const float* in, int inStride, float* out, int outStride) noexcept
    {
        __m256 r[8];

        for (int k = 0; k < 8; ++k)
            r[k] = _mm256_loadu_ps (in + k * inStride);

        const auto t0 = _mm256_unpacklo_ps (r[0], r[1]), t1 = _mm256_unpackhi_ps (r[0], r[1]);
        const auto t2 = _mm256_unpacklo_ps (r[2], r[3]), t3 = _mm256_unpackhi_ps (r[2], r[3]);
        const auto t4 = _mm256_unpacklo_ps (r[4], r[5]), t5 = _mm256_unpackhi_ps (r[4], r[5]);
        const auto t6 = _mm256_unpacklo_ps (r[6], r[7]), t7 = _mm256_unpackhi_ps (r[6], r[7]);
        const auto u0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0)), u1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        const auto u2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0)), u3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
        const auto u4 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (1, 0, 1, 0)), u5 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (3, 2, 3, 2));
        const auto u6 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (1, 0, 1, 0)), u7 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (3, 2, 3, 2));
        const __m256 columns[8] { _mm256_permute2f128_ps (u0, u4, 0x20), _mm256_permute2f128_ps (u1, u5, 0x20),
                                  _mm256_permute2f128_ps (u2, u6, 0x20), _mm256_permute2f128_ps (u3, u7, 0x20),
                                  _mm256_permute2f128_ps (u0, u4, 0x31), _mm256_permute2f128_ps (u1, u5, 0x31),
                                  _mm256_permute2f128_ps (u2, u6, 0x31), _mm256_permute2f128_ps (u3, u7, 0x31) };

        for (int k = 0; k < 8; ++k)
            _mm256_storeu_ps (out + k * outStride, columns[k]);
    }
};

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

    // The finish, the tone coefficients and the block run's controls.
    using Ints = xsimd::batch<int32_t, xsimd::fma3<xsimd::avx2>>;
    using IntMask = xsimd::batch_bool<int32_t, xsimd::fma3<xsimd::avx2>>;
    using Doubles = xsimd::batch<double, xsimd::fma3<xsimd::avx2>>;

    static Doubles fma (Doubles a, Doubles b, Doubles c) noexcept { return _mm256_fmadd_pd (a, b, c); }

    /** Lanes moved `samples` samples (two lanes each) later; the first lanes take `fill`'s. */
    template <int samples>
    static Floats later (Floats v, Floats fill) noexcept
    {
        static_assert (samples == 1 || samples == 2);

        if constexpr (samples == 1)
            return _mm256_blend_ps (_mm256_permutevar8x32_ps (v, _mm256_setr_epi32 (0, 1, 0, 1, 2, 3, 4, 5)), fill, 0x03);
        else
            return _mm256_blend_ps (_mm256_permutevar8x32_ps (v, _mm256_setr_epi32 (0, 1, 2, 3, 0, 1, 2, 3)), fill, 0x0f);
    }

    /** The last frame's left and right in every frame. */
    static Floats lastFrame (Floats v) noexcept { return _mm256_permutevar8x32_ps (v, _mm256_setr_epi32 (6, 7, 6, 7, 6, 7, 6, 7)); }

    /** The first frame's two lanes into `out`. */
    static void storeFirstFrame (float* out, Floats v) noexcept { _mm_storel_pi (reinterpret_cast<__m64*> (out), _mm256_castps256_ps128 (v)); }

    /** Frames from a left and a right channel, sample by sample. */
    static Floats interleave (const float* left, const float* right) noexcept
    {
        const auto l = _mm_loadu_ps (left), r = _mm_loadu_ps (right);
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_unpacklo_ps (l, r)), _mm_unpackhi_ps (l, r), 1);
    }

    static void storeLefts (float* out, Floats v) noexcept
    {
        _mm_storeu_ps (out, _mm_shuffle_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1), _MM_SHUFFLE (2, 0, 2, 0)));
    }

    static void storeRights (float* out, Floats v) noexcept
    {
        _mm_storeu_ps (out, _mm_shuffle_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1), _MM_SHUFFLE (3, 1, 3, 1)));
    }

    /** The first and the last half of the lanes in double precision, and back, rounded once. */
    static Doubles lowHalf (Floats v) noexcept { return _mm256_cvtps_pd (_mm256_castps256_ps128 (v)); }
    static Doubles highHalf (Floats v) noexcept { return _mm256_cvtps_pd (_mm256_extractf128_ps (v, 1)); }
    static Floats fromHalves (Doubles low, Doubles high) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm256_cvtpd_ps (low)), _mm256_cvtpd_ps (high), 1);
    }

    /** A register's part of a group of eight values: all eight, a whole register. */
    static constexpr int partLanes = 8;
    static Floats loadPart (const float* values) noexcept { return _mm256_loadu_ps (values); }
    static Ints loadPart (const int32_t* values) noexcept { return _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (values)); }
    static void storePart (float* out, Floats v) noexcept { _mm256_storeu_ps (out, v); }
    static void storePart (int32_t* out, Ints v) noexcept { _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out), v); }
    static Mask asFloats (IntMask m) noexcept { return _mm256_castsi256_ps (m); }

    /** Eight rows of eight values, `inStride` floats apart, into eight rows of eight (the
        columns), `outStride` floats apart. */
    static void transposeEight (const float* in, int inStride, float* out, int outStride) noexcept
    {
        EightByEight<xsimd::fma3<xsimd::avx2>>::transpose (in, inStride, out, outStride);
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

    // The finish, the tone coefficients and the block run's controls.
    using Ints = xsimd::batch<int32_t, xsimd::avx512bw>;
    using IntMask = xsimd::batch_bool<int32_t, xsimd::avx512bw>;
    using Doubles = xsimd::batch<double, xsimd::avx512bw>;

    static Doubles fma (Doubles a, Doubles b, Doubles c) noexcept { return _mm512_fmadd_pd (a, b, c); }

    /** Lanes moved `samples` samples (two lanes each) later; the first lanes take `fill`'s,
        which holds one value in every lane. */
    template <int samples>
    static Floats later (Floats v, Floats fill) noexcept
    {
        static_assert (samples == 1 || samples == 2 || samples == 4);
        return _mm512_castsi512_ps (_mm512_alignr_epi32 (_mm512_castps_si512 (v), _mm512_castps_si512 (fill), 16 - 2 * samples));
    }

    static Floats lastFrame (Floats v) noexcept
    {
        return _mm512_permutexvar_ps (_mm512_setr_epi32 (14, 15, 14, 15, 14, 15, 14, 15, 14, 15, 14, 15, 14, 15, 14, 15), v);
    }

    static void storeFirstFrame (float* out, Floats v) noexcept { _mm_storel_pi (reinterpret_cast<__m64*> (out), _mm512_castps512_ps128 (v)); }

    static Floats interleave (const float* left, const float* right) noexcept
    {
        return _mm512_permutex2var_ps (_mm512_castps256_ps512 (_mm256_loadu_ps (left)),
                                       _mm512_setr_epi32 (0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23),
                                       _mm512_castps256_ps512 (_mm256_loadu_ps (right)));
    }

    static void storeLefts (float* out, Floats v) noexcept
    {
        const auto evens = _mm512_permutexvar_ps (_mm512_setr_epi32 (0, 2, 4, 6, 8, 10, 12, 14, 0, 2, 4, 6, 8, 10, 12, 14), v);
        _mm256_storeu_ps (out, _mm512_castps512_ps256 (evens));
    }

    static void storeRights (float* out, Floats v) noexcept
    {
        const auto odds = _mm512_permutexvar_ps (_mm512_setr_epi32 (1, 3, 5, 7, 9, 11, 13, 15, 1, 3, 5, 7, 9, 11, 13, 15), v);
        _mm256_storeu_ps (out, _mm512_castps512_ps256 (odds));
    }

    static Doubles lowHalf (Floats v) noexcept { return _mm512_cvtps_pd (_mm512_castps512_ps256 (v)); }
    static Doubles highHalf (Floats v) noexcept { return _mm512_cvtps_pd (_mm512_extractf32x8_ps (v, 1)); }
    static Floats fromHalves (Doubles low, Doubles high) noexcept
    {
        return _mm512_insertf32x8 (_mm512_castps256_ps512 (_mm512_cvtpd_ps (low)), _mm512_cvtpd_ps (high), 1);
    }

    /** A register's part of a group of eight values: all eight, in the first half of a register, zeros in the rest. */
    static constexpr int partLanes = 8;
    static Floats loadPart (const float* values) noexcept { return _mm512_zextps256_ps512 (_mm256_loadu_ps (values)); }
    static Ints loadPart (const int32_t* values) noexcept
    {
        return _mm512_zextsi256_si512 (_mm256_loadu_si256 (reinterpret_cast<const __m256i*> (values)));
    }
    static void storePart (float* out, Floats v) noexcept { _mm256_storeu_ps (out, _mm512_castps512_ps256 (v)); }
    static void storePart (int32_t* out, Ints v) noexcept
    {
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out), _mm512_castsi512_si256 (v));
    }
    static Mask asFloats (IntMask m) noexcept { return Mask ((__mmask16) m.data); }

    static void transposeEight (const float* in, int inStride, float* out, int outStride) noexcept
    {
        EightByEight<xsimd::avx512bw>::transpose (in, inStride, out, outStride);
    }
};
#endif
}
