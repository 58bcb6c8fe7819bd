// The paged delay memory: sizes, background growth, offline growth, the shared thread
// and the page mapping of the ring.

#include <gtest/gtest.h>

#include "engine/DelayHistory.h"

#include <thread>

namespace
{
using History = tamsel::DelayHistory<1>;
constexpr int page = History::pageFrames;

bool waitFor (std::function<bool()> condition, int milliseconds = 3000)
{
    for (int waited = 0; waited < milliseconds; waited += 5)
    {
        if (condition())
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return condition();
}
}

TEST (DelayHistory, unpreparedHasNothingToRead)
{
    History h;
    EXPECT_EQ (h.getUsableFrames(), 0);
    EXPECT_EQ (h.getReadyPages(), -1);
    h.requestCapacity (1.0e6, true);   // ignored before preparation
    EXPECT_EQ (h.getReadyPages(), -1);
    EXPECT_FALSE (h.isPrepared());
}

TEST (DelayHistory, tableSizesAtCommonRates)
{
    struct Case { double rate; int slots; };
    for (const auto& c : { Case { 44100, 2833 }, Case { 48000, 3084 }, Case { 96000, 6166 }, Case { 192000, 12330 } })
    {
        History h;
        h.prepare (1000.0, c.rate * 1052.0);
        EXPECT_EQ (h.getSlotCount(), c.slots) << c.rate;
        EXPECT_EQ (h.getRingLength(), (c.slots + 1) * page) << c.rate;
        EXPECT_EQ (h.getReadyPages(), 256) << c.rate;
        EXPECT_EQ (h.getUsableFrames(), 255 * page) << c.rate;
    }
}

TEST (DelayHistory, preparationMakesWhatTheSettingsReach)
{
    // 44.1 kHz, 64 taps at 4 s: 32.875 * 4 * 44100 frames need 355 pages.
    History h;
    h.prepare (5799150.0, 44100.0 * 1052.0);
    EXPECT_EQ (h.getTargetPages(), 355);
    EXPECT_EQ (h.getAllocatedPages(), 355);
    EXPECT_EQ (h.getReadyPages(), 355);
}

TEST (DelayHistory, hugeMaximumIsBounded)
{
    History h;
    h.prepare (0.0, 1.0e12);
    EXPECT_EQ (h.getSlotCount(), 131070);
    EXPECT_EQ (h.getRingLength(), 131071 * page);
    EXPECT_EQ (h.getReadyPages(), 256);
}

TEST (DelayHistory, backgroundPagesCountOnlyOncePublished)
{
    History h;
    h.prepare (1000.0, 44100.0 * 1052.0);
    ASSERT_EQ (h.getReadyPages(), 256);

    h.requestCapacity (300.0 * page - 4.0, false);
    EXPECT_EQ (h.getTargetPages(), 301);
    EXPECT_EQ (h.getReadyPages(), 256);

    ASSERT_TRUE (waitFor ([&] { return h.getAllocatedPages() == 301; }));
    EXPECT_EQ (h.getReadyPages(), 256) << "not usable before the next block publishes them";
    EXPECT_EQ (h.useTimeSlice(), 50) << "target reached: the thread waits";

    h.publishReadyPages();
    EXPECT_EQ (h.getReadyPages(), 301);
    EXPECT_EQ (h.getUsableFrames(), 300 * page);

    // The target may fall back to the floor; the pages made stay.
    h.requestCapacity (10.0, false);
    EXPECT_EQ (h.getTargetPages(), 301);
}

TEST (DelayHistory, offlineRequestsMakePagesAtOnce)
{
    History h;
    h.prepare (1000.0, 48000.0 * 1052.0);

    // What the ready pages hold, as a request counts it (4 frames of margin, one page written).
    EXPECT_TRUE (h.holds (255.0 * page - 4.0));
    EXPECT_FALSE (h.holds (255.0 * page - 3.0));

    h.requestCapacity (400.0 * page, true);
    EXPECT_EQ (h.getReadyPages(), 402);
    EXPECT_EQ (h.getAllocatedPages(), 402);
    EXPECT_TRUE (h.holds (400.0 * page));
}

TEST (DelayHistory, instancesShareOneAllocationThread)
{
    ASSERT_EQ (History::Pool::find(), nullptr);

    auto a = std::make_unique<History>();
    auto b = std::make_unique<History>();
    a->prepare (0.0, 48000.0);
    auto pool = History::Pool::find();
    ASSERT_NE (pool, nullptr);
    EXPECT_TRUE (pool->thread.isThreadRunning());
    EXPECT_EQ (pool->thread.getThreadName(), "Quillet delay allocation");

    b->prepare (0.0, 48000.0);
    EXPECT_EQ (History::Pool::find(), pool);

    a->release();
    EXPECT_EQ (History::Pool::find(), pool) << "one prepared instance keeps the thread";
    pool.reset();

    b.reset();
    EXPECT_EQ (History::Pool::find(), nullptr) << "the last release ends the thread";

    a->prepare (0.0, 48000.0);
    EXPECT_NE (History::Pool::find(), nullptr) << "the next preparation starts a new one";
    a->release();
    EXPECT_EQ (a->getReadyPages(), -1);
    EXPECT_EQ (a->getUsableFrames(), 0);
}

TEST (DelayHistory, ringSlotsReuseTheOldestPageOnceNoNewOneIsReady)
{
    // A table of 4 pages (5 ring slots would need... ) : maximum 3 pages of frames -> 4 + 1 slots.
    History h;
    h.prepare (0.0, 3.0 * page);
    ASSERT_EQ (h.getSlotCount(), 5);
    ASSERT_EQ (h.getReadyPages(), 5);
    const auto slots = h.getRingLength() / page;
    ASSERT_EQ (slots, 6);

    for (int s = 0; s < slots; ++s)
        h.mapPage (s);

    // Slots 0..4 took the five pages; slot 5 took slot 0's page (the oldest).
    for (int s = 0; s < 5; ++s)
        for (int t = s + 1; t < 5; ++t)
            EXPECT_NE (h.getSlot (s), h.getSlot (t));

    EXPECT_EQ (h.getSlot (5), h.getSlot (0));
    EXPECT_EQ (h.getReuseSlot(), 1);

    // Wrapping to slot 0 with no unmapped page: it takes the page of the reuse slot.
    const auto* expected = h.getSlot (1);
    h.mapPage (0);
    EXPECT_EQ (h.getSlot (0), expected);
    EXPECT_EQ (h.getReuseSlot(), 2);

    // A clear restarts the mapping from the first page.
    h.restartMapping();
    EXPECT_EQ (h.getMappedPages(), 0);
    EXPECT_EQ (h.getReuseSlot(), 0);
}
