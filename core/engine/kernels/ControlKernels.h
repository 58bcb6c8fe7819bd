#pragma once

// The block run's controls, eight taps to a group: the level ramps aimed at a snapshot's levels,
// a window of eight samples' rows stepped or held, the sounding sets of a row and the varying
// taps' rows taken from the window; and the controls of one value, stepped through a piece of a
// window one after another. Comparisons, selections and the ramps' own steps: every width gives
// the same bits as the sample-by-sample road. A register holds a group (RampKernels.h), or half
// of one at SSE2.

#include "engine/EchoBounds.h"
#include "engine/kernels/BlockRunData.h"
#include "engine/kernels/ControlRows.h"
#include "engine/kernels/RampKernels.h"

namespace quillet::echo::kernels
{
template <class Arch>
struct ControlKernels
{
    using Floats = xsimd::batch<float, Arch>;
    using Ints = xsimd::batch<int32_t, Arch>;
    using L = Lanes<Arch>;
    using Ramps = RampKernels<Arch>;
    static constexpr int groups = quillet::numTaps / 8;
    static constexpr int parts = 8 / L::partLanes;   // registers to a group
    static constexpr auto partBits = Ramps::partBits;

    /** The level ramps aimed at `levels`, each clamped to 0..1 (a level that is not finite
        counts as 0), and 0 from `count` up. A group whose inputs are `applied`'s bit for bit
        already points where they aim it (applied: null when the count differs). Returns the
        ramps counting down among the groups aimed. */
    static uint64_t aimLevels (RampLanes& ramps, const float* levels, const float* applied, int count) noexcept
    {
        alignas (64) int32_t lanes[Ints::size];

        for (int i = 0; i < (int) Ints::size; ++i)
            lanes[i] = i;

        const auto index = Ints::load_aligned (lanes);
        const Ints exponent (0x7f800000);
        uint64_t moving = 0;

        for (int g = 0; g < groups; ++g)
        {
            Floats level[parts];
            auto same = applied != nullptr;

            for (int p = 0; p < parts; ++p)
            {
                const auto at = 8 * g + p * L::partLanes;
                level[p] = L::loadPart (levels + at);
                same = same && (L::bits (xsimd::bitwise_cast<Ints> (level[p]) == xsimd::bitwise_cast<Ints> (L::loadPart (applied + at))) & partBits) == partBits;
            }

            if (same)
                continue;

            for (int p = 0; p < parts; ++p)
            {
                const auto at = 8 * g + p * L::partLanes;
                const auto bits = xsimd::bitwise_cast<Ints> (level[p]);
                const auto finite = L::asFloats (exponent > (bits & exponent));
                const auto below = L::asFloats (Ints (count - at) > index);
                // As jlimit orders its tests, so that a level of -0 stays -0.
                auto clamped = xsimd::select (finite, level[p], Floats (0.0f));
                clamped = xsimd::select (clamped < Floats (0.0f), Floats (0.0f), clamped);
                clamped = xsimd::select (Floats (1.0f) < clamped, Floats (1.0f), clamped);
                moving |= (uint64_t) (unsigned) Ramps::aim (ramps, at, xsimd::select (below, clamped, Floats (0.0f))) << at;
            }
        }

        return moving;
    }

    /** The taps whose value among numTaps `values` is 0. */
    static uint64_t zeroLanes (const float* values) noexcept
    {
        uint64_t bits = 0;

        for (int i = 0; i < quillet::numTaps; i += (int) Floats::size)
            bits |= (uint64_t) (unsigned) L::bits (Floats::load_unaligned (values + i) == Floats (0.0f)) << i;

        return bits;
    }

    /** Eight values into `count` rows, `stride` floats apart. */
    static void repeatRow (const float* values, float* rows, int count, int stride) noexcept
    {
        Floats v[parts];

        for (int p = 0; p < parts; ++p)
            v[p] = L::loadPart (values + p * L::partLanes);

        for (int k = 0; k < count; ++k)
            for (int p = 0; p < parts; ++p)
                L::storePart (rows + k * stride + p * L::partLanes, v[p]);
    }

    /** Eight values copied. */
    static void copyGroup (const float* values, float* out) noexcept
    {
        for (int p = 0; p < parts; ++p)
            L::storePart (out + p * L::partLanes, L::loadPart (values + p * L::partLanes));
    }

    /** A window's rows (a sample to a row of numTaps, from `rows`) of `count` samples from row
        `first`: the groups of eight taps in `stepping` step their ramps into them, the other
        groups the window holds (windowGroups) repeat their held values. A group the window
        takes up now gets its held values on the rows before `first`; a stepped group's last
        values become its held ones. Returns the stepped ramps still counting down; `moved`
        gains those that were. */
    static uint64_t stepRows (RampLanes& ramps, int stepping, float* held, float* rows, int first, int count, int& windowGroups,
                              uint64_t& moved) noexcept
    {
        constexpr auto stride = quillet::numTaps;
        uint64_t still = 0;

        for (auto left = stepping; left != 0; left &= left - 1)
        {
            const auto g = __builtin_ctz ((unsigned) left);

            if ((windowGroups & (1 << g)) == 0)
                repeatRow (held + 8 * g, rows + 8 * g, first, stride);

            int m;
            still |= (uint64_t) (unsigned) Ramps::stepGroup (ramps, g, count, rows + first * stride + 8 * g, stride, m) << (8 * g);
            moved |= (uint64_t) (unsigned) m << (8 * g);
            copyGroup (ramps.value + 8 * g, held + 8 * g);
        }

        for (auto standing = windowGroups & ~stepping; standing != 0; standing &= standing - 1)
        {
            const auto g = __builtin_ctz ((unsigned) standing);
            repeatRow (held + 8 * g, rows + first * stride + 8 * g, count, stride);
        }

        windowGroups |= stepping;
        return still;
    }

    /** In a row of levels, for the groups of eight taps in `groupBits`: the taps above the
        silent level into `sounding`, those whose level is not 0 into `nonZero`. */
    static void tapSets (const float* row, int groupBits, uint64_t& sounding, uint64_t& nonZero) noexcept
    {
        for (auto left = groupBits; left != 0; left &= left - 1)
        {
            const auto g = __builtin_ctz ((unsigned) left);
            uint64_t loud = 0, someLevel = 0;

            for (int p = 0; p < parts; ++p)
            {
                const auto at = 8 * g + p * L::partLanes;
                const auto v = L::loadPart (row + at);
                loud |= (uint64_t) (unsigned) (L::bits (v > Floats (silentLevel)) & partBits) << at;
                someLevel |= (uint64_t) (unsigned) (L::bits (! (v == Floats (0.0f))) & partBits) << at;
            }

            const auto lanes = ~((uint64_t) 255 << (8 * g));
            sounding = (sounding & lanes) | loud;
            nonZero = (nonZero & lanes) | someLevel;
        }
    }

    /** `count` copies of a value (a float or a tap count): a whole window of eight in one store. */
    template <typename Value>
    static void fill (Value* out, Value value, int count) noexcept
    {
        if (count == 8)
        {
            for (int p = 0; p < parts; ++p)
                L::storePart (out + p * L::partLanes, xsimd::batch<Value, Arch> (value));

            return;
        }

        for (int k = 0; k < count; ++k)
            out[k] = value;
    }

    /** `count` values of a ramp, a step each (as EchoEngine::Ramp::getNextValue), from `out` on;
        one standing still gives its value. */
    static void stepRamp (RampState& ramp, float* out, int count) noexcept
    {
        if (ramp.countdown <= 0)
        {
            fill (out, ramp.value, count);
            return;
        }

        // A copy in locals: the stores into the row could otherwise alias the ramp's fields.
        auto value = ramp.value;
        auto countdown = ramp.countdown;
        const auto target = ramp.target, step = ramp.step;

        // A ramp that ends lands on its target and stays there.
        for (int k = 0; k < count; ++k)
        {
            if (countdown > 0)
                value = --countdown > 0 ? value + step : target;

            out[k] = value;
        }

        ramp.value = value;
        ramp.countdown = countdown;
    }

    /** The controls of one value of `count` samples from `from` into the run's rows: the glide
        (when it alone moves the time), the ramps, the flags of what stood still and the
        silence bound's counts. */
    static void stepScalars (ScalarControls& c, BlockRunData& run, int from, int count) noexcept
    {
        if (c.glides)
        {
            // The time in a register the while. Each step rounds as stepTime's does: above 2^19
            // frames a read position is a float step (1/16 frame) from the next, so a time
            // that differs in its last bit moves every read.
            const auto target = c.target, rate = c.rate, limit = c.limit, coefficient = c.coefficient;
            auto current = c.time;

            for (int k = from; k < from + count; ++k)
            {
                const auto gap = target - current;

                if (__builtin_fabs (gap) * rate <= 0.0001)
                {
                    current = target;
                }
                else
                {
                    // As jlimit orders its tests.
                    const auto move = gap * coefficient;
                    current += move < -limit ? -limit : (limit < move ? limit : move);
                }

                const auto frames = (float) (rate * current);
                run.timeFrames[k] = 1.0f < frames ? frames : 1.0f;
            }

            c.time = current;
            fill (run.crossfade + from, 0.0f, count);
            fill (run.newFrames + from, 0.0f, count);
        }

        // The tap count's ramp: whether it still moves after each step decides the silence bound.
        const auto countStepsLeft = c.tapCount->countdown;
        run.stillCount &= countStepsLeft == 0;
        run.stillSwing &= c.swing->countdown <= 0;
        run.stillPingPong &= c.pingPong->countdown <= 0;
        run.stillTail &= c.tail->countdown <= 0;
        run.stillPendulum &= c.pendulum->countdown <= 0;
        stepRamp (*c.tapCount, run.tapCount + from, count);
        stepRamp (*c.tone, run.toneCoefficient + from, count);   // the tone until the run's coefficients are worked out
        stepRamp (*c.mix, run.mix + from, count);
        stepRamp (*c.tail, run.tail + from, count);
        stepRamp (*c.swing, run.swing + from, count);
        stepRamp (*c.ducking, run.ducking + from, count);
        stepRamp (*c.pingPong, run.pingPong + from, count);
        stepRamp (*c.pendulum, run.pendulum + from, count);
        stepRamp (*c.onOff, run.onOff + from, count);
        stepRamp (*c.hold, run.hold + from, count);

        run.crossfading |= c.crossfades;

        if (countStepsLeft == 0 && ! c.crossfades && run.stillTail && run.stillPendulum)
        {
            // The usual piece: the tap count and the tail stand still and no crossfade runs.
            run.mirrored = run.mirrored || (run.pendulum[from] > 0.0f && run.tail[from] > 0.0f);
            fill (run.boundCount + from, c.taps, count);
            return;
        }

        for (int k = from; k < from + count; ++k)
        {
            const auto countMoves = countStepsLeft - (k - from + 1) > 0;
            run.mirrored = run.mirrored || (run.pendulum[k] > 0.0f && run.tail[k] > 0.0f);
            run.boundCount[k] = run.crossfade[k] == 0.0f && ! countMoves ? c.taps : 0;
        }
    }

    /** The rows (rowLength floats apart) of the taps among `taps` in group `g` for a window of
        `count` samples from sample `window`: from the window's rows, turned eight samples at a
        time, while it holds the group; else their held values. */
    static void keepRows (float* rows, int rowLength, const float* windowRows, const float* held, bool inWindow, uint64_t taps, int g,
                          int window, int count) noexcept
    {
        if (inWindow)
        {
            L::transposeEight (windowRows + 8 * g, quillet::numTaps, rows + 8 * g * rowLength + window, rowLength);
            return;
        }

        for (auto left = taps; left != 0; left &= left - 1)
        {
            const auto i = 8 * g + __builtin_ctzll (left);
            fill (rows + i * rowLength + window, held[i], count);
        }
    }

    /** The levels' and sides' rows of the `varying` taps for a window of `count` samples from
        sample `window`; levelGroups and sideGroups: the groups of eight whose rows the window holds. */
    static void keepWindow (const ControlRows& c, uint64_t varying, int levelGroups, int sideGroups, int window, int count) noexcept
    {
        for (int g = 0; g < groups; ++g)
        {
            const auto taps = (varying >> (8 * g)) & 255;

            if (taps == 0)
                continue;

            keepRows (c.levels, c.rowLength, c.windowLevels, c.heldLevels, ((levelGroups >> g) & 1) != 0, taps, g, window, count);
            keepRows (c.sides, c.rowLength, c.windowSides, c.heldSides, ((sideGroups >> g) & 1) != 0, taps, g, window, count);
        }
    }
};
}
