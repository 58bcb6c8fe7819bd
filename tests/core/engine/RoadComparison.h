#pragma once

// How far one render of the echo engine strays from another. The fast roads may add a
// sample's terms in another order than the sample-by-sample road (a read as a filter, fused
// multiply-adds, level and side as two weights): they must stay within roadTolerance of it
// on every sample. Roads that keep its arithmetic give its bits.

#include <gtest/gtest.h>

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
