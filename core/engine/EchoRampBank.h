#pragma once

#include "engine/NumTaps.h"
#include "engine/kernels/RampLanes.h"

#include <cstdint>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

/** Linear ramps side by side, one per tap, all of one length: each steps exactly as a
    juce::SmoothedValue<float, Linear> does, with the same operations in the same order,
    but many of them step at once, four to a register; the kernels' groups (stepRampGroup,
    aimRampGroup) step and aim eight at once through lanes(). Audio thread, apart from reset(). */
class EchoRampBank : private quillet::echo::RampLanes
{
public:
    /** The ramp length in steps; every ramp stops where it is headed. */
    void reset (int numSteps) noexcept
    {
        steps = numSteps;

        for (int i = 0; i < quillet::numTaps; ++i)
            setCurrentAndTargetValue (i, target[i]);
    }

    float getCurrentValue (int i) const noexcept { return value[i]; }
    /** Every ramp's current value, side by side (32-byte aligned). */
    const float* getCurrentValues() const noexcept { return value; }
    bool isSmoothing (int i) const noexcept { return countdown[i] > 0; }

    void setCurrentAndTargetValue (int i, float newValue) noexcept
    {
        target[i] = value[i] = newValue;
        countdown[i] = 0;
    }

    void setTargetValue (int i, float newValue) noexcept
    {
        if (newValue == target[i])
            return;

        if (steps <= 0)
        {
            setCurrentAndTargetValue (i, newValue);
            return;
        }

        target[i] = newValue;
        countdown[i] = steps;
        step[i] = (target[i] - value[i]) / (float) countdown[i];
    }

    /** One step (getNextValue) of every ramp among `ramps` that is counting down. Returns
        the ramps among them still counting down afterwards. */
    uint64_t advance (uint64_t ramps) noexcept
    {
        uint64_t still = 0;

       #if defined (__SSE2__)
        for (int g = 0; g < quillet::numTaps / 4; ++g)
        {
            const auto bits = (int) ((ramps >> (4 * g)) & 15);

            if (bits == 0)
                continue;

            const auto chosen = laneMask (bits);
            auto* counts = reinterpret_cast<__m128i*> (countdown + 4 * g);
            const auto count = _mm_load_si128 (counts);
            const auto moving = _mm_and_si128 (chosen, _mm_cmpgt_epi32 (count, _mm_setzero_si128()));
            const auto next = _mm_add_epi32 (count, moving);   // moving lanes are -1
            const auto going = _mm_castsi128_ps (_mm_and_si128 (moving, _mm_cmpgt_epi32 (next, _mm_setzero_si128())));
            const auto ending = _mm_andnot_ps (going, _mm_castsi128_ps (moving));

            const auto current = _mm_load_ps (value + 4 * g);
            const auto stepped = _mm_add_ps (current, _mm_load_ps (step + 4 * g));
            const auto result = _mm_or_ps (_mm_or_ps (_mm_and_ps (going, stepped), _mm_and_ps (ending, _mm_load_ps (target + 4 * g))),
                                           _mm_andnot_ps (_mm_castsi128_ps (moving), current));
            _mm_store_si128 (counts, next);
            _mm_store_ps (value + 4 * g, result);
            still |= (uint64_t) (unsigned) _mm_movemask_ps (going) << (4 * g);
        }
       #else
        for (auto left = ramps; left != 0; left &= left - 1)
        {
            const auto i = __builtin_ctzll (left);

            if (countdown[i] <= 0)
                continue;

            if (--countdown[i] > 0)
            {
                value[i] += step[i];
                still |= uint64_t { 1 } << i;
            }
            else
            {
                value[i] = target[i];
            }
        }
       #endif

        return still;
    }

    /** The ramps' arrays, for the kernels that step and aim a group of them at once. */
    quillet::echo::RampLanes& lanes() noexcept { return *this; }

    /** The ramps whose target is at least `threshold`. */
    uint64_t targetsFrom (float threshold) const noexcept
    {
        uint64_t bits = 0;

        for (int i = 0; i < quillet::numTaps; ++i)
            bits |= (uint64_t) (target[i] >= threshold) << i;

        return bits;
    }

   #if defined (__SSE2__)
    /** All ones in the lanes whose bit is set among the four bits. */
    static __m128i laneMask (int bits) noexcept
    {
        alignas (16) static constexpr int masks[16][4] {
            { 0, 0, 0, 0 }, { -1, 0, 0, 0 }, { 0, -1, 0, 0 }, { -1, -1, 0, 0 },
            { 0, 0, -1, 0 }, { -1, 0, -1, 0 }, { 0, -1, -1, 0 }, { -1, -1, -1, 0 },
            { 0, 0, 0, -1 }, { -1, 0, 0, -1 }, { 0, -1, 0, -1 }, { -1, -1, 0, -1 },
            { 0, 0, -1, -1 }, { -1, 0, -1, -1 }, { 0, -1, -1, -1 }, { -1, -1, -1, -1 },
        };
        return _mm_load_si128 (reinterpret_cast<const __m128i*> (masks[bits]));
    }
   #endif
};
