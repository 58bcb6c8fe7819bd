// The tone coefficients a block run works out at once, against the single-precision formula
// a sample at a time uses: 1 - exp (-2 pi min (0.45 rate, 700 * 34.285713^tone) / rate).

#include <gtest/gtest.h>

#include "engine/kernels/EchoKernels.h"
#include "support/Widths.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/** The block road's kernel at AVX2 and wider; narrower widths work the formula out a sample at a time. */
class EchoWideTone : public testing::TestWithParam<quillet::echo::Width> {};
}

TEST_P (EchoWideTone, coefficientsMatchTheFormulaAtEveryRate)
{
    // The kernel takes whole registers: the arrays hold the count rounded up to 16.
    constexpr int count = 20001, registers = (count + 15) & ~15;
    std::vector<float> tones (registers), coefficients (registers);
    const auto toneCoefficients = quillet::echo::kernelsFor (GetParam()).toneCoefficients;

    for (int i = 0; i < count; ++i)
        tones[(size_t) i] = (float) i / (float) (count - 1);

    for (const auto rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        SCOPED_TRACE (rate);
        toneCoefficients (tones.data(), coefficients.data(), registers, rate);
        int exact = 0;

        for (int i = 0; i < count; ++i)
        {
            const auto fc = std::fmin (0.45f * rate, 700.0f * std::pow (34.285713f, tones[(size_t) i]));
            const auto want = 1.0f - std::exp (-6.2831855f * fc / rate);
            const auto got = coefficients[(size_t) i];
            ASSERT_NEAR (got, want, 1.0e-7f) << "tone " << tones[(size_t) i];
            exact += got == want ? 1 : 0;
        }

        // The powers and exponentials are rounded once from double precision: all but a few agree to the bit.
        EXPECT_GT (exact, count * 99 / 100);

        // A value's coefficient does not depend on its place in the register or on its neighbours.
        float one[16], oneCoefficient[16];
        std::fill (std::begin (one), std::end (one), 0.25f);
        one[0] = 0.68f;
        toneCoefficients (one, oneCoefficient, 16, rate);
        EXPECT_EQ (oneCoefficient[0], coefficients[(size_t) std::lround (0.68 * (count - 1))]);
    }
}

INSTANTIATE_TEST_SUITE_P (EveryWidth, EchoWideTone, testing::ValuesIn (echowidths::from (quillet::echo::Width::avx2)), echowidths::Name {});
// A processor without AVX2 has none of these kernels.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST (EchoWideTone);
