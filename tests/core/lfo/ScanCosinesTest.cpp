// The cosines the taps' scan weighs with: many at once give the bits one at a time gives, and
// both are the double-precision cosine rounded to a float.

#include <gtest/gtest.h>

#include "lfo/ScanCosines.h"

#include <cmath>
#include <vector>

TEST (ScanCosines, manyAtOnceGiveTheDoublePrecisionCosineRoundedOnce)
{
    // Every argument the window can give, 0 to pi, densely; an odd count leaves a few for the one-at-a-time road.
    constexpr int count = (1 << 20) + 3;
    std::vector<float> arguments (count), cosines (count);

    for (int i = 0; i < count; ++i)
        arguments[(size_t) i] = 3.14159265f * (float) i / (float) count;

    quillet::scanCosines (arguments.data(), cosines.data(), count);
    int rounding = 0;

    for (int i = 0; i < count; ++i)
    {
        const auto x = arguments[(size_t) i];
        ASSERT_EQ (cosines[(size_t) i], quillet::scanCosine (x)) << x;
        rounding += cosines[(size_t) i] != (float) std::cos ((double) x) ? 1 : 0;
    }

    // Only an argument within a hair of a float's halfway point may round the other way.
    EXPECT_LE (rounding, 2);
    EXPECT_EQ (quillet::scanCosine (0.0f), 1.0f);
    EXPECT_EQ (quillet::scanCosine (3.14159265f), -1.0f);
}
