/*
 * Makes the delay pages: prepare sizes the slot table and makes the first pages on the calling
 * thread, then joins a module-wide thread whose time slices call allocatePages towards
 * targetPages. allocatedPages, stored with release order, hands pages to publishReadyPages on the
 * audio thread; release unregisters, frees each page and drops the pool.
 */
#include "engine/DelayHistory.h"

#include "platform/Platform.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tamsel
{
namespace
{
    // One pool per loaded module: the cache keeps it only while a prepared instance holds it.
    template <typename PoolType>
    struct PoolCache
    {
        static juce::SpinLock& lock()
        {
            static juce::SpinLock spinLock;
            return spinLock;
        }

        // Weak, so the pool and its thread end once the last prepared instance drops its shared
        // pointer.
        static std::weak_ptr<PoolType>& cache()
        {
            static std::weak_ptr<PoolType> weak;
            return weak;
        }
    };

    void freePage (float*& page) noexcept
    {
        std::free (page);
        page = nullptr;
    }
}

//==============================================================================
template <int Version>
DelayHistory<Version>::Pool::Pool()
{
    thread.startThread (juce::Thread::Priority::low);
}

template <int Version>
DelayHistory<Version>::Pool::~Pool()
{
    thread.stopThread (-1);
}

template <int Version>
std::shared_ptr<typename DelayHistory<Version>::Pool> DelayHistory<Version>::Pool::getOrCreate()
{
    using Cache = PoolCache<Pool>;
    // Lookup and creation share one lock, so instances preparing at once get a single pool.
    const juce::SpinLock::ScopedLockType scope (Cache::lock());

    if (auto alive = Cache::cache().lock())
        return alive;

    auto created = std::make_shared<Pool>();
    Cache::cache() = created;
    return created;
}

template <int Version>
std::shared_ptr<typename DelayHistory<Version>::Pool> DelayHistory<Version>::Pool::find()
{
    using Cache = PoolCache<Pool>;
    const juce::SpinLock::ScopedLockType scope (Cache::lock());
    return Cache::cache().lock();
}

//==============================================================================
template <int Version>
DelayHistory<Version>::~DelayHistory()
{
    release();
}

template <int Version>
void DelayHistory<Version>::prepare (double needed, double maximum)
{
    release();

    const auto wanted = std::ceil ((maximum + 4.0) / (double) pageFrames);
    // E.g. maximum 480000 frames: ceil(480004 / 16384) is 30, giving 31 slots; a non-finite size
    // gives 2.
    slotCount = (int) juce::jlimit (1.0, 131069.0, std::isfinite (wanted) ? wanted : 1.0) + 1;

    pages.assign ((size_t) slotCount, nullptr);
    pageMap.assign ((size_t) slotCount + 1, nullptr);

    pool = Pool::getOrCreate();

    // Zero, not -1, so the requestCapacity below runs and makes the first pages synchronously.
    allocatedPages.store (0, std::memory_order_release);
    readyPages = 0;

    requestCapacity (needed, true);

    (*pool)->thread.addTimeSliceClient (this, 50);
}

template <int Version>
void DelayHistory<Version>::release()
{
    if (! pool.has_value())
        return;

    // Unregister first: once this returns no time slice of ours runs, so the pages are ours alone.
    (*pool)->thread.removeTimeSliceClient (this);
    allocatedPages.exchange (-1);

    {
        const juce::ScopedLock sl (lock);

        for (auto& page : pages)
            freePage (page);

        pages.clear();
        pageMap.clear();
    }

    pool.reset();

    targetPages.store (0, std::memory_order_relaxed);
    lastTarget = 0;
    // -1 turns requestCapacity into a no-op and makes holds report true until the next prepare.
    readyPages = -1;
    mappedPages = 0;
    reuseSlot = 0;
}

template <int Version>
int DelayHistory<Version>::targetFor (double needed) const noexcept
{
    const auto x = std::isnan (needed) ? 0.0 : juce::jmax (needed + 4.0, 0.0);
    const auto d = juce::jmin ((double) juce::jmax (slotCount - 1, 0) * pageFrames, x);

    // Never fewer pages than are ready, and a floor of 256 pages or the whole table.
    auto t = juce::jmax (readyPages, juce::jmin (slotCount, 256));

    if ((double) juce::jmax (t - 1, 0) * pageFrames < d)
        t = (int) std::ceil (d / (double) pageFrames) + 1;

    return t;
}

template <int Version>
void DelayHistory<Version>::requestCapacity (double needed, bool synchronous)
{
    if (readyPages < 0)
        return;

    const auto t = targetFor (needed);

    if (t != lastTarget)
    {
        lastTarget = t;
        targetPages.store (t, std::memory_order_relaxed);
    }

    if (synchronous && t > readyPages)
    {
        // Asks for slotCount pages, but allocatePages stops at the target, so each missing page is
        // made now.
        allocatePages (slotCount);
        readyPages = allocatedPages.load (std::memory_order_acquire);
    }
}

template <int Version>
bool DelayHistory<Version>::allocatePages (int count)
{
    const juce::ScopedLock sl (lock);

    const auto start = allocatedPages.load (std::memory_order_relaxed);
    const auto target = juce::jmin (targetPages.load (std::memory_order_relaxed), (int) pages.size());

    if (start < 0 || start >= target)
        return false;

    // Touch one word per system page so the memory is really there before the audio thread needs it.
    const auto stride = juce::jmax (1, vornel::platform::getSystemPageSize() / 8);

    auto i = start;

    for (; i - start < count && i < target; ++i)
    {
        auto* page = static_cast<float*> (std::malloc ((size_t) pageBytes));

        // A failed malloc ends the batch; the pages made before it are still published.
        if (page == nullptr)
            break;

        for (int frame = 0; frame < pageFrames; frame += stride)
            page[2 * frame] = 0.0f;

        page[2 * pageFrames - 1] = 0.0f;

        freePage (pages[(size_t) i]);
        pages[(size_t) i] = page;
    }

    // Release order pairs with the acquire in publishReadyPages, so page pointers are visible
    // before they are counted.
    allocatedPages.store (i, std::memory_order_release);
    return i - start == count && i < target;
}

template <int Version>
int DelayHistory<Version>::useTimeSlice()
{
    // A full batch with pages still to go asks to run again at once; otherwise the thread waits 50
    // ms.
    return allocatePages (32) ? 0 : 50;
}

template class DelayHistory<1>;
} // namespace tamsel
