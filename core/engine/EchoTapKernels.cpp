// The tap kernels of the sample-by-sample road: the cached read positions of the taps
// and their pendulum mirrors, and the weighted sum of every sounding tap for one sample.

#include "engine/EchoDelayReads.h"

#if defined (__SSE2__)
namespace
{
    /** clampPosition for four distances, stored as four read positions: the same
        comparison, limit, truncation and difference per lane. */
    inline void storeClampedFour (__m128 distance, __m128 limit, EchoEngine::ReadPosition* out) noexcept
    {
        const auto inside = _mm_cmpge_ps (distance, _mm_set1_ps (1.0f));
        const auto d = _mm_min_ps (distance, limit);
        const auto whole = _mm_cvttps_epi32 (d);
        const auto fraction = _mm_sub_ps (d, _mm_cvtepi32_ps (whole));
        const auto wholes = _mm_or_si128 (_mm_and_si128 (_mm_castps_si128 (inside), whole),
                                          _mm_andnot_si128 (_mm_castps_si128 (inside), _mm_set1_epi32 (1)));
        const auto fractions = _mm_and_ps (inside, fraction);
        auto* target = reinterpret_cast<float*> (out);
        _mm_storeu_ps (target, _mm_unpacklo_ps (_mm_castsi128_ps (wholes), fractions));
        _mm_storeu_ps (target + 4, _mm_unpackhi_ps (_mm_castsi128_ps (wholes), fractions));
    }
}
#endif

void EchoEngine::layoutTaps (TapLayout& target, float timeFrames, float swing, float tapCount, uint64_t needed, bool withMirrors) noexcept
{
    if (timeFrames != target.key[0] || swing != target.key[1] || tapCount != target.key[2])
    {
        target.key[0] = timeFrames;
        target.key[1] = swing;
        target.key[2] = tapCount;
        target.tapsValid = 0;
        target.mirrorsValid = 0;
    }

    const auto pattern = timeFrames * tapCount * 0.25f;

   #if defined (__SSE2__)
    // While the time glides every position moves every sample: four taps at a time, the
    // same arithmetic per tap as tapOffset, tapDelay and clampPosition.
    const auto wanted = needed & ~target.tapsValid;
    const auto wantedMirrors = withMirrors ? needed & ~target.mirrorsValid : uint64_t { 0 };

    if (__builtin_popcountll (wanted | wantedMirrors) > 8)
    {
        const auto limit = _mm_set1_ps ((float) (ringLength - 3));
        const auto frames = _mm_set1_ps (timeFrames), quarter = _mm_set1_ps (0.25f), one = _mm_set1_ps (1.0f);
        const auto halfSwing = _mm_setr_ps (0.0f, swing * 0.5f, 0.0f, swing * 0.5f);
        uint64_t groups = 0;

        for (int g = 0; g < quillet::numTaps / 4; ++g)
        {
            const auto bits = uint64_t { 0xf } << (4 * g);
            const auto index = _mm_setr_ps ((float) (4 * g), (float) (4 * g + 1), (float) (4 * g + 2), (float) (4 * g + 3));

            if ((wanted & bits) != 0)
            {
                const auto offset = _mm_add_ps (_mm_mul_ps (_mm_add_ps (index, halfSwing), quarter), one);
                storeClampedFour (_mm_mul_ps (offset, frames), limit, target.taps + 4 * g);
                groups |= bits;
            }

            if ((wantedMirrors & bits) != 0)
            {
                const auto m = _mm_max_ps (_mm_sub_ps (_mm_set1_ps (tapCount - 1.0f), index), _mm_setzero_ps());
                const auto halves = _mm_cvtepi32_ps (_mm_cvttps_epi32 (_mm_mul_ps (m, _mm_set1_ps (0.5f))));
                const auto k = _mm_sub_ps (m, _mm_mul_ps (_mm_set1_ps (2.0f), halves));
                const auto swingPart = swing != 0.0f
                    ? _mm_mul_ps (_mm_mul_ps (_mm_min_ps (k, _mm_sub_ps (_mm_set1_ps (2.0f), k)), _mm_set1_ps (0.5f)), _mm_set1_ps (swing))
                    : _mm_setzero_ps();
                const auto factor = _mm_add_ps (_mm_mul_ps (_mm_add_ps (m, swingPart), quarter), one);
                storeClampedFour (_mm_add_ps (_mm_mul_ps (factor, frames), _mm_set1_ps (pattern)), limit, target.mirrors + 4 * g);
                target.mirrorsValid |= bits;
            }
        }

        target.tapsValid |= groups;
    }
   #endif

    for (auto missing = needed & ~target.tapsValid; missing != 0; missing &= missing - 1)
    {
        const auto i = __builtin_ctzll (missing);
        target.taps[i] = clampPosition (tapOffset (i, swing) * timeFrames);
    }

    target.tapsValid |= needed;

    if (withMirrors)
    {
        for (auto missing = needed & ~target.mirrorsValid; missing != 0; missing &= missing - 1)
        {
            const auto i = __builtin_ctzll (missing);
            target.mirrors[i] = clampPosition (tapDelay (i, timeFrames, swing, tapCount, pattern));
        }

        target.mirrorsValid |= needed;
    }
}

template <bool crossfade, bool mirror>
inline EchoEngine::Frame EchoEngine::readTap (const ReadContext& at, int tap, const TapContext& context) const noexcept
{
    // The tap's read, blended towards the new echo time during a crossfade, plus its
    // pendulum mirror scaled by the tail.
    auto read = readDelay (at, layout.taps[tap], context.stereo);

    if constexpr (crossfade)
        readDelayCrossfaded (at, crossfadeLayout.taps[tap], context.crossfade, context.stereo, read);

    if constexpr (mirror)
    {
        auto reflected = readDelay (at, layout.mirrors[tap], context.stereo);

        if constexpr (crossfade)
            readDelayCrossfaded (at, crossfadeLayout.mirrors[tap], context.crossfade, context.stereo, reflected);

        read.left = echo::addMirror (read.left, reflected.left, context.tail, context.pendulum);
        read.right = echo::addMirror (read.right, reflected.right, context.tail, context.pendulum);
    }

    return read;
}

template <bool crossfade, bool mirror>
void EchoEngine::sumTaps (const TapContext& context, float& wetL, float& wetR) noexcept
{
    // The sample road reads at the engine's own write position (see ReadContext: never a value).
    const ReadContext at { writePosition, writtenFrames };
    const auto pingPong = context.pingPong;

    if (__builtin_popcountll (soundingTaps) <= 8)
    {
        // A few taps: one pass, nothing to gain from batches.
        auto sumL = wetL, sumR = wetR;

        for (auto bits = soundingTaps; bits != 0; bits &= bits - 1)
        {
            const auto tap = __builtin_ctzll (bits);
            const auto level = levelCache[tap];
            const auto read = readTap<crossfade, mirror> (at, tap, context);
            const auto shown = level * context.levelNorm;

            if (tapMeters[tap] < shown && echo::meterMagnitude (read.left, read.right, context.meterMid) > echo::meterFloor)
                tapMeters[tap] = shown;

            echo::weighTap (read.left, read.right, level, pingPong, panSideRamps.getCurrentValue (tap), sumL, sumR);
        }

        wetL = sumL;
        wetR = sumR;
        return;
    }

    // Three passes so the middle one runs four taps at a time: gather each sounding tap's
    // reads, weigh and place them, then add them up in tap order (the order keeps every
    // result the same as one tap after another).
    alignas (16) float readL[quillet::numTaps], readR[quillet::numTaps], levels[quillet::numTaps], sides[quillet::numTaps];
    alignas (16) float wetLeft[quillet::numTaps], wetRight[quillet::numTaps], magnitudes[quillet::numTaps];
    int taps[quillet::numTaps];
    int count = 0;

    // Every tap is a stream through the delay memory moving one frame per sample; with many
    // taps the hardware prefetchers lose track, so ask for the lines a few samples ahead.
    auto prefetch = [this, at] (ReadPosition position)
    {
        auto r = at.position - position.whole + 16;
        r += r < 0 ? ringLength : (r >= ringLength ? -ringLength : 0);

        if (const auto* page = delay.getSlot (r >> tamsel::DelayHistory<1>::pageShift))
            echo::prefetchForRead (page + 2 * (r & tamsel::DelayHistory<1>::pageMask));
    };

    for (auto bits = soundingTaps; bits != 0; bits &= bits - 1)
    {
        const auto tap = __builtin_ctzll (bits);
        prefetch (layout.taps[tap]);

        if constexpr (mirror)
            prefetch (layout.mirrors[tap]);

        const auto read = readTap<crossfade, mirror> (at, tap, context);

        readL[count] = read.left;
        readR[count] = read.right;
        levels[count] = levelCache[tap];
        sides[count] = panSideRamps.getCurrentValue (tap);
        taps[count] = tap;
        ++count;
    }

    const auto padded = (count + 3) & ~3;

    for (int j = count; j < padded; ++j)
        readL[j] = readR[j] = levels[j] = sides[j] = 0.0f;

    for (int j = 0; j < padded; ++j)
    {
        const auto left = readL[j], right = readR[j];
        const auto mid = (left + right) * 0.5f;
        magnitudes[j] = echo::meterMagnitude (left, right, context.meterMid);
        wetLeft[j] = echo::wetLeft (left, mid, levels[j], pingPong, sides[j]);
        wetRight[j] = echo::wetRight (right, mid, levels[j], pingPong, sides[j]);
    }

    for (int j = 0; j < count; ++j)
    {
        // A meter already at the tap's level cannot rise further this block.
        const auto shown = levels[j] * context.levelNorm;
        auto& meter = tapMeters[taps[j]];

        if (meter < shown && magnitudes[j] > echo::meterFloor)
            meter = shown;
    }

    auto sumL = wetL, sumR = wetR;

    for (int j = 0; j < count; ++j)
    {
        sumL += wetLeft[j];
        sumR += wetRight[j];
    }

    wetL = sumL;
    wetR = sumR;
}

template void EchoEngine::sumTaps<false, false> (const TapContext&, float&, float&) noexcept;
template void EchoEngine::sumTaps<false, true> (const TapContext&, float&, float&) noexcept;
template void EchoEngine::sumTaps<true, false> (const TapContext&, float&, float&) noexcept;
template void EchoEngine::sumTaps<true, true> (const TapContext&, float&, float&) noexcept;
