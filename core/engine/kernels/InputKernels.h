#pragma once

// The inputs of a run made finite and bounded, a register at a time: the same values as
// echo::sanitise (EchoFormulas.h) and the peak of each sample, at every width (comparisons, selections, the
// least and the largest round nothing).

#include "engine/EchoBounds.h"
#include "engine/kernels/EchoLanes.h"

#include <limits>

namespace quillet::echo::kernels
{
template <class Arch>
struct InputKernels
{
    using Floats = xsimd::batch<float, Arch>;

    /** echo::sanitise a register at a time: samples that are not finite become 0 (they count
        as silence), finite ones beyond the bound are held at it. */
    static Floats sanitise (Floats v) noexcept
    {
        const auto finite = xsimd::abs (v) <= Floats (std::numeric_limits<float>::max());
        const auto zeroed = xsimd::select (finite, v, Floats (0.0f));
        return xsimd::min (xsimd::max (zeroed, Floats (-inputBound)), Floats (inputBound));
    }

    /** echo::sanitise, written here so that this width's copy is its own. */
    static float sanitiseOne (float s) noexcept
    {
        return ! __builtin_isfinite (s) ? 0.0f : (s < -inputBound ? -inputBound : (inputBound < s ? inputBound : s));
    }

    static bool readInputs (const float* left, const float* right, float* inL, float* inR, float* peaks, int length) noexcept
    {
        constexpr auto n = (int) Floats::size;
        auto silent = Floats (0.0f) != Floats (0.0f);
        int j = 0;

        for (; j + n <= length; j += n)
        {
            const auto l = sanitise (Floats::load_unaligned (left + j));
            const auto r = right != nullptr ? sanitise (Floats::load_unaligned (right + j)) : l;
            const auto peak = xsimd::max (xsimd::abs (l), xsimd::abs (r));
            l.store_unaligned (inL + j);
            r.store_unaligned (inR + j);
            peak.store_unaligned (peaks + j);
            silent = silent || peak == Floats (0.0f);
        }

        auto anySilent = xsimd::any (silent);

        for (; j < length; ++j)
        {
            inL[j] = sanitiseOne (left[j]);
            inR[j] = right != nullptr ? sanitiseOne (right[j]) : inL[j];
            const auto l = __builtin_fabsf (inL[j]), r = __builtin_fabsf (inR[j]);
            peaks[j] = l < r ? r : l;
            anySilent = anySilent || peaks[j] == 0.0f;
        }

        return anySilent;
    }
};
}
