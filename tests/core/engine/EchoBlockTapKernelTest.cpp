// The block road's exact tap kernel at every width against the sample-by-sample road's reads,
// worked out here from its formulas (tapOffset, tapDelay, catmullRomStereo, blend, addMirror,
// weighTap): bit for bit at every width. The road tests meet the wider widths' exact kernel only
// through the fused finish, which holds 1e-6, so its bits are asserted here.

#include <gtest/gtest.h>

#include "engine/EchoEngine.h"
#include "engine/EchoFormulas.h"
#include "engine/kernels/BlockTap.h"
#include "engine/kernels/EchoKernels.h"
#include "support/Widths.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
using quillet::echo::BlockRunData;
using quillet::echo::DelayPages;
using quillet::echo::Width;

constexpr int pageFrames = 1 << DelayPages::pageShift;

/** Two pages of stereo noise, a run 128 samples long in the second whose every read lies in it. */
struct TapRunFixture
{
    std::vector<float> memory = std::vector<float> (4 * pageFrames);
    const float* slots[2] { memory.data(), memory.data() + 2 * pageFrames };
    DelayPages pages { slots, 2 * pageFrames };
    std::unique_ptr<BlockRunData> run = std::make_unique<BlockRunData>();

    TapRunFixture (int tap, bool crossfading, bool mirrored)
    {
        std::mt19937 rng (11);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

        for (auto& s : memory)
            s = noise (rng);

        auto& r = *run;
        r.length = BlockRunData::capacity;
        r.firstPosition = 30000;
        r.crossfading = crossfading;
        r.mirrored = mirrored;
        r.varying = uint64_t { 1 } << tap;

        for (int j = 0; j < r.length; ++j)
        {
            // Times that move by uneven steps, one whole, a crossfade that starts part way in,
            // ping-pong from 0 to 1 (both meter readings), a level that falls silent now and then.
            r.timeFrames[j] = j == 7 ? 1200.0f : 1000.0f + 3.37f * (float) j + 0.1f;
            r.newFrames[j] = 1500.0f - 2.11f * (float) j;
            r.crossfade[j] = crossfading && j >= 40 ? (float) (j - 40) / 100.0f : 0.0f;
            r.tapCount[j] = 8.0f;
            r.swing[j] = 0.3f;
            r.tail[j] = 0.6f;
            r.pendulum[j] = mirrored && j >= 10 ? 0.7f : 0.0f;
            r.pingPong[j] = (float) j / 127.0f;
            r.levelNorm[j] = 0.5f + (float) j / 512.0f;
            r.written[j] = 20000;
            r.levels[tap][j] = j % 9 == 0 ? 0.0f : 0.2f + 0.005f * (float) j;
            r.sides[tap][j] = (float) j / 128.0f;
            r.wet[2 * j] = 0.25f;
            r.wet[2 * j + 1] = -0.125f;
        }
    }

    /** readDelay of a stereo read lying in readable memory of one page. */
    EchoEngine::Frame read (int j, float distance) const
    {
        const auto d = std::fmin (distance, (float) (pages.ringLength - 3));
        const auto whole = (int) d;
        const auto f = d - (float) whole;
        const auto r = run->firstPosition + j - whole;
        const auto* p1 = slots[r >> DelayPages::pageShift] + 2 * (r & DelayPages::pageMask);
        EchoEngine::Frame frame { p1[0], p1[1] };

        if (f != 0.0f)
            quillet::echo::catmullRomStereo (p1, f, frame.left, frame.right);

        return frame;
    }

    /** A read blended towards the new echo time's while it crossfades. */
    EchoEngine::Frame stream (int j, float frames, float newFrames, float (*distance) (int, float, const BlockRunData&, int), int tap) const
    {
        auto frame = read (j, distance (tap, frames, *run, j));

        if (const auto x = run->crossfade[j]; x > 0.0f)
        {
            const auto target = read (j, distance (tap, newFrames, *run, j));
            frame.left = quillet::echo::blend (frame.left, target.left, x);
            frame.right = quillet::echo::blend (frame.right, target.right, x);
        }

        return frame;
    }
};

float tapDistance (int tap, float frames, const BlockRunData& run, int j)
{
    return EchoEngine::tapOffset (tap, run.swing[j]) * frames;
}

float mirrorDistance (int tap, float frames, const BlockRunData& run, int j)
{
    const auto nc = run.tapCount[j];
    return EchoEngine::tapDelay (tap, frames, run.swing[j], nc, frames * nc * 0.25f);
}
} // namespace

class EchoBlockTapKernel : public testing::TestWithParam<Width>
{
};

TEST_P (EchoBlockTapKernel, exactKernelGivesTheSampleBySampleRoadsBits)
{
    const auto& kernels = quillet::echo::kernelsFor (GetParam());

    for (const auto tap : { 2, 5 })
        for (const auto crossfading : { false, true })
            for (const auto mirrored : { false, true })
            {
                SCOPED_TRACE (testing::Message() << "tap " << tap << (crossfading ? ", crossfading" : "") << (mirrored ? ", mirrored" : ""));
                const TapRunFixture fixture (tap, crossfading, mirrored);
                const auto& run = *fixture.run;

                std::vector<float> want (run.wet, run.wet + 2 * run.length);
                auto wantMeter = 0.01f;

                for (int j = 0; j < run.length; ++j)
                {
                    const auto level = run.levels[tap][j];

                    if (! (level > quillet::echo::silentLevel))
                        continue;

                    auto frame = fixture.stream (j, run.timeFrames[j], run.newFrames[j], tapDistance, tap);

                    if (run.pendulum[j] > 0.0f && run.tail[j] > 0.0f)
                    {
                        const auto mirror = fixture.stream (j, run.timeFrames[j], run.newFrames[j], mirrorDistance, tap);
                        frame.left = quillet::echo::addMirror (frame.left, mirror.left, run.tail[j], run.pendulum[j]);
                        frame.right = quillet::echo::addMirror (frame.right, mirror.right, run.tail[j], run.pendulum[j]);
                    }

                    const auto g = run.pingPong[j];

                    if (quillet::echo::meterMagnitude (frame.left, frame.right, g >= 0.5f) > quillet::echo::meterFloor)
                        wantMeter = std::fmax (wantMeter, level * run.levelNorm[j]);

                    quillet::echo::weighTap (frame.left, frame.right, level, g, run.sides[tap][j], want[(size_t) (2 * j)],
                                             want[(size_t) (2 * j + 1)]);
                }

                quillet::echo::BlockTap t;
                t.delay = fixture.pages;
                t.run = fixture.run.get();
                t.index = tap;
                t.varying = true;
                uint64_t leftOut[BlockRunData::capacity / 64] {};
                auto meter = 0.01f;

                // Every read lies in readable memory of one page: the kernel leaves no sample out.
                ASSERT_EQ (kernels.blockTapExact (t, meter, leftOut), run.length);
                EXPECT_EQ (leftOut[0] | leftOut[1], 0u);
                EXPECT_EQ (meter, wantMeter);

                for (int k = 0; k < 2 * run.length; ++k)
                    ASSERT_EQ (run.wet[k], want[(size_t) k]) << "sample " << k / 2 << (k % 2 == 0 ? " left" : " right");
            }
}

INSTANTIATE_TEST_SUITE_P (EveryWidth, EchoBlockTapKernel, testing::ValuesIn (echowidths::from (Width::sse2)), echowidths::Name {});
