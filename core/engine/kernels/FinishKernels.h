#pragma once

// The end of a run at the fused widths: the tone low-pass, the ducking follower and the mix, a
// register of frames at a time. The low-pass steps a register's samples at once (its recursion
// unrolled as a scan), so it rounds differently from a sample at a time, by a few units in the
// last place; only the ducking follower, whose step depends on its own value, goes one sample
// at a time. SSE2 keeps the road's own finish (no entry in its table).

#include "engine/kernels/EchoLanes.h"
#include "engine/kernels/FinishRun.h"

namespace quillet::echo::kernels
{
template <class Arch>
struct FinishKernels
{
    using Floats = xsimd::batch<float, Arch>;
    using L = Lanes<Arch>;
    static constexpr int frames = L::frames;

    /** A register's samples' values, each twice (left and right of a sample), from an array or a constant. */
    static Floats eachTwice (const float* values, float constant, int j) noexcept
    {
        return values != nullptr ? L::eachTwice (values + j) : Floats (constant);
    }

    /** The low-pass s_k = a_k s_(k-1) + u_k over a register's samples, from `samples` apart on. */
    template <int samples>
    static void scan (Floats& a, Floats& v) noexcept
    {
        if constexpr (samples < frames)
        {
            v = L::fma (a, L::template later<samples> (v, Floats (0.0f)), v);
            a = a * L::template later<samples> (a, Floats (1.0f));
            scan<2 * samples> (a, v);
        }
    }

    /** Tone, ducking and mix of the run's whole registers, into outL and outR; updates the
        states and fills r.envelopes for every sample. Returns the samples done: the road
        finishes the rest a sample at a time. */
    static int finishRun (FinishRun& r) noexcept
    {
        // The ducking follower first: its step depends on its own value, so this chain sets the
        // pace. Both outcomes of the comparison are worked out while it is made. Each step moves
        // by its own rounded difference, as a sample at a time does: a factor such as
        // 1 - release, rounded once, would bend the slow release over thousands of steps.
        {
            // In locals: the stores into the run's envelopes could otherwise alias its fields.
            const Floats attack (r.duckAttack), release (r.duckRelease);
            const auto* peaks = r.peaks;
            auto* envelopes = r.envelopes;
            const auto length = r.length;
            Floats e (r.envelope);

            for (int j = 0; j < length; ++j)
            {
                const Floats peak (peaks[j]);
                e = L::fma (peak - e, xsimd::select (peak > e, attack, release), e);
                L::storeFirstFrame (envelopes + 2 * j, e);
            }

            if (length > 0)
                r.envelope = envelopes[2 * length - 1];
        }

        constexpr auto size = (int) Floats::size;
        const Floats one (1.0f), zero (0.0f);
        alignas (64) float lanes[size];

        for (int i = 0; i < size; i += 2)
        {
            lanes[i] = r.heldL;
            lanes[i + 1] = r.heldR;
        }

        const auto heldPair = Floats::load_aligned (lanes);
        lanes[size - 2] = r.toneL;
        lanes[size - 1] = r.toneR;
        auto state = Floats::load_aligned (lanes);   // only its last frame counts
        int j = 0;

        for (; j + frames <= r.length; j += frames)
        {
            // The low-pass: a = 1 - c and u = c * wet * norm, unrolled as a scan over the register.
            const auto c = eachTwice (r.toneCoefficients, r.toneCoefficient, j);
            const auto norm = eachTwice (r.levelNorms, r.levelNorm, j);
            auto a = one - c;
            auto v = (Floats::load_unaligned (r.wet + 2 * j) * norm) * c;
            scan<1> (a, v);
            state = L::fma (a, L::lastFrame (state), v);

            // The mix, with the dry signal at full level while the wet path is off.
            const auto in = L::interleave (r.inL + j, r.inR + j);
            const auto m = xsimd::min (xsimd::max (eachTwice (r.mixes, r.mix, j), zero), one);
            const auto dry = xsimd::min (Floats (2.0f) * (one - m), one);
            auto wetGain = xsimd::min (Floats (2.0f) * m, one);

            if (r.duckings != nullptr || r.ducking != 0.0f)
            {
                const auto d = eachTwice (r.duckings, r.ducking, j);
                const auto e = Floats::load_aligned (r.envelopes + 2 * j);
                const auto quotient = one / L::fma (Floats (15.0f), e, one);
                const auto gain = L::fma (d, quotient - one, one);
                wetGain = wetGain * xsimd::select (d == zero, one, gain);
            }

            const auto onOff = eachTwice (r.onOffs, r.onOff, j), hold = eachTwice (r.holds, r.hold, j);
            const auto held = hold * heldPair;
            const auto out = L::fma (onOff, (dry - one) * in, in) + L::fma (onOff, wetGain * state, held);
            L::storeLefts (r.outL + j, out);

            if (r.outR != nullptr)
                L::storeRights (r.outR + j, out);

            if (j + frames >= r.length)
            {
                L::fma (onOff * wetGain, state, held).store_aligned (lanes);
                r.lastL = lanes[size - 2];

                if (r.outR != nullptr)
                    r.lastR = lanes[size - 1];
            }
        }

        state.store_aligned (lanes);
        r.toneL = lanes[size - 2];
        r.toneR = lanes[size - 1];
        return j;
    }
};
}
