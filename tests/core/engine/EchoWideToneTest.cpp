// The tone coefficients a block run works out at once, against the single-precision formula
// a sample at a time uses: 1 - exp (-2 pi min (0.45 rate, 700 * 34.285713^tone) / rate).

#include <gtest/gtest.h>

#include "engine/EchoWideSpans.h"
#include "engine/EchoWideTone.h"

#include <cmath>
#include <vector>

TEST (EchoWideTone, coefficientsMatchTheFormulaAtEveryRate)
{
    // The wide road's own kernel: a processor without AVX2 and FMA never takes it.
    if (! quillet::echo::wide::isAvailable())
        GTEST_SKIP();

    constexpr int count = 20001;
    std::vector<float> tones (count), coefficients (count);

    for (int i = 0; i < count; ++i)
        tones[(size_t) i] = (float) i / (float) (count - 1);

    for (const auto rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        SCOPED_TRACE (rate);
        quillet::echo::wide::toneCoefficients (tones.data(), coefficients.data(), count, rate);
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
        EXPECT_EQ (quillet::echo::wide::toneCoefficient (0.68f, rate), coefficients[(size_t) std::lround (0.68 * (count - 1))]);
    }
}
