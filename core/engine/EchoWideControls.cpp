// The wide form of the controls (advanceControls<true>, EchoSampleRoad.cpp): the level caches
// refreshed eight taps to a register, and the pan targets aimed from the parity of the
// sounding taps' bits at once. The same values as the sample-by-sample road's.

#include "engine/EchoDelayReads.h"

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
#include <immintrin.h>

#define QUILLET_WIDE_CONTROLS __attribute__ ((target ("avx2")))

QUILLET_WIDE_CONTROLS bool EchoEngine::refreshLevelsWide (uint64_t taps, uint64_t& sounding, uint64_t& nonZero) noexcept
{
    const auto* values = tapLevelRamps.getCurrentValues();
    const auto laneBits = _mm256_setr_epi32 (1, 2, 4, 8, 16, 32, 64, 128);
    int changed = 0;

    for (int g = 0; g < maxTaps / 8; ++g)
    {
        const auto bits = (int) ((taps >> (8 * g)) & 255);

        if (bits == 0)
            continue;

        const auto lanes = (uint64_t) bits << (8 * g);
        const auto chosen = _mm256_castsi256_ps (_mm256_cmpeq_epi32 (_mm256_and_si256 (_mm256_set1_epi32 (bits), laneBits), laneBits));
        const auto v = _mm256_load_ps (values + 8 * g), old = _mm256_load_ps (levelCache + 8 * g);
        changed |= _mm256_movemask_ps (_mm256_and_ps (chosen, _mm256_cmp_ps (v, old, _CMP_NEQ_UQ)));
        _mm256_store_ps (levelCache + 8 * g, _mm256_blendv_ps (old, v, chosen));

        const auto loud = (uint64_t) (unsigned) _mm256_movemask_ps (_mm256_cmp_ps (v, _mm256_set1_ps (echo::silentLevel), _CMP_GT_OQ));
        const auto someLevel = (uint64_t) (unsigned) _mm256_movemask_ps (_mm256_cmp_ps (v, _mm256_setzero_ps(), _CMP_NEQ_UQ));
        sounding = (sounding & ~lanes) | ((loud << (8 * g)) & lanes);
        nonZero = (nonZero & ~lanes) | ((someLevel << (8 * g)) & lanes);
    }

    return changed != 0;
}
#else
bool EchoEngine::refreshLevelsWide (uint64_t taps, uint64_t& sounding, uint64_t& nonZero) noexcept
{
    return refreshLevels (taps, sounding, nonZero);
}
#endif

void EchoEngine::aimPanSides (const quillet::EngineParameters& snapshot, uint64_t bits, int& processed) noexcept
{
    // Bit i of `odd`: an odd number of the set bits lie below tap i (a running XOR of the bits
    // shifted up by one), so the sounding taps alternate left, right, left...
    auto odd = bits << 1;

    for (int shift = 1; shift < 64; shift *= 2)
        odd ^= odd << shift;

    uint64_t flips = 0;

    for (int i = 0; i < maxTaps; ++i)
        flips |= (uint64_t) snapshot.panFlips[i] << i;

    // Only the ramps whose side changes get a new target; one aimed again at its target is left as it is.
    const auto right = flips ^ odd;

    for (auto changed = right ^ panSideRamps.targetsFrom (0.5f); changed != 0; changed &= changed - 1)
    {
        const auto i = __builtin_ctzll (changed);
        panSideRamps.setTargetValue (i, ((right >> i) & 1) != 0 ? 1.0f : 0.0f);

        if (panSideRamps.isSmoothing (i))
            movingPans |= uint64_t { 1 } << i;
    }

    // Every ramp still moving is processed: the moving set is exactly the ramps counting down.
    if (movingPans != 0)
    {
        panRampsMoving = true;
        processed = juce::jmax (processed, 64 - __builtin_clzll (movingPans));
    }
}
