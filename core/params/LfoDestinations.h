#pragma once

#include "engine/NumTaps.h"

#include <juce_core/juce_core.h>

namespace quillet
{
/** The 72 modulation destinations, in the index order the LFO destination parameters use. */
struct LfoDestinations
{
    static constexpr int count = 72;
    static constexpr int echoTime = 0, echoTone = 1, echoMix = 2, echoTail = 3, echoSwing = 4, echoDucking = 5,
                         taps = 6, firstTap = 7, endPoint = 71;

    static juce::StringArray names()
    {
        juce::StringArray list { "Echo Time", "Echo Tone", "Echo Mix", "Echo Tail", "Echo Swing", "Echo Ducking", "Taps" };

        for (int t = 1; t <= numTaps; ++t)
            list.add ("Echo Tap " + juce::String (t));

        list.add ("End Point");
        return list;
    }
};
} // namespace quillet
