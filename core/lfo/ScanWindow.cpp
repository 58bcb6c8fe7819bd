#include "lfo/ScanWindow.h"

#include "lfo/ScanCosines.h"

#include "engine/NumTaps.h"

#include <juce_core/juce_core.h>

#if defined (__SSE2__)
#include <emmintrin.h>
#endif

// Four taps to a register where the processor allows (every x86-64 does), in the same
// operations in the same order as one tap at a time: the same levels, bit for bit.

namespace quillet::scan
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    /** Positive scans raise a tap towards full level, negative ones lower it towards 0. */
    float scannedLevel (float level, float scan) noexcept
    {
        level = juce::jmax (level, 0.0f);

        if (scan < -1.0f)
            return 0.0f;

        if (scan >= 0.0f)
            return level + (juce::jmax (1.0f, level) - level) * juce::jmin (scan, 1.0f);

        return (scan + 1.0f) * level;
    }
}

float levelAt (float level, float scan, float offset) noexcept
{
    return juce::jlimit (0.0f, 1.0f, scannedLevel (level, scan) + offset);
}

void addBumps (const float* positions, int first, int last, float centre, float amount, float* scans) noexcept
{
    const auto count = last - first + 1;

    if (count <= 0)
        return;

    // Every tap's argument, then all the cosines at once; taps outside the window add +0, which
    // leaves a scan (a sum from +0, so never -0) as it is.
    float arguments[quillet::numTaps], cosines[quillet::numTaps];
    bool inside[quillet::numTaps];
    const auto* p = positions + first;
    auto* s = scans + first;
    int j = 0;

   #if defined (__SSE2__)
    const auto magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const auto c = _mm_set1_ps (centre), half = _mm_set1_ps (halfWidth), piFour = _mm_set1_ps (pi);
    alignas (16) float masks[quillet::numTaps];

    for (; j + 4 <= count; j += 4)
    {
        const auto distance = _mm_and_ps (_mm_sub_ps (_mm_loadu_ps (p + j), c), magnitude);
        _mm_store_ps (masks + j, _mm_cmplt_ps (distance, half));
        _mm_storeu_ps (arguments + j, _mm_div_ps (_mm_mul_ps (distance, piFour), half));
    }
   #endif

    for (int k = j; k < count; ++k)
    {
        const auto distance = std::abs (p[k] - centre);
        inside[k] = distance < halfWidth;
        arguments[k] = distance * pi / halfWidth;
    }

    quillet::scanCosines (arguments, cosines, count);
    j = 0;

   #if defined (__SSE2__)
    const auto one = _mm_set1_ps (1.0f), oneHalf = _mm_set1_ps (0.5f), a = _mm_set1_ps (amount);

    for (; j + 4 <= count; j += 4)
    {
        const auto bump = _mm_mul_ps (_mm_mul_ps (_mm_add_ps (_mm_loadu_ps (cosines + j), one), oneHalf), a);
        _mm_storeu_ps (s + j, _mm_add_ps (_mm_loadu_ps (s + j), _mm_and_ps (_mm_load_ps (masks + j), bump)));
    }
   #endif

    for (; j < count; ++j)
        if (inside[j])
            s[j] += ((cosines[j] + 1.0f) * 0.5f) * amount;
}

void scannedLevels (const float* levels, const float* scans, int first, int last, float* out) noexcept
{
    auto j = first;

   #if defined (__SSE2__)
    const auto zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f), minusOne = _mm_set1_ps (-1.0f);

    // The scalar rule's max, min and limits as SSE's, each with its operands in the order that
    // keeps a -0 or a tie where the scalar form keeps it.
    for (; j + 3 <= last; j += 4)
    {
        const auto scan = _mm_loadu_ps (scans + j);
        const auto level = _mm_max_ps (zero, _mm_loadu_ps (levels + j));
        const auto raised = _mm_add_ps (level, _mm_mul_ps (_mm_sub_ps (_mm_max_ps (level, one), level), _mm_min_ps (one, scan)));
        const auto lowered = _mm_mul_ps (_mm_add_ps (scan, one), level);
        const auto up = _mm_cmpge_ps (scan, zero);
        auto result = _mm_or_ps (_mm_and_ps (up, raised), _mm_andnot_ps (up, lowered));
        result = _mm_andnot_ps (_mm_cmplt_ps (scan, minusOne), result);
        result = _mm_min_ps (one, _mm_max_ps (zero, _mm_add_ps (result, zero)));
        _mm_storeu_ps (out + j, result);
    }
   #endif

    for (; j <= last; ++j)
        out[j] = levelAt (levels[j], scans[j], 0.0f);
}
}
