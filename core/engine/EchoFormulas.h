#pragma once

// The echo's per-sample formulas, written once and shared by every road through the
// engine (one sample at a time, a settled run a stage at a time, a crossfade run). The
// roads stay bit for bit equal because they call the same operations in the same order.

#include "engine/EchoBounds.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace quillet::echo
{
    inline float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }

    /** A NaN or infinite input sample counts as silence, and a finite one beyond the bound is
        held at it, so no input can poison the filters, the ducking follower or the delay memory
        for good. The dry path and the ducking key take the same sample: finite, if still huge. */
    inline float sanitise (float sample) noexcept
    {
        return std::isfinite (sample) ? juce::jlimit (-inputBound, inputBound, sample) : 0.0f;
    }

    inline int countBitsBelow (uint64_t bits, int index) noexcept
    {
        const auto below = index == 0 ? uint64_t { 0 } : (bits & ((~uint64_t { 0 }) >> (64 - index)));
        return __builtin_popcountll (below);
    }

    /** Asks for the cache line holding an address, ahead of its read. GCC 12 drops
        __builtin_prefetch in some inlined member functions, so on x86 the instruction is
        written out; a prefetch never faults, whatever the address. */
    inline void prefetchForRead (const void* address) noexcept
    {
       #if defined (__x86_64__) || defined (__i386__)
        asm volatile ("prefetcht0 %0" : : "m" (*static_cast<const char*> (address)));
       #else
        __builtin_prefetch (address);
       #endif
    }

    /** The mask of taps 0 .. count - 1. */
    inline uint64_t tapsBelow (int count) noexcept
    {
        return count >= 64 ? ~uint64_t { 0 } : (uint64_t { 1 } << count) - 1;
    }

    inline float catmullRom (float y0, float y1, float y2, float y3, float f) noexcept
    {
        const auto f2 = f * f;
        const auto f3 = f2 * f;
        return 0.5f * (2.0f * y1 + (y2 - y0) * f + (2.0f * y0 - 5.0f * y1 + 4.0f * y2 - y3) * f2
                       + (3.0f * y1 - y0 - 3.0f * y2 + y3) * f3);
    }

    /** Both channels of a read whose four frames lie in one page, newest at p1[2], the frame
        read at p1: the same operations in the same order as catmullRom, side by side. */
    inline void catmullRomStereo (const float* p1, float f, float& left, float& right) noexcept
    {
       #if defined (__SSE2__)
        const auto older = _mm_loadu_ps (p1 - 4);   // y3 left, y3 right, y2 left, y2 right
        const auto newer = _mm_loadu_ps (p1);       // y1 left, y1 right, y0 left, y0 right
        const auto y3 = older, y2 = _mm_movehl_ps (older, older), y1 = newer, y0 = _mm_movehl_ps (newer, newer);
        const auto f2s = f * f;
        const auto vf = _mm_set1_ps (f), f2 = _mm_set1_ps (f2s), f3 = _mm_set1_ps (f2s * f);
        const auto two = _mm_set1_ps (2.0f), three = _mm_set1_ps (3.0f), four = _mm_set1_ps (4.0f), five = _mm_set1_ps (5.0f);

        auto sum = _mm_add_ps (_mm_mul_ps (two, y1), _mm_mul_ps (_mm_sub_ps (y2, y0), vf));
        const auto c2 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (_mm_mul_ps (two, y0), _mm_mul_ps (five, y1)), _mm_mul_ps (four, y2)), y3);
        sum = _mm_add_ps (sum, _mm_mul_ps (c2, f2));
        const auto c3 = _mm_add_ps (_mm_sub_ps (_mm_sub_ps (_mm_mul_ps (three, y1), y0), _mm_mul_ps (three, y2)), y3);
        sum = _mm_mul_ps (_mm_set1_ps (0.5f), _mm_add_ps (sum, _mm_mul_ps (c3, f3)));
        left = _mm_cvtss_f32 (sum);
        right = _mm_cvtss_f32 (_mm_shuffle_ps (sum, sum, 1));
       #else
        left = catmullRom (p1[2], p1[0], p1[-2], p1[-4], f);
        right = catmullRom (p1[3], p1[1], p1[-1], p1[-3], f);
       #endif
    }

    /** value moved towards target by amount: a crossfade from the old read to the new one. */
    inline float blend (float value, float target, float amount) noexcept
    {
        return value + (target - value) * amount;
    }

    /** A tap's read plus its pendulum mirror, scaled by the tail. */
    inline float addMirror (float read, float mirror, float tail, float pendulum) noexcept
    {
        return read + mirror * tail * pendulum;
    }

    /** What a tap meter measures of a read: the mid signal with ping-pong in stereo, else the louder side. */
    inline float meterMagnitude (float left, float right, bool meterMid) noexcept
    {
        const auto mid = (left + right) * 0.5f;
        return meterMid ? std::abs (mid) : juce::jmax (std::abs (left), std::abs (right));
    }

    /** A tap's contribution to each side of the wet sum: its level, pulled towards its
        ping-pong side by g; mid is (left + right) * 0.5. */
    inline float wetLeft (float left, float mid, float level, float g, float side) noexcept
    {
        return level * (left + g * ((1.0f - side) * mid - left));
    }

    inline float wetRight (float right, float mid, float level, float g, float side) noexcept
    {
        return level * (right + g * (side * mid - right));
    }

    inline void weighTap (float left, float right, float level, float g, float side, float& sumL, float& sumR) noexcept
    {
        const auto mid = (left + right) * 0.5f;
        sumL += wetLeft (left, mid, level, g, side);
        sumR += wetRight (right, mid, level, g, side);
    }

    /** Advances the ducking follower on the input's peak. */
    inline void followDucking (float& envelope, float peak, float attack, float release) noexcept
    {
        envelope += (peak - envelope) * (peak > envelope ? attack : release);
    }

    /** The gain the follower gives: exactly 1 without ducking, since the quotient is finite. */
    inline float duckingGain (float envelope, float ducking) noexcept
    {
        return 1.0f + ducking * (1.0f / (1.0f + 15.0f * envelope) - 1.0f);
    }

    /** The frame written into the delay: the input plus one pattern back (fading out with
        the pendulum) and two patterns back (fading in with it). */
    inline float feedbackSample (float in, float once, float twice, float tail, float pendulum) noexcept
    {
        return in + once * (1.0f - pendulum) * tail + twice * (tail * tail) * pendulum;
    }

    /** Dry and wet gains of a mix: both 1 at 0.5. */
    struct MixGains
    {
        float dry, wet;
    };

    inline MixGains mixGains (float mix) noexcept
    {
        const auto m = juce::jlimit (0.0f, 1.0f, mix);
        return { juce::jmin (2.0f * (1.0f - m), 1.0f), juce::jmin (2.0f * m, 1.0f) };
    }

    /** The tone low-pass, one step. */
    inline void toneStep (float& state, float wet, float levelNorm, float coefficient) noexcept
    {
        state += (wet * levelNorm - state) * coefficient;
    }

    /** One output sample, and what the wet path added to it (kept for a transport stop's hold). */
    inline float outputSample (float in, float onOff, float dryGain, float wetGain, float tone, float hold, float held,
                               float& lastWet) noexcept
    {
        lastWet = onOff * wetGain * tone + hold * held;
        return in + onOff * ((dryGain - 1.0f) * in + wetGain * tone) + hold * held;
    }

    /** The readable frames and the silence count after one more frame is written: the line
        grows by a frame up to what is usable, and once the input has been silent for `limit`
        frames (a bound that applies at this sample; INT_MAX for none) nothing older than the
        limit can sound again, even if the echo time grows later. */
    inline void growLine (int& frames, int& silent, float peak, int usable, int limit) noexcept
    {
        frames = juce::jmin (usable, frames + 1);

        if (peak > 0.0f)
        {
            silent = 0;
            return;
        }

        if (silent < usable)
            ++silent;

        if (silent >= limit)
            frames = juce::jmin (frames, limit);
    }

    /** growLine over the samples of a run, from their peaks: the readable frames at each sample
        into `written`. Without a silent sample (someSilent false) the line simply grows by a
        frame a sample; else limit (j) gives sample j's silence bound. */
    template <typename Limit>
    inline void growLineOver (int& frames, int& silent, const float* peaks, bool someSilent, int usable, int length, int* written,
                              Limit&& limit) noexcept
    {
        if (! someSilent)
        {
            for (int j = 0; j < length; ++j)
                written[j] = juce::jmin (usable, frames + j);

            frames = juce::jmin (usable, frames + length);
            silent = 0;
            return;
        }

        for (int j = 0; j < length; ++j)
        {
            written[j] = frames;
            growLine (frames, silent, peaks[j], usable, limit (j));
        }
    }

    /** Frames back past which nothing can sound after a long enough silence: the last tap
        (with the largest swing) plus, with pendulum and tail, one pattern. */
    inline int silenceLimit (int n, float timeFrames, float tail, float pendulum, float patternFrames) noexcept
    {
        auto last = (((float) (n - 1) + ((n - 1) % 2 != 0 ? 0.5f : 0.0f)) * 0.25f + 1.0f) * timeFrames;

        if (tail > 0.0f && pendulum > 0.0f)
            last += patternFrames;

        return (int) last + 3;
    }
}
