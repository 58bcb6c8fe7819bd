/*
 * Steps and aims ramps eight at a time, one group of eight lanes per call, each lane kept as a
 * value, a target, a per-step increment and a countdown of steps left, all at index 8 * group +
 * lane. On x86-64 with GCC or Clang the group moves in AVX2 registers, whose aligned loads and
 * stores need each group's slice of these arrays on a 32-byte boundary; elsewhere each lane goes
 * through setTargetValue, isSmoothing and advance. stepGroup writes count frames of the group's
 * values into rows, stride floats apart, and returns the lanes still counting down; aimGroup
 * returns the lanes moving after it aims.
 */
#include "engine/EchoRampBank.h"

#include <algorithm>
#include <climits>

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
#include <immintrin.h>

__attribute__ ((target ("avx2"))) int EchoRampBank::stepGroup (int group, int count, float* rows, int stride, int& moved) noexcept
{
    auto* counts = reinterpret_cast<__m256i*> (countdown + 8 * group);
    const auto zero = _mm256_setzero_si256();
    const auto step8 = _mm256_load_ps (step + 8 * group), target8 = _mm256_load_ps (target + 8 * group);
    auto count8 = _mm256_load_si256 (counts);
    auto value8 = _mm256_load_ps (value + 8 * group);
    const auto moving8 = _mm256_cmpgt_epi32 (count8, zero);
    // moved holds the lanes that were counting down before any step, bit i for lane i.
    moved = _mm256_movemask_ps (_mm256_castsi256_ps (moving8));

    // No ramp of the group lands within the steps: each moving one just steps, the others stay.
    const auto landing = _mm256_and_si256 (moving8, _mm256_cmpgt_epi32 (_mm256_set1_epi32 (count + 1), count8));

    if (_mm256_testz_si256 (landing, landing) != 0)
    {
        // A ramp standing still takes a step of +0, which changes no value but a -0: where
        // none stands at -0 the steps need no blend.
        const auto moves = _mm256_castsi256_ps (moving8);
        const auto negativeZero = _mm256_castps_si256 (_mm256_andnot_ps (moves, _mm256_cmp_ps (value8, _mm256_setzero_ps(), _CMP_EQ_OQ)));
        const auto signs = _mm256_and_si256 (negativeZero, _mm256_castps_si256 (value8));

        if (_mm256_testz_si256 (signs, _mm256_set1_epi32 (INT_MIN)) != 0)
        {
            // Moving lanes take their step and still lanes take +0.
            const auto stepping = _mm256_and_ps (step8, moves);

            #pragma GCC unroll 8
            for (int k = 0; k < count; ++k)
            {
                value8 = _mm256_add_ps (value8, stepping);
                _mm256_storeu_ps (rows + k * stride, value8);
            }
        }
        else
        {
            for (int k = 0; k < count; ++k)
            {
                value8 = _mm256_blendv_ps (value8, _mm256_add_ps (value8, step8), moves);
                _mm256_storeu_ps (rows + k * stride, value8);
            }
        }

        // Only moving lanes lose count steps: 10 left with 4 steps leaves 6, while still lanes
        // stay at 0.
        _mm256_store_si256 (counts, _mm256_add_epi32 (count8, _mm256_and_si256 (moving8, _mm256_set1_epi32 (-count))));
        _mm256_store_ps (value + 8 * group, value8);
        return moved;
    }

    // Some lane lands here, so each step is taken singly: a lane whose countdown reaches 0 on this
    // step gets its target exactly, not value plus step. For example, a countdown of 1 gives next
    // 0, so that lane ends on its target.
    for (int k = 0; k < count; ++k)
    {
        const auto moving = _mm256_cmpgt_epi32 (count8, zero);
        const auto next = _mm256_add_epi32 (count8, moving);   // moving lanes are -1
        const auto going = _mm256_castsi256_ps (_mm256_and_si256 (moving, _mm256_cmpgt_epi32 (next, zero)));
        const auto ending = _mm256_andnot_ps (going, _mm256_castsi256_ps (moving));
        value8 = _mm256_or_ps (_mm256_or_ps (_mm256_and_ps (going, _mm256_add_ps (value8, step8)), _mm256_and_ps (ending, target8)),
                               _mm256_andnot_ps (_mm256_castsi256_ps (moving), value8));
        count8 = next;
        _mm256_storeu_ps (rows + k * stride, value8);
    }

    _mm256_store_si256 (counts, count8);
    _mm256_store_ps (value + 8 * group, value8);
    // The returned mask covers only lanes whose countdown is still above 0 after every step,
    // unlike moved.
    return _mm256_movemask_ps (_mm256_castsi256_ps (_mm256_cmpgt_epi32 (count8, zero)));
}
__attribute__ ((target ("avx2"))) int EchoRampBank::aimGroup (int group, const float* targets) noexcept
{
    // Only ramps aimed somewhere new start counting down, by the same steps as setTargetValue.
    const auto t = _mm256_loadu_ps (targets);
    auto* counts = reinterpret_cast<__m256i*> (countdown + 8 * group);

    // With no positive step count there is nothing to divide by, so each lane goes through
    // setTargetValue alone.
    if (steps <= 0)
    {
        for (int i = 0; i < 8; ++i)
            setTargetValue (8 * group + i, targets[i]);

        return 0;
    }

    // The unordered compare counts a NaN target as changed. Lanes whose target is unchanged keep
    // their step and countdown, so a re-aimed ramp carries on where it was. With steps 4, value 0
    // and a new target 1, the step is 0.25 and the countdown 4.
    const auto changed = _mm256_cmp_ps (t, _mm256_load_ps (target + 8 * group), _CMP_NEQ_UQ);
    const auto newStep = _mm256_div_ps (_mm256_sub_ps (t, _mm256_load_ps (value + 8 * group)), _mm256_set1_ps ((float) steps));
    _mm256_store_ps (target + 8 * group, _mm256_blendv_ps (_mm256_load_ps (target + 8 * group), t, changed));
    _mm256_store_ps (step + 8 * group, _mm256_blendv_ps (_mm256_load_ps (step + 8 * group), newStep, changed));
    const auto count = _mm256_castps_si256 (_mm256_blendv_ps (_mm256_castsi256_ps (_mm256_load_si256 (counts)),
                                                               _mm256_castsi256_ps (_mm256_set1_epi32 (steps)), changed));
    _mm256_store_si256 (counts, count);
    return _mm256_movemask_ps (_mm256_castsi256_ps (_mm256_cmpgt_epi32 (count, _mm256_setzero_si256())));
}
#else
int EchoRampBank::aimGroup (int group, const float* targets) noexcept
{
    int moving = 0;

    for (int i = 0; i < 8; ++i)
    {
        setTargetValue (8 * group + i, targets[i]);
        moving |= isSmoothing (8 * group + i) ? 1 << i : 0;
    }

    return moving;
}

int EchoRampBank::stepGroup (int group, int count, float* rows, int stride, int& moved) noexcept
{
    // This mask holds the group's eight bits of the 64, so group 2 gives bits 16 to 23.
    const auto lanes = (uint64_t) 255 << (8 * group);
    moved = 0;

    for (int i = 0; i < 8; ++i)
        moved |= isSmoothing (8 * group + i) ? 1 << i : 0;

    for (int k = 0; k < count; ++k)
    {
        advance (lanes);
        // Row k gets the eight values after step k.
        std::copy (value + 8 * group, value + 8 * group + 8, rows + k * stride);
    }

    // still is taken after all count steps, so it can be smaller than moved.
    int still = 0;

    for (int i = 0; i < 8; ++i)
        still |= isSmoothing (8 * group + i) ? 1 << i : 0;

    return still;
}
#endif
