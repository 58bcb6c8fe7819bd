/*
 * Works out which preset shape a curve of points matches by testing each formula in turn. If none
 * matches, it checks whether the curve is a stepped pattern.
 */
#include "editor/lfo/LfoShapeDetection.h"

#include "lfo/LfoWaveform.h"

namespace
{
    constexpr double tolerance = 0.002;

    double shapeAt (int shape, double a) noexcept
    {
        switch (shape)
        {
            case quillet::sine:     return std::sin (juce::MathConstants<double>::twoPi * a);
            case quillet::triangle: return 1.0 - std::abs (a - 0.5) * 4.0;
            case quillet::sawUp:    return 2.0 * a - 1.0;
            case quillet::sawDown:  return 1.0 - 2.0 * a;
            // Square, and any other value, is +1 for the first half of the period and -1 for the
            // second.
            default:                return a < 0.5 ? 1.0 : -1.0;
        }
    }
}

int detectLfoShape (const float* points) noexcept
{
    constexpr int n = LfoWaveform::numPoints;

    for (int shape = quillet::sine; shape <= quillet::square; ++shape)
    {
        bool matches = true;

        for (int j = 0; j < n && matches; ++j)
            matches = std::abs ((double) points[j] - shapeAt (shape, (double) j / 127.0)) <= tolerance;

        if (matches)
            return shape;
    }

    for (int j = 1; j < n; ++j)
        if (j % 16 != 0 && std::abs ((double) points[j] - (double) points[j - 1]) > tolerance)
            return -1;

    return quillet::steps;
}
