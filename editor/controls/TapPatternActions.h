#pragma once

#include <juce_core/juce_core.h>

class QuilletProcessor;

/** What the echo panel's pattern lock and random buttons do to the tap pattern's parameters: the
    one rule for which parameters make up the pattern. The window's own pattern lock delegates
    here and then shows the result. Message thread only; all allocate (parameter names).
*/
struct TapPatternActions
{
    /** Gives every unlocked tap level a random value, 0 half of the time, and, while ping-pong is
        on, every unlocked pan flip a random side. Each write is a host gesture of its own, so hosts
        record it as an edit. */
    static void randomizeTapPattern (QuilletProcessor& processor, juce::Random& random = juce::Random::getSystemRandom());

    /** Locks or unlocks "Echo Tap Count", "Echo Steps", the 64 tap levels and the 64 pan flips in
        the processor's locked parameter names and text. Names of other parameters keep their places. */
    static void setTapPatternLocked (QuilletProcessor& processor, bool lock);

    /** True when the tap count, the steps and every tap level and pan flip are locked. */
    static bool isTapPatternLocked (const QuilletProcessor& processor);
};
