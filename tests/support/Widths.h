#pragma once

// The kernel widths a parameterised engine test runs at: every width this processor has (the
// others run under emulation), each named in the test's name.

#include <gtest/gtest.h>

#include "engine/EchoWidth.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace quillet::echo
{
/** The width by name in the test's messages. */
inline void PrintTo (Width width, std::ostream* out)
{
    *out << widthName (width);
}
}

namespace echowidths
{
/** The processor's widths from `least` up. */
inline std::vector<quillet::echo::Width> from (quillet::echo::Width least)
{
    auto widths = quillet::echo::processorWidths();
    widths.erase (std::remove_if (widths.begin(), widths.end(), [least] (auto w) { return w < least; }), widths.end());
    return widths;
}

/** The width as the last part of the test's name: EveryWidth/EchoRoads.fastRoads.../avx2. */
struct Name
{
    std::string operator() (const testing::TestParamInfo<quillet::echo::Width>& info) const
    {
        return quillet::echo::widthName (info.param);
    }
};
}
