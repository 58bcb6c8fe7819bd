#pragma once

#include "engine/EngineParameters.h"

#include <juce_core/juce_core.h>

namespace vornel { class VornelParameterFloat; }

/** How the LFOs move a snapshot of the echo controls, split in two: what stays the same
    through a block (the snapshot, each LFO's destination and amount, and so every control
    that no LFO is aimed at), worked out once by prepare, and what each sub-block's LFO
    outputs and values set, written by apply.

    apply gives exactly the snapshot that modulating the whole snapshot afresh gives, with
    the same arithmetic in the same order, but touches only the modulated controls and the
    taps a scan window can reach. Any thread; no allocation.
*/
class ModulationPlan
{
public:
    static constexpr int numLfos = 3;

    /** The parameters that the echo time and tail offsets start from, read once. */
    struct Sources
    {
        const vornel::VornelParameterFloat* time = nullptr;
        const vornel::VornelParameterFloat* tail = nullptr;
        float timeNormalised = 0.0f, tailNormalised = 0.0f;
        bool timeSynced = false;
        double tempo = 120.0;
    };

    /** Everything that does not depend on the LFOs' outputs and values: per LFO its amount
        (-1..1) and destination index. */
    void prepare (const quillet::EngineParameters& snapshot, int maxTaps, const float* amounts,
                  const int* destinations, const Sources& sources) noexcept;

    /** The snapshot moved by the LFOs' amount-scaled outputs and their values (-1..1). */
    void apply (quillet::EngineParameters& result, const float* outputs, const float* values) const noexcept;

    /** Whether the LFOs can move a tap level or the tap count: without, every sub-block of the
        block has the levels and the count of the block's snapshot. */
    bool movesLevels() const noexcept { return levelsMove; }

    /** A tap count moved by an End Point offset (-1..1) of the range up to `maximum`: 1..maximum. */
    static int modulateTapCount (int count, int maximum, float modulation);

private:
    void applyTapsScan (quillet::EngineParameters& result, const float* sums, const float* values) const noexcept;

    quillet::EngineParameters base, unmoved;   // as given, and as outputs of 0 leave it
    Sources sources;
    float amounts[numLfos] {};
    int destinations[numLfos] {};
    int group[numLfos] {};        // the first LFO with the same destination; -1 for none
    int maxTaps = 1;
    bool tapsScan = false;
    bool levelsMove = false;
    float scanPositions[quillet::numTaps] {};   // under a scan, each tap's place along the pattern of the unmodulated tap count
    int scanPositionsCount = 0;
};
