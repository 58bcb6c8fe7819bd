#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace tamsel
{
/** Paged stereo delay memory.

    A ring of page slots, each pointing at a heap page of 16384 stereo frames. The page
    table is sized for the longest delay the engine can ever read, but only the pages the
    current settings need are made: at preparation on the preparing thread, later on one
    background thread that every instance in the module shares. The audio thread never
    allocates during real-time playback; pages made in the background become usable when
    the processor publishes them at the start of a block. Offline rendering makes missing
    pages on the rendering thread itself, so none is missing.
*/
template <int Version>
class DelayHistory : public juce::TimeSliceClient
{
public:
    static constexpr int pageShift = 14;
    static constexpr int pageFrames = 1 << pageShift;
    static constexpr int pageMask = pageFrames - 1;
    static constexpr int pageBytes = pageFrames * 2 * (int) sizeof (float);
    static constexpr int maximumSlotCount = 131069 + 1;

    /** The module-wide page-allocation thread, alive while any instance is prepared. */
    struct Pool
    {
        Pool();
        ~Pool();

        /** Returns the live pool or starts a new one. Any thread; allocates when it creates one. */
        static std::shared_ptr<Pool> getOrCreate();

        /** The live pool, or null when no prepared instance holds one. Any thread. */
        static std::shared_ptr<Pool> find();

        juce::TimeSliceThread thread { "Quillet delay allocation" };
    };

    DelayHistory() = default;
    ~DelayHistory() override;

    /** Preparing thread: sizes the page table for `maximum` frames and makes the pages
        `needed` frames call for at once. Allocates. */
    void prepare (double needed, double maximum);

    /** Preparing thread: stops background work for this instance and frees every page. */
    void release();

    /** Audio thread, once per block: asks for `needed` readable frames. Real time
        (`synchronous` false) only raises the background target; offline rendering makes
        the missing pages now, on the calling thread. */
    void requestCapacity (double needed, bool synchronous);

    /** Whether a request for `needed` frames would make no page, offline included: the ready
        pages hold it. Any thread that may call requestCapacity. */
    bool holds (double needed) const noexcept { return readyPages < 0 || targetFor (needed) <= readyPages; }

    /** Makes up to `count` pages towards the target, under this instance's lock.
        True when it made exactly `count` pages and the target is still ahead. */
    bool allocatePages (int count);

    /** Allocation thread. */
    int useTimeSlice() override;

    /** Audio thread, start of every block: pages made in the background become usable. */
    void publishReadyPages() noexcept { readyPages = allocatedPages.load (std::memory_order_acquire); }

    /** Frames the engine may read back: every ready page but the one being written. */
    int getUsableFrames() const noexcept { return juce::jmax (readyPages - 1, 0) * pageFrames; }

    int getRingLength() const noexcept { return (int) pageMap.size() * pageFrames; }

    /** Audio thread: gives a ring slot its page when the write position reaches it. */
    void mapPage (int slot) noexcept
    {
        if (mappedPages < readyPages)
        {
            pageMap[(size_t) slot] = pages[(size_t) mappedPages++];
        }
        else
        {
            pageMap[(size_t) slot] = pageMap[(size_t) reuseSlot];

            if (++reuseSlot == (int) pageMap.size())
                reuseSlot = 0;
        }
    }

    /** Audio thread: a clear starts mapping afresh; nothing is copied or cleared. */
    void restartMapping() noexcept
    {
        mappedPages = 0;
        reuseSlot = 0;
    }

    /** Every ring slot's page, for readers that find frames themselves (the engine's kernels). */
    const float* const* getSlots() const noexcept { return pageMap.data(); }

    /** The interleaved frames of a ring slot (left, right, left, ...). */
    float* getSlot (int slot) const noexcept { return pageMap[(size_t) slot]; }

    /** Frame at a ring position: two floats, left then right. */
    const float* getFrame (int position) const noexcept
    {
        return pageMap[(size_t) (position >> pageShift)] + 2 * (position & pageMask);
    }

    float* getWritableFrame (int position) const noexcept
    {
        return pageMap[(size_t) (position >> pageShift)] + 2 * (position & pageMask);
    }

    // Introspection for the owner's diagnostics and tests; any thread, approximate while running.
    int getSlotCount() const noexcept { return slotCount; }
    int getTargetPages() const noexcept { return targetPages.load (std::memory_order_relaxed); }
    int getAllocatedPages() const noexcept { return allocatedPages.load (std::memory_order_acquire); }
    int getReadyPages() const noexcept { return readyPages; }
    int getMappedPages() const noexcept { return mappedPages; }
    int getReuseSlot() const noexcept { return reuseSlot; }
    bool isPrepared() const noexcept { return pool.has_value(); }

private:
    /** The pages a request for `needed` readable frames aims at. */
    int targetFor (double needed) const noexcept;

    std::optional<std::shared_ptr<Pool>> pool;
    juce::CriticalSection lock;
    std::vector<float*> pages;
    std::vector<float*> pageMap;
    int slotCount = 0;
    std::atomic<int> targetPages { 0 };
    std::atomic<int> allocatedPages { -1 };
    int lastTarget = 0;
    int readyPages = -1;
    int mappedPages = 0;
    int reuseSlot = 0;

    JUCE_DECLARE_NON_COPYABLE (DelayHistory)
};

extern template class DelayHistory<1>;
} // namespace tamsel
