/*
 * Loads the built VST3 module and prepares it at 48 kHz with blocks of up to 512 samples, silences
 * every echo tap but the first, builds stereo impulse inputs and measures rendered output. Times
 * are given in seconds and turned into sample indices through sampleRate, so every helper assumes
 * buffers rendered at that rate.
 */
#pragma once

// Helpers shared by the module tests of the LFOs and the block loop.

#include <gtest/gtest.h>

#include "PluginHost.h"
#include "TestSignals.h"

namespace quillet::test::lfo
{
    using quillet::host::PluginHost;

    inline constexpr double sampleRate = 48000.0;
    inline constexpr int maxBlock = 512;

    // Spreads indices evenly over 0..1 in steps of 1/71: index 2 gives about 0.0282 and index 71
    // gives exactly 1.
    inline float destinationValue (int index) { return (float) index / 71.0f; }   // of the 72 destinations

    inline std::unique_ptr<PluginHost> loadPrepared()
    {
        auto host = std::make_unique<PluginHost>();
        juce::String error;

        // prepare runs only if load succeeds; on either failure the test records a non-fatal
        // failure and gets nullptr, so callers must check it.
        if (! host->load (QUILLET_VST3_PATH, error) || ! host->prepare (sampleRate, maxBlock))
        {
            ADD_FAILURE() << "cannot load the module: " << error;
            return nullptr;
        }

        return host;
    }

    /** Only tap 1 sounds, at full level, one free or synced echo time after the input. */
    inline void singleTap (PluginHost& host)
    {
        host.setParameter ("Echo Tap 1", 1.0f);

        for (int t = 2; t <= 64; ++t)
            host.setParameter ("Echo Tap " + juce::String (t), 0.0f);
    }

    inline juce::AudioBuffer<float> impulsesAt (std::initializer_list<double> seconds, double length)
    {
        // The length is truncated to whole samples, and each impulse at lround (s * sampleRate)
        // must fall inside it: 0.1 s lands on sample 4800.
        juce::AudioBuffer<float> b (2, (int) (length * sampleRate));
        b.clear();

        for (auto s : seconds)
            for (int ch = 0; ch < 2; ++ch)
                b.setSample (ch, (int) std::lround (s * sampleRate), 1.0f);

        return b;
    }

    inline float energy (const juce::AudioBuffer<float>& b, double from, double to)
    {
        float sum = 0.0f;
        // Half-open window summing both channels: 0.1 s to 0.11 s covers samples 4800 to 5279.
        for (auto i = (int) (from * sampleRate); i < (int) (to * sampleRate); ++i)
            sum += std::abs (b.getSample (0, i)) + std::abs (b.getSample (1, i));
        return sum;
    }

    // Reads channel 0 only.
    inline float at (const juce::AudioBuffer<float>& b, double seconds) { return b.getSample (0, (int) std::lround (seconds * sampleRate)); }

    // Walks a's size, so b needs at least as many channels and samples.
    inline float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float worst = 0.0f;
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                worst = juce::jmax (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        return worst;
    }
} // namespace quillet::test::lfo
