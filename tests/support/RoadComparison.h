#pragma once

// How far one render of the echo engine strays from another. The fast roads may add a
// sample's terms in another order than the sample-by-sample road (a read as a filter, fused
// multiply-adds, level and side as two weights): they must stay within roadTolerance of it
// on every sample. Roads that keep its arithmetic give its bits. A module fed the same audio
// in other blocks, or with other channel counts, may take other roads: the same tolerance.

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace echoroads
{
/** The most any sample of a fast road may differ from the sample-by-sample road. */
constexpr double roadTolerance = 1.0e-6;

struct Departure
{
    double largest = 0.0;   // the largest difference of any sample
    size_t at = 0;          // where it is
    bool identical = true;  // every sample has the same bits
};

inline Departure departure (const std::vector<float>& got, const std::vector<float>& want)
{
    Departure d;
    d.identical = got.size() == want.size();

    for (size_t i = 0; i < std::min (got.size(), want.size()); ++i)
    {
        const auto difference = std::abs ((double) got[i] - (double) want[i]);
        d.identical = d.identical && (got[i] == want[i] || (std::isnan (got[i]) && std::isnan (want[i])));

        if (difference > d.largest || std::isnan (difference))
        {
            d.largest = std::isnan (difference) ? INFINITY : difference;
            d.at = i;
        }
    }

    return d;
}

/** Every sample of every channel of `got` within the tolerance of `want`. */
inline void expectClose (const juce::AudioBuffer<float>& got, const juce::AudioBuffer<float>& want, const char* what)
{
    ASSERT_EQ (got.getNumChannels(), want.getNumChannels()) << what;
    ASSERT_EQ (got.getNumSamples(), want.getNumSamples()) << what;

    for (int ch = 0; ch < got.getNumChannels(); ++ch)
    {
        const std::vector<float> a (got.getReadPointer (ch), got.getReadPointer (ch) + got.getNumSamples());
        const std::vector<float> b (want.getReadPointer (ch), want.getReadPointer (ch) + want.getNumSamples());
        const auto d = departure (a, b);
        EXPECT_LE (d.largest, roadTolerance) << what << ", channel " << ch << ": at " << d.at << " (" << a[d.at] << " against " << b[d.at] << ")";
    }
}

/** Every sample within the tolerance of the reference, or (exact) the same bits. */
inline void expectClose (const std::vector<float>& got, const std::vector<float>& want, bool exact, const char* what)
{
    const auto d = departure (got, want);

    if (exact)
        EXPECT_TRUE (d.identical) << what << ": differs by up to " << d.largest << " at " << d.at;
    else
        EXPECT_LE (d.largest, roadTolerance) << what << ": at " << d.at << " (" << got[d.at] << " against " << want[d.at] << ")";
}
}
