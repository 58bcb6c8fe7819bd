/*
 * Builds an LFO's 128 points, reads them at a phase and writes them to XML; generate bumps
 * changeCount last so the audio thread copies the new points.
 */
#include "LfoWaveform.h"

void LfoWaveform::generate (int shape, int)
{
    for (int i = 0; i < numPoints; ++i)
    {
        // e runs 0 to 1 across the points, so point 127 reaches 2π and ends the cycle at point 0's
        // value.
        const auto e = (float) i / 127.0f;
        points[i] = shape == quillet::sine ? std::sin (6.2831855f * e) : 0.0f;
    }

    loopStart = 0;
    loopEnd = numPoints - 1;
    waveform = shape;
    changeCount.fetch_add (1);
}

void LfoWaveform::copyPoints (float* destination) const
{
    std::copy (points, points + numPoints, destination);
}

float LfoWaveform::lookup (const float* p, int s, int e, double phase)
{
    // Phase 0..1 spans s..e, blending linearly and wrapping from e back to s: s 0, e 127, phase
    // 0.5 gives x 63.5, half point 63 and half point 64.
    const auto x = (double) (e - s) * phase + s;
    const auto i = juce::jlimit (s, e, (int) std::floor (x));
    const auto next = i < e ? i + 1 : s;
    return juce::jlimit (-1.0f, 1.0f, p[i] + (p[next] - p[i]) * (float) (x - std::floor (x)));
}

void LfoWaveform::writeToXml (juce::XmlElement& xml, int lfoIndex) const
{
    const auto prefix = "Lfo" + juce::String (lfoIndex + 1);
    juce::StringArray texts;

    for (auto p : points)
        texts.add (juce::String (p, 9));

    xml.setAttribute (prefix + "Points", texts.joinIntoString (","));
    xml.setAttribute (prefix + "LoopStart", loopStart);
    xml.setAttribute (prefix + "LoopEnd", loopEnd);
    xml.setAttribute (prefix + "Waveform", waveform);
}

void LfoWaveform::readFromXml (const juce::XmlElement& xml, int lfoIndex)
{
    generate (quillet::sine, lfoIndex);
    juce::ignoreUnused (xml);
}
