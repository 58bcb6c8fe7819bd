#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace quillet::clap
{
/** The plug-in's own parameter moves (its window's gestures and value changes, state
    restores) waiting to be told to the host in the next process or flush call.

    A fixed ring: writers on any non-audio thread take a spin lock among themselves;
    the one reader (the audio thread, or the main thread's flush while inactive,
    never both at once) reads without a lock. Nothing allocates after construction.
*/
class ClapOutgoingEvents
{
public:
    enum class Kind : uint8_t { value, gestureBegin, gestureEnd };

    struct Event
    {
        Kind kind = Kind::value;
        int parameterIndex = 0;
        float normalised = 0.0f;
    };

    /** Any thread; the audio thread passes mayWait false and gives up rather than spin.
        False (and the event dropped) when the ring is full or the lock was busy. */
    bool push (const Event& e, bool mayWait = true) noexcept
    {
        if (mayWait)
            writeLock.enter();
        else if (! writeLock.tryEnter())
            return false;

        int start1, size1, start2, size2;
        fifo.prepareToWrite (1, start1, size1, start2, size2);
        const auto stored = size1 + size2 == 1;

        if (stored)
        {
            ring[(size_t) (size1 == 1 ? start1 : start2)] = e;
            fifo.finishedWrite (1);
        }
        else
        {
            overflowed.store (true);
        }

        writeLock.exit();
        return stored;
    }

    /** Reader thread only. Calls fn (event) for each waiting event, oldest first, while fn returns true. */
    template <typename Fn>
    void drain (Fn&& fn) noexcept
    {
        for (;;)
        {
            if (fifo.getNumReady() == 0)
                return;

            int start1, size1, start2, size2;
            fifo.prepareToRead (1, start1, size1, start2, size2);
            const auto& e = ring[(size_t) (size1 == 1 ? start1 : start2)];
            const auto delivered = fn (e);

            if (! delivered)
                return;   // the host's list is full: keep the rest for the next call

            fifo.finishedRead (1);
        }
    }

    /** True once since the last call when an event was dropped. Any thread. */
    bool takeOverflow() noexcept { return overflowed.exchange (false); }

    bool isEmpty() const noexcept { return fifo.getNumReady() == 0; }

private:
    static constexpr int capacity = 4096;

    juce::AbstractFifo fifo { capacity };
    std::array<Event, capacity> ring {};
    juce::SpinLock writeLock;
    std::atomic<bool> overflowed { false };
};
} // namespace quillet::clap
