// The pan targets of the block road (EchoBlockControls.cpp),
// aimed from the parity of the sounding taps' bits at once: the targets updatePanTargets
// gives them a tap at a time.

#include "engine/EchoDelayReads.h"

void EchoEngine::aimPanSides (const quillet::EngineParameters& snapshot, uint64_t bits, int& processed) noexcept
{
    // Bit i of `odd`: an odd number of the set bits lie below tap i (a running XOR of the bits
    // shifted up by one), so the sounding taps alternate left, right, left...
    auto odd = bits << 1;

    for (int shift = 1; shift < 64; shift *= 2)
        odd ^= odd << shift;

    uint64_t flips = 0;

    for (int i = 0; i < quillet::numTaps; ++i)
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
