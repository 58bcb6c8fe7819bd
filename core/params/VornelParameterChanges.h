#pragma once

#include <juce_core/juce_core.h>

namespace vornel
{
/** A count that every value change of the parameters given it raises, so the audio thread
    can tell with one load that no value has moved since it last read them all.

    A parameter raises the count after storing its new value (release); a reader that loads
    the count (acquire) and finds it unchanged may keep what it read before. A change under
    way while the count is read shows at the next read. Any thread; lock-free, no allocation.
*/
class VornelParameterChanges
{
public:
    void raise() noexcept { count.fetch_add (1, std::memory_order_release); }
    juce::uint32 get() const noexcept { return count.load (std::memory_order_acquire); }

private:
    std::atomic<juce::uint32> count { 0 };
};
} // namespace vornel
