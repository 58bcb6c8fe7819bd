#pragma once

// The eight ramps of a group stepped and aimed at once, each exactly as EchoRampBank::advance
// and setTargetValue step and aim one (as juce::SmoothedValue does): comparisons, selections
// and the same additions and division in the same order, so every width gives the same bits.
// A group fills a register of eight lanes, the first half of a wider one, or two of four.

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

    /** The lanes of a group one register takes (L::partLanes), as bits. */
    static constexpr int partBits = (1 << L::partLanes) - 1;

    /** setTargetValue of the ramps from `at` to their lanes of `t` (a register's part of a
        group). Returns the lanes counting down afterwards. */
    static int aim (RampLanes& r, int at, Floats t) noexcept
    {
        // Only ramps aimed somewhere new start counting down, by the same steps as setTargetValue.
        const auto target = L::loadPart (r.target + at), value = L::loadPart (r.value + at);
        const auto changed = ! (t == target);
        const auto counts = xsimd::bitwise_cast<Floats> (L::loadPart (r.countdown + at));
        L::storePart (r.target + at, xsimd::select (changed, t, target));

        if (r.steps <= 0)
        {
            // No ramp to run: a new aim is where the ramp stands at once.
            L::storePart (r.value + at, xsimd::select (changed, t, value));
            const auto stopped = xsimd::bitwise_cast<Ints> (xsimd::select (changed, Floats (0.0f), counts));
            L::storePart (r.countdown + at, stopped);
            return L::bits (stopped > Ints (0)) & partBits;
        }

        const auto newStep = (t - value) / Floats ((float) r.steps);
        L::storePart (r.step + at, xsimd::select (changed, newStep, L::loadPart (r.step + at)));
        const auto next = xsimd::bitwise_cast<Ints> (xsimd::select (changed, xsimd::bitwise_cast<Floats> (Ints (r.steps)), counts));
        L::storePart (r.countdown + at, next);
        return L::bits (next > Ints (0)) & partBits;
    }

    /** aim of the eight ramps of group `group`, from eight targets in memory. */
    static int aimGroup (RampLanes& r, int group, const float* targets) noexcept
    {
        int moving = 0;

        for (int h = 0; h < 8; h += L::partLanes)
            moving |= aim (r, 8 * group + h, L::loadPart (targets + h)) << h;

        return moving;
    }

    /** `count` steps of the ramps from `at` (a register's part of a group), as stepGroup. */
    static int stepPart (RampLanes& r, int at, int count, float* rows, int stride, int& moved) noexcept
    {
        const auto step = L::loadPart (r.step + at), target = L::loadPart (r.target + at);
        auto counts = L::loadPart (r.countdown + at);
        auto value = L::loadPart (r.value + at);
        const auto moving = counts > Ints (0);
        moved = L::bits (moving) & partBits;

        // No ramp of the part lands within the steps: each moving one just steps, the others stay.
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
                    L::storePart (rows + k * stride, value);
                }
            }
            else
            {
                for (int k = 0; k < count; ++k)
                {
                    value = xsimd::select (moves, value + step, value);
                    L::storePart (rows + k * stride, value);
                }
            }

            L::storePart (r.countdown + at, xsimd::select (moving, counts - Ints (count), counts));
            L::storePart (r.value + at, value);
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
            L::storePart (rows + k * stride, value);
        }

        L::storePart (r.countdown + at, counts);
        L::storePart (r.value + at, value);
        return L::bits (counts > Ints (0)) & partBits;
    }

    /** `count` steps of the eight ramps of a group (ramps 8 group .. 8 group + 7), each as
        advance steps it: the values after each step into a row of `rows`, `stride` floats
        apart. Returns the lanes still counting down; `moved` gets those that were. */
    static int stepGroup (RampLanes& r, int group, int count, float* rows, int stride, int& moved) noexcept
    {
        int still = 0, movedLanes = 0;

        for (int h = 0; h < 8; h += L::partLanes)
        {
            int m;
            still |= stepPart (r, 8 * group + h, count, rows + h, stride, m) << h;
            movedLanes |= m << h;
        }

        moved = movedLanes;
        return still;
    }
};
}
