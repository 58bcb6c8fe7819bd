// A host that misbehaves in every legal way at once, as the plug-in validators do:
// random block sizes and sample rates, automation every block, state saved and
// restored between blocks, re-preparation with a larger block. Every sample stays finite.

#include "support/ModuleFixture.h"
#include "TestSignals.h"

#include <random>

namespace
{
using HostStress = quillet::test::ModuleFixture;

bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;

    return true;
}
}

TEST_F (HostStress, randomBlocksRatesAutomationAndStateStayFinite)
{
    std::mt19937 rng (20240611);
    auto uniform = [&] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); };
    auto unit = [&] { return std::uniform_real_distribution<float> (0.0f, 1.0f) (rng); };

    auto& params = host.getInstance().getParameters();
    ASSERT_GT (params.size(), 150);

    const double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

    for (int round = 0; round < 6; ++round)
    {
        const auto rate = rates[round % 6];
        SCOPED_TRACE ("round " + juce::String (round) + " at " + juce::String (rate) + " Hz");

        // Prepared for 2048, then re-prepared mid-round for 4096, as hosts do when the buffer grows.
        ASSERT_TRUE (host.prepare (rate, 2048, round % 3 == 2 ? 1 : 2, 2));
        int maxBlock = 2048;

        const auto input = quillet::host::makeNoise (2, (int) rate, 0.7f, round + 1);
        juce::AudioBuffer<float> block (2, 4096);
        juce::int64 processed = 0;
        const auto total = (juce::int64) (rate * 0.6);

        for (int b = 0; processed < total; ++b)
        {
            if (b == 40)
            {
                ASSERT_TRUE (host.prepare (rate, 4096, round % 3 == 2 ? 1 : 2, 2));
                maxBlock = 4096;
            }

            // Automation: a handful of random parameters every block, the echo time often.
            for (int k = 0; k < 6; ++k)
                params[uniform (0, params.size() - 1)]->setValueNotifyingHost (unit());

            params[0]->setValueNotifyingHost (unit());

            // Keep the effect mostly on so the echo does the work.
            host.setParameter ("DSPBypass", uniform (0, 9) == 0 ? 0.0f : 1.0f);
            host.setParameter ("Bypass", 0.0f);
            host.getTransport().playing = uniform (0, 20) != 0;
            host.getTransport().bpm = 40.0 + 200.0 * unit();

            if (b % 7 == 3)
                host.setState (host.getState());

            const auto n = uniform (1, maxBlock);
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, n);
            const auto offset = (int) (processed % (input.getNumSamples() - 4096));

            for (int ch = 0; ch < 2; ++ch)
                view.copyFrom (ch, 0, input, ch, offset, n);

            host.processBlock (view);
            ASSERT_TRUE (allFinite (view)) << "block " << b << " of " << n << " samples";
            processed += n;
        }
    }
}
