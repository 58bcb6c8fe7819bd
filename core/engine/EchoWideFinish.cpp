#include "engine/EchoWideFinish.h"

#include "engine/EchoFormulas.h"
#include "engine/EchoWideLanes.h"

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
 #include <immintrin.h>
 #define QUILLET_WIDE_FINISH __attribute__ ((target ("avx2,fma")))

namespace quillet::echo::wide
{
namespace
{
    inline float at (const float* values, float constant, int j) noexcept
    {
        return values != nullptr ? values[j] : constant;
    }

    /** Four samples' values, each twice (left and right of a sample), from an array or a constant. */
    QUILLET_WIDE_FINISH inline __m256 fourEachTwice (const float* values, float constant, int j) noexcept
    {
        return values != nullptr ? eachTwice (_mm_loadu_ps (values + j)) : _mm256_set1_ps (constant);
    }

    /** Lanes moved `samples` samples later (two lanes each); the first lanes take `fill`. */
    template <int samples>
    QUILLET_WIDE_FINISH inline __m256 later (__m256 v, __m256 fill) noexcept
    {
        static_assert (samples == 1 || samples == 2);

        if constexpr (samples == 1)
            return _mm256_blend_ps (_mm256_permutevar8x32_ps (v, _mm256_setr_epi32 (0, 1, 0, 1, 2, 3, 4, 5)), fill, 0x03);
        else
            return _mm256_blend_ps (_mm256_permutevar8x32_ps (v, _mm256_setr_epi32 (0, 1, 2, 3, 0, 1, 2, 3)), fill, 0x0f);
    }

    /** One sample of the run, written out step by step. */
    QUILLET_WIDE_FINISH void finishSample (FinishRun& r, int j, float envelope) noexcept
    {
        const auto c = at (r.toneCoefficients, r.toneCoefficient, j), norm = at (r.levelNorms, r.levelNorm, j);
        echo::toneStep (r.toneL, r.wet[2 * j], norm, c);
        echo::toneStep (r.toneR, r.wet[2 * j + 1], norm, c);

        const auto d = at (r.duckings, r.ducking, j);
        const auto gains = echo::mixGains (at (r.mixes, r.mix, j));
        const auto wetGain = gains.wet * (d != 0.0f ? echo::duckingGain (envelope, d) : 1.0f);
        const auto onOff = at (r.onOffs, r.onOff, j), hold = at (r.holds, r.hold, j);
        r.outL[j] = echo::outputSample (r.inL[j], onOff, gains.dry, wetGain, r.toneL, hold, r.heldL, r.lastL);

        if (r.outR != nullptr)
            r.outR[j] = echo::outputSample (r.inR[j], onOff, gains.dry, wetGain, r.toneR, hold, r.heldR, r.lastR);
    }
}

QUILLET_WIDE_FINISH void finishRun (FinishRun& r) noexcept
{
    // The ducking follower first: its step depends on its own value, so this chain sets the
    // pace. Both outcomes of the comparison are worked out while it is made.
    alignas (32) float envelopes[2 * FinishRun::capacity];
    {
        // Each step moves by its own rounded difference, as a sample at a time does: a factor
        // such as 1 - release, rounded once, would bend the slow release over thousands of steps.
        const auto attack = _mm_set_ss (r.duckAttack), release = _mm_set_ss (r.duckRelease);
        auto e = _mm_set_ss (r.envelope);

        for (int j = 0; j < r.length; ++j)
        {
            const auto peak = _mm_load_ss (r.peaks + j);
            const auto towards = _mm_sub_ss (peak, e);
            const auto coefficient = _mm_blendv_ps (release, attack, _mm_cmpgt_ss (peak, e));
            e = _mm_fmadd_ss (towards, coefficient, e);
            _mm_storel_pi (reinterpret_cast<__m64*> (envelopes + 2 * j), _mm_unpacklo_ps (e, e));
        }

        r.envelope = _mm_cvtss_f32 (e);
    }

    const auto one = _mm256_set1_ps (1.0f), zero = _mm256_setzero_ps();
    const auto heldPair = _mm256_setr_ps (r.heldL, r.heldR, r.heldL, r.heldR, r.heldL, r.heldR, r.heldL, r.heldR);
    // The low-pass of four samples at once: s_k = a_k s_(k-1) + u_k, with a = 1 - c and
    // u = c * wet * norm, unrolled as a scan over the four.
    auto state = _mm256_setr_ps (0, 0, 0, 0, 0, 0, r.toneL, r.toneR);
    int j = 0;

    for (; j + 4 <= r.length; j += 4)
    {
        const auto c = fourEachTwice (r.toneCoefficients, r.toneCoefficient, j);
        const auto norm = fourEachTwice (r.levelNorms, r.levelNorm, j);
        auto a = _mm256_sub_ps (one, c);
        auto v = _mm256_mul_ps (_mm256_mul_ps (_mm256_loadu_ps (r.wet + 2 * j), norm), c);

        v = _mm256_fmadd_ps (a, later<1> (v, zero), v);
        a = _mm256_mul_ps (a, later<1> (a, one));
        v = _mm256_fmadd_ps (a, later<2> (v, zero), v);
        a = _mm256_mul_ps (a, later<2> (a, one));
        const auto previous = _mm256_permutevar8x32_ps (state, _mm256_setr_epi32 (6, 7, 6, 7, 6, 7, 6, 7));
        state = _mm256_fmadd_ps (a, previous, v);

        // The mix, with the dry signal at full level while the wet path is off.
        const auto l = _mm_loadu_ps (r.inL + j), rr = _mm_loadu_ps (r.inR + j);
        const auto in = _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_unpacklo_ps (l, rr)), _mm_unpackhi_ps (l, rr), 1);
        const auto m = _mm256_min_ps (_mm256_max_ps (fourEachTwice (r.mixes, r.mix, j), zero), one);
        const auto dry = _mm256_min_ps (_mm256_mul_ps (_mm256_set1_ps (2.0f), _mm256_sub_ps (one, m)), one);
        auto wetGain = _mm256_min_ps (_mm256_mul_ps (_mm256_set1_ps (2.0f), m), one);

        const auto d = fourEachTwice (r.duckings, r.ducking, j);

        if (r.duckings != nullptr || r.ducking != 0.0f)
        {
            const auto e = _mm256_load_ps (envelopes + 2 * j);
            const auto quotient = _mm256_div_ps (one, _mm256_fmadd_ps (_mm256_set1_ps (15.0f), e, one));
            const auto gain = _mm256_fmadd_ps (d, _mm256_sub_ps (quotient, one), one);
            wetGain = _mm256_mul_ps (wetGain, _mm256_blendv_ps (gain, one, _mm256_cmp_ps (d, zero, _CMP_EQ_OQ)));
        }

        const auto onOff = fourEachTwice (r.onOffs, r.onOff, j), hold = fourEachTwice (r.holds, r.hold, j);
        const auto held = _mm256_mul_ps (hold, heldPair);
        const auto added = _mm256_fmadd_ps (_mm256_mul_ps (onOff, wetGain), state, held);
        const auto out = _mm256_add_ps (_mm256_fmadd_ps (onOff, _mm256_mul_ps (_mm256_sub_ps (dry, one), in), in),
                                        _mm256_fmadd_ps (onOff, _mm256_mul_ps (wetGain, state), held));

        const auto low = _mm256_castps256_ps128 (out), high = _mm256_extractf128_ps (out, 1);
        _mm_storeu_ps (r.outL + j, _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0)));

        if (r.outR != nullptr)
            _mm_storeu_ps (r.outR + j, _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1)));

        if (j + 4 >= r.length)
        {
            alignas (32) float last[8];
            _mm256_store_ps (last, added);
            r.lastL = last[6];

            if (r.outR != nullptr)
                r.lastR = last[7];
        }
    }

    alignas (32) float states[8];
    _mm256_store_ps (states, state);
    r.toneL = states[6];
    r.toneR = states[7];

    for (; j < r.length; ++j)
        finishSample (r, j, envelopes[2 * j]);
}
}
#else
namespace quillet::echo::wide
{
void finishRun (FinishRun&) noexcept {}
}
#endif
