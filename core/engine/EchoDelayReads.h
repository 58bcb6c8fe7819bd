/*
 * Reads the delay memory at a distance counted back from a sample's write position. clampPosition
 * splits a distance in frames into whole frames and a fraction. readDelay reads one frame, or
 * makes a four-point Catmull-Rom read, and treats frames not yet written as silence. readFeedback
 * builds the feedback reads from these, crossfading towards the new echo time.
 */
#pragma once

// The engine's reads of the delay memory, inline for every road that reads taps.

#include "engine/EchoEngine.h"
#include "engine/EchoFormulas.h"

namespace echo = quillet::echo;

inline EchoEngine::ReadPosition EchoEngine::clampPosition (float distance) const noexcept
{
    // The negated test also sends NaN here, to the nearest read: one whole frame back.
    if (! (distance >= 1.0f))
        return { 1, 0.0f };

    // The cap keeps the oldest of the four points (r - 2) inside the ring; for example, 10.75
    // gives whole 10 and fraction 0.75.
    const auto d = juce::jmin (distance, (float) (ringLength - 3));
    const auto whole = (int) d;
    return { whole, d - (float) whole };
}

inline EchoEngine::Frame EchoEngine::readDelay (const ReadContext& at, ReadPosition position, bool stereo) const noexcept
{
    const auto w = position.whole;
    const auto f = position.fraction;
    const auto written = at.written;

    auto r = at.position - w;

    if (r < 0)
        r += ringLength;

    if (f == 0.0f)
    {
        if (w > written)
            return {};

        const auto* frame = delay.getFrame (r);
        return { frame[0], stereo ? frame[1] : frame[0] };
    }

    // Every point lies at least w - 1 frames back, so past the written frames the whole read is
    // silence.
    if (w - 1 > written)
        return {};

    const float *p0, *p1, *p2, *p3;
    static constexpr float silence[2] {};
    bool contiguous = false;
    const auto within = r & tamsel::DelayHistory<1>::pageMask;

    // within >= 2 keeps r - 2 in r's page and within < pageMask keeps r + 1 there; frames are two
    // floats apart, so the other points are offsets from p1.
    if (w > 1 && w + 2 <= written && within >= 2 && within < tamsel::DelayHistory<1>::pageMask)
    {
        // All four frames lie in one page: the common case.
        p1 = delay.getFrame (r);
        p0 = p1 + 2;
        p2 = p1 - 2;
        p3 = p1 - 4;
        contiguous = true;
    }
    else
    {
        const auto ring = ringLength;
        auto frameAt = [&] (int pos) { return delay.getFrame (pos < 0 ? pos + ring : (pos >= ring ? pos - ring : pos)); };
        // A w of 1 puts r + 1 at the write position itself, which is read as silence.
        p0 = w <= 1 ? silence : frameAt (r + 1);
        p1 = w > written ? silence : frameAt (r);
        p2 = w + 1 > written ? silence : frameAt (r - 1);
        p3 = w + 2 > written ? silence : frameAt (r - 2);
    }

    if (stereo && contiguous)
    {
        Frame frame;
        echo::catmullRomStereo (p1, f, frame.left, frame.right);
        return frame;
    }

    const auto left = echo::catmullRom (p0[0], p1[0], p2[0], p3[0], f);
    const auto right = stereo ? echo::catmullRom (p0[1], p1[1], p2[1], p3[1], f) : left;
    return { left, right };
}

inline void EchoEngine::readDelayCrossfaded (const ReadContext& at, ReadPosition position, float amount, bool stereo,
                                             Frame& value) const noexcept
{
    const auto v = readDelay (at, position, stereo);
    value.left = echo::blend (value.left, v.left, amount);
    value.right = echo::blend (value.right, v.right, amount);
}

inline void EchoEngine::readFeedback (const ReadContext& at, float pattern, float newPattern, float x, float p, bool stereo,
                                      Frame& once, Frame& twice) const noexcept
{
    // With the pendulum fully on, only the two-pattern read is made; with it fully off, only the
    // one-pattern read.
    if (p < 1.0f)
    {
        once = readDelay (at, clampPosition (pattern), stereo);

        if (x > 0.0f)
            readDelayCrossfaded (at, clampPosition (newPattern), x, stereo, once);
    }

    if (p > 0.0f)
    {
        twice = readDelay (at, clampPosition (2.0f * pattern), stereo);

        if (x > 0.0f)
            readDelayCrossfaded (at, clampPosition (2.0f * newPattern), x, stereo, twice);
    }
}
