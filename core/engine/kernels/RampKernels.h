#pragma once

// The eight ramps of a group stepped and aimed at once, each exactly as EchoRampBank::advance
// and setTargetValue step and aim one (as juce::SmoothedValue does): comparisons, selections
// and the same additions and division in the same order, so every width gives the same bits.
// A group fills a register of eight lanes, or the first half of a wider one.

#include "engine/kernels/EchoLanes.h"
#include "engine/kernels/RampLanes.h"

#include <climits>

namespace quillet::echo::kernels
{
template <class Arch>
struct RampKernels
{
    using Floats = xsimd::batch<float, Arch>;
    using Ints = xsimd::batch<int32_t, Arch>;
    using L = Lanes<Arch>;
    static_assert (Floats::size >= 8, "a group of eight ramps fills one register");

    /** setTargetValue of each ramp of group `group` to its lane of `t` (the first eight).
        Returns the lanes counting down afterwards. */
    static int aim (RampLanes& r, int group, Floats t) noexcept
    {
        // Only ramps aimed somewhere new start counting down, by the same steps as setTargetValue.
        const auto at = 8 * group;
        const auto target = L::loadEight (r.target + at), value = L::loadEight (r.value + at);
        const auto changed = ! (t == target);
        const auto counts = xsimd::bitwise_cast<Floats> (L::loadEight (r.countdown + at));
        L::storeEight (r.target + at, xsimd::select (changed, t, target));

        if (r.steps <= 0)
        {
            // No ramp to run: a new aim is where the ramp stands at once.
            L::storeEight (r.value + at, xsimd::select (changed, t, value));
            const auto stopped = xsimd::bitwise_cast<Ints> (xsimd::select (changed, Floats (0.0f), counts));
            L::storeEight (r.countdown + at, stopped);
            return L::bits (stopped > Ints (0)) & 255;
        }

        const auto newStep = (t - value) / Floats ((float) r.steps);
        L::storeEight (r.step + at, xsimd::select (changed, newStep, L::loadEight (r.step + at)));
        const auto next = xsimd::bitwise_cast<Ints> (xsimd::select (changed, xsimd::bitwise_cast<Floats> (Ints (r.steps)), counts));
        L::storeEight (r.countdown + at, next);
        return L::bits (next > Ints (0)) & 255;
    }

    /** aim, from eight targets in memory. */
    static int aimGroup (RampLanes& r, int group, const float* targets) noexcept
    {
        return aim (r, group, L::loadEight (targets));
    }

    /** `count` steps of the eight ramps of a group (ramps 8 group .. 8 group + 7), each as
        advance steps it: the values after each step into a row of `rows`, `stride` floats
        apart. Returns the lanes still counting down; `moved` gets those that were. */
    static int stepGroup (RampLanes& r, int group, int count, float* rows, int stride, int& moved) noexcept
    {
        const auto at = 8 * group;
        const auto step = L::loadEight (r.step + at), target = L::loadEight (r.target + at);
        auto counts = L::loadEight (r.countdown + at);
        auto value = L::loadEight (r.value + at);
        const auto moving = counts > Ints (0);
        moved = L::bits (moving) & 255;

        // No ramp of the group lands within the steps: each moving one just steps, the others stay.
        if (! xsimd::any (moving && Ints (count + 1) > counts))
        {
            const auto moves = L::asFloats (moving);

            // A ramp standing still takes a step of +0, which changes no value but a -0: where
            // none stands at -0 the steps need no selection.
            if (! xsimd::any (! moving && xsimd::bitwise_cast<Ints> (value) == Ints (INT_MIN)))
            {
                const auto stepping = xsimd::select (moves, step, Floats (0.0f));

                #pragma GCC unroll 8
                for (int k = 0; k < count; ++k)
                {
                    value = value + stepping;
                    L::storeEight (rows + k * stride, value);
                }
            }
            else
            {
                for (int k = 0; k < count; ++k)
                {
                    value = xsimd::select (moves, value + step, value);
                    L::storeEight (rows + k * stride, value);
                }
            }

            L::storeEight (r.countdown + at, xsimd::select (moving, counts - Ints (count), counts));
            L::storeEight (r.value + at, value);
            return moved;
        }

        for (int k = 0; k < count; ++k)
        {
            const auto movingNow = counts > Ints (0);
            const auto next = xsimd::select (movingNow, counts - Ints (1), counts);
            // A ramp still going steps, one that ends lands on its target, the others stay.
            const auto going = L::asFloats (movingNow && next > Ints (0));
            value = xsimd::select (going, value + step, xsimd::select (L::asFloats (movingNow), target, value));
            counts = next;
            L::storeEight (rows + k * stride, value);
        }

        L::storeEight (r.countdown + at, counts);
        L::storeEight (r.value + at, value);
        return L::bits (counts > Ints (0)) & 255;
    }
};
}
