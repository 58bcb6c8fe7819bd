// The LFO phase moves on a whole block at once. It must land bit for bit where adding the
// increment once a sample, and taking 1 off whenever the phase reaches 1, lands, with one
// re-roll of the random steps per wrap: over every rate, starting phase and length,
// through the binade changes, the wraps and the additions that round half to even.

#include <gtest/gtest.h>

#include "lfo/LfoRuntime.h"

#include <cmath>
#include <cstring>
#include <random>

namespace
{
    std::uint64_t bitsOf (double x)
    {
        std::uint64_t b;
        std::memcpy (&b, &x, sizeof (b));
        return b;
    }

    /** The phase as the per-sample definition steps it, and how often it wrapped. */
    struct Plain
    {
        double phase;
        int wraps = 0;
    };

    Plain stepPlainly (double phase, double increment, int samples)
    {
        Plain p { phase };

        for (int i = 0; i < samples; ++i)
        {
            p.phase += increment;

            if (p.phase >= 1.0)
            {
                p.phase -= 1.0;
                ++p.wraps;
            }
        }

        return p;
    }

    /** Moves a runtime in steps mode on by samples, in pieces of the given length. */
    void expectSameAsPlain (double start, double increment, int samples, int piece)
    {
        SCOPED_TRACE (testing::Message() << std::hexfloat << "start " << start << ", increment " << increment
                                         << std::defaultfloat << ", " << samples << " samples in pieces of " << piece);

        LfoRuntime r;
        r.reset (1);
        r.stepsMode = true;
        r.phase = start;
        r.increment = increment;

        for (int done = 0; done < samples;)
        {
            const auto n = std::min (piece, samples - done);
            r.samplesLeft = n;
            r.advancePhase (n);
            ASSERT_EQ (r.samplesLeft, 0);
            done += n;
        }

        const auto plain = stepPlainly (start, increment, samples);
        EXPECT_EQ (bitsOf (r.phase), bitsOf (plain.phase)) << std::hexfloat << r.phase << " against " << plain.phase;

        LfoRuntime rolled;
        rolled.reset (1);

        for (int i = 0; i < plain.wraps; ++i)
            rolled.randomizeSteps();

        EXPECT_EQ (r.stepsVersion, (juce::uint64) plain.wraps);
        EXPECT_EQ (r.randomState, rolled.randomState);
    }

    /** An increment of `ulps` units of the last place of the binade [2^e, 2^(e+1)). */
    double ulpsOfBinade (double ulps, int e) { return std::ldexp (ulps, e - 52); }
}

TEST (LfoPhase, landsWhereSteppingEachSampleLandsForTheProductsRates)
{
    for (const auto sampleRate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const auto hz : { 0.001, 0.02, 0.1, 0.5, 1.0, 2.0, 5.0, 7.3, 20.0, 100.0 })
        {
            const auto increment = hz / sampleRate;   // as a segment start sets it

            for (const auto start : { 0.0, 0.25, 0.5, std::nextafter (0.5, 0.0), std::nextafter (1.0, 0.0), 0.123456789 })
                for (const auto& [samples, piece] : { std::pair { 1, 1 }, { 8, 8 }, { 512, 512 }, { 4096, 4096 }, { 50000, 509 } })
                    expectSameAsPlain (start, increment, samples, piece);
        }
    }
}

TEST (LfoPhase, landsWhereSteppingEachSampleLandsThroughTiesAndBinadeEdges)
{
    struct Case
    {
        const char* what;
        double start, increment;
        int samples;
    };

    const auto ulpBelowOne = ulpsOfBinade (1.0, -1);

    const Case cases[] = {
        // An increment of k + 1/2 ulps of the phase's binade ties on every addition there.
        { "tie, odd pattern first",         0.5 + ulpBelowOne,       ulpsOfBinade (2.5, -1), 3000 },
        { "tie, even pattern first",        0.5 + 2.0 * ulpBelowOne, ulpsOfBinade (2.5, -1), 3000 },
        { "tie, odd whole part",            0.5 + ulpBelowOne,       ulpsOfBinade (3.5, -1), 3000 },
        { "tie on a lower binade",          0.3,                     ulpsOfBinade (7.5, -2), 3000 },
        { "tie of half an ulp, odd",        0.75 + ulpBelowOne,      ulpsOfBinade (0.5, -1), 1000 },
        { "tie of half an ulp, even",       0.75,                    ulpsOfBinade (0.5, -1), 1000 },
        { "tie moving through a wrap",      1.0 - 9.0 * ulpBelowOne, ulpsOfBinade (2.5, -1), 20 },
        // Just below and above a half ulp, and whole ulps.
        { "under half an ulp never moves",  0.6,                     ulpsOfBinade (0.4999, -1), 5000 },
        { "over half an ulp",               0.6,                     ulpsOfBinade (0.5001, -1), 5000 },
        { "one ulp",                        1.0 - 4000.0 * ulpBelowOne, ulpBelowOne, 5000 },
        // Binade edges and wraps.
        { "from zero",                      0.0,                     1.0e-7, 100000 },
        { "from a tiny phase",              std::ldexp (1.0, -900),  1.0e-9, 100000 },
        { "landing on 1 exactly",           0.75,                    0.125, 40 },
        { "landing on binade edges",        0.0,                     0.0625, 100 },
        { "a wrap every sample",            0.0,                     0.75, 100 },
        // Rates beyond one cycle a sample (sample rates below 100 Hz): the phase may stay above 1.
        { "increment of 1",                 0.5,                     1.0, 100 },
        { "increment above 1",              0.25,                    2.3, 100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        for (const auto piece : { 1, 8, 13, 512, 1 << 20 })
            expectSameAsPlain (c.start, c.increment, c.samples, piece);
    }
}

TEST (LfoPhase, landsWhereSteppingEachSampleLandsForRandomPhasesRatesAndBlocks)
{
    std::mt19937_64 random (20240611);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    const double sampleRates[] = { 8000.0, 44100.0, 48000.0, 88200.0, 192000.0 };

    for (int i = 0; i < 3000; ++i)
    {
        const auto sampleRate = sampleRates[random() % std::size (sampleRates)];
        const auto hz = std::pow (10.0, -3.0 + 5.0 * unit (random));   // 0.001 .. 100 Hz

        // Every third phase lies at a random distance below a binade edge or the wrap.
        auto start = unit (random);

        if (i % 3 == 0)
            start = std::nextafter (std::ldexp (1.0, -(int) (random() % 8)), 0.0) - ulpsOfBinade ((double) (random() % 64), -8);

        const auto samples = (int) (random() % 30000) + 1;
        const auto piece = (int) (random() % 4096) + 1;
        expectSameAsPlain (juce::jmax (0.0, start), hz / sampleRate, samples, piece);

        if (HasFailure())
            break;
    }
}
