#pragma once

// The engine's thresholds and bounds, apart from the formulas so that the vector kernels,
// which include nothing of JUCE, share them.

namespace quillet::echo
{
    /** A smoothed level at or below this is silent: the tap costs no reads. */
    constexpr float silentLevel = 1.0e-5f;

    /** The longest run of samples the staged road takes at once, and the shortest worth it. */
    constexpr int maxStagedRun = 256, minStagedRun = 4;

    /** Meters rise only for reads louder than this. */
    constexpr float meterFloor = 0.005f;

    /** The largest magnitude an input sample keeps: 2^24, about 144 dB above full scale, so no
        real signal reaches it and ordinary audio passes bit for bit. Nothing the engine makes of
        a sample grows it by more than a few hundred times (64 normalised taps sum to at most 8
        reads, a four-point read overshoots by 1.25 at most, the mirror adds 0.85, the line fed
        back at 0.85 holds about ten times what entered it; tone, ducking and mix only lower it),
        so at the bound every sum stays near 2^32, far from the float limit near 2^128. Beyond
        it, a source's 3e38 would overflow into infinities and NaNs that sound until a reset. */
    constexpr float inputBound = 16777216.0f;
}
