// Which kernel widths the processor runs, and forcing the engine to one. Under emulation the
// test command names the emulated processor's widest width in QUILLET_EXPECTED_WIDTH, so the
// detection is seen to follow the processor it runs on.

#include <gtest/gtest.h>

#include "engine/EchoEngine.h"

#include <cstdlib>

using quillet::echo::Width;

TEST (EchoWidth, detectionFollowsTheProcessorItRunsOn)
{
    const auto widest = quillet::echo::widestWidth();
    const auto widths = quillet::echo::processorWidths();

    ASSERT_FALSE (widths.empty());
    EXPECT_EQ (widths.front(), Width::sse2);
    EXPECT_EQ (widths.back(), widest);

    for (const auto w : { Width::sse2, Width::avx2, Width::avx512 })
        EXPECT_EQ (quillet::echo::hasWidth (w), w <= widest) << quillet::echo::widthName (w);

    if (const char* expected = std::getenv ("QUILLET_EXPECTED_WIDTH"); expected != nullptr && *expected != 0)
        EXPECT_STREQ (quillet::echo::widthName (widest), expected);
}

TEST (EchoWidth, aForcedWidthIsKeptUpToTheProcessorsWidest)
{
    quillet::EngineParameters p;

    {
        EchoEngine engine;
        engine.prepare (48000.0, p);
        EXPECT_EQ (engine.getWidth(), quillet::echo::widestWidth());
    }

    for (const auto w : { Width::sse2, Width::avx2, Width::avx512 })
    {
        EchoEngine engine;
        engine.forceWidth (w);
        engine.prepare (48000.0, p);
        EXPECT_EQ (engine.getWidth(), std::min (w, quillet::echo::widestWidth())) << quillet::echo::widthName (w);
    }
}
