/*
 * Renders a multi-tap echo one frame at a time, with feedback, optional pendulum mirror reads,
 * ping-pong panning, a one-pole tone filter and ducking. `render` uses the whole input length as
 * the delay line, so reads reaching before the first frame give silence. Each frame reads
 * feedback, writes input plus feedback, then reads every sounding tap; `read` splits the distance
 * into whole and fractional parts for `catmull`.
 */
#pragma once

// A deliberately plain model of the echo for steady settings, written straight from the
// formulas: a delay line as one long array, every read done in full, no caches, no pages.
// Tests compare the engine with it.

#include <cmath>
#include <vector>

namespace echoreference
{
struct Settings
{
    double sampleRate = 48000.0;
    double timeSeconds = 0.5;
    std::vector<float> levels;       // per tap, index 0 = tap 1
    std::vector<bool> flips;         // pan flips
    int tapCount = 64;
    float swing = 0.0f, tail = 0.0f, tone = 0.68f, mix = 0.36f, ducking = 0.0f;
    bool pingPong = false, pendulum = false;
};

struct Stereo
{
    std::vector<float> left, right;
};

// Catmull-Rom from y1 = line[r] at f = 0 to y2 = line[r - 1] at f = 1, so a larger fraction
// reaches further back; a point counts as zero until enough frames are written, and y0 is dropped
// at w = 1 because it would be the unwritten current frame.
inline float catmull (const std::vector<double>& line, long r, long written, long w, float f)
{
    auto at = [&] (long index, bool valid) { return (valid && index >= 0 && index < (long) line.size()) ? (float) line[(size_t) index] : 0.0f; };

    if (f == 0.0f)
        return w > written ? 0.0f : at (r, true);

    if (w - 1 > written)
        return 0.0f;

    const float y0 = at (r + 1, w > 1), y1 = at (r, w <= written), y2 = at (r - 1, w + 1 <= written), y3 = at (r - 2, w + 2 <= written);
    const float f2 = f * f, f3 = f2 * f;
    return 0.5f * (2.0f * y1 + (y2 - y0) * f + (2.0f * y0 - 5.0f * y1 + 4.0f * y2 - y3) * f2 + (3.0f * y1 - y0 - 3.0f * y2 + y3) * f3);
}

/** Reads `distance` frames back from `now` in a line written up to and including `now`. */
inline float read (const std::vector<double>& line, long now, long written, float distance)
{
    // Distances under one frame, and NaN, become one frame. For 2.5, w = 2 and f = 0.5 blend
    // line[now - 2] and line[now - 3].
    if (! (distance >= 1.0f))
        distance = 1.0f;

    const auto w = (long) distance;
    const auto f = distance - (float) w;
    return catmull (line, now - w, written, w, f);
}

inline Stereo render (const Settings& s, const std::vector<float>& inL, const std::vector<float>& inR, bool stereo = true)
{
    const auto n = s.tapCount;
    const auto frames = (long) inL.size();
    const float timeFrames = std::fmax (1.0f, (float) (s.sampleRate * s.timeSeconds));
    // The feedback period is a quarter time per tap: 0.5 s at 48 kHz with 64 taps gives 24000 * 16
    // = 384000 frames.
    const float P = timeFrames * (float) n * 0.25f;
    const float T = s.tail, p = s.pendulum ? 1.0f : 0.0f, g = (s.pingPong && stereo) ? 1.0f : 0.0f;

    double sumSquares = 0.0;
    std::vector<float> level (64, 0.0f);

    for (int i = 0; i < 64; ++i)
    {
        level[(size_t) i] = i < n && i < (int) s.levels.size() ? s.levels[(size_t) i] : 0.0f;
        sumSquares += (double) level[(size_t) i] * level[(size_t) i];
    }

    // Levels are scaled down only when their root sum of squares exceeds 1: squares summing to 4
    // give 0.5, while quieter patterns keep gain 1.
    const double norm = 1.0 / std::fmax (1.0, std::sqrt (sumSquares));

    // Sides: sounding taps alternate left/right, a flip swaps one tap.
    std::vector<float> side (64, 0.0f);
    int sounding = 0;

    for (int i = 0; i < 64; ++i)
    {
        const bool flip = i < (int) s.flips.size() && s.flips[(size_t) i];
        // Silent taps take a side but do not advance the alternation: levels {a, 0, b} put taps 1
        // and 2 both on side 1.
        side[(size_t) i] = ((sounding % 2 == 1) != flip) ? 1.0f : 0.0f;

        if (level[(size_t) i] > 1.0e-5f)
            ++sounding;
    }

    // Tone 0 gives 700 Hz and tone 1 about 24000 Hz, capped at 0.45 of the rate (21600 Hz at 48
    // kHz).
    const double fc = std::fmin (0.45 * s.sampleRate, 700.0 * std::pow (34.285713, (double) s.tone));
    const double c = 1.0 - std::exp (-2.0 * M_PI * fc / s.sampleRate);
    const double attack = 1.0 - std::exp (-1.0 / (s.sampleRate * 0.005));
    const double release = 1.0 - std::exp (-1.0 / (s.sampleRate * 0.2));

    std::vector<double> lineL ((size_t) frames, 0.0), lineR ((size_t) frames, 0.0);
    Stereo out { std::vector<float> ((size_t) frames), std::vector<float> ((size_t) frames) };
    double toneL = 0, toneR = 0, envelope = 0;

    for (long j = 0; j < frames; ++j)
    {
        const double xl = inL[(size_t) j], xr = stereo ? inR[(size_t) j] : inL[(size_t) j];
        const long written = j;   // frames readable before this one is written
        double fbL = 0, fbR = 0;

        if (T > 0.0f)
        {
            // The frame being written is not readable yet: read at now - 1 relative to the past.
            if (p < 1.0f)
            {
                // p is 0 or 1, so only one feedback read runs: one period back at gain T, or two
                // periods back at T squared.
                fbL += read (lineL, j, written, P) * (1.0 - p) * T;
                fbR += read (lineR, j, written, P) * (1.0 - p) * T;
            }

            if (p > 0.0f)
            {
                fbL += read (lineL, j, written, 2.0f * P) * (double) T * T * p;
                fbR += read (lineR, j, written, 2.0f * P) * (double) T * T * p;
            }
        }

        lineL[(size_t) j] = xl + fbL;
        lineR[(size_t) j] = xr + fbR;

        double wetL = 0, wetR = 0;

        for (int i = 0; i < 64; ++i)
        {
            if (level[(size_t) i] <= 1.0e-5f)
                continue;

            // Taps sit a quarter time apart from one time on, odd taps pushed by swing / 8: swing
            // 0.4 puts index 1 at 1.3 times.
            const float offset = ((float) i + (i % 2 == 1 ? s.swing * 0.5f : 0.0f)) * 0.25f + 1.0f;
            double rl = read (lineL, j, written, offset * timeFrames);
            double rr = read (lineR, j, written, offset * timeFrames);

            if (p > 0.0f && T > 0.0f)
            {
                // Mirrors tap i onto n - 1 - i, read one feedback period further back, with half
                // the swing when the mirrored index is odd.
                const float m = std::fmax ((float) n - 1.0f - (float) i, 0.0f);
                const float k = std::fmod (m, 2.0f);
                const float swingPart = s.swing != 0.0f ? std::fmin (2.0f - k, k) * 0.5f * s.swing : 0.0f;
                const float mirror = ((m + swingPart) * 0.25f + 1.0f) * timeFrames + P;
                rl += read (lineL, j, written, mirror) * T * p;
                rr += read (lineR, j, written, mirror) * T * p;
            }

            const double mid = (rl + rr) * 0.5;
            // With g = 1 a side-0 tap sends the mid of both channels only left and a side-1 tap
            // only right; with g = 0 each channel keeps its own read.
            wetL += level[(size_t) i] * (rl + g * ((1.0 - side[(size_t) i]) * mid - rl));
            wetR += level[(size_t) i] * (rr + g * (side[(size_t) i] * mid - rr));
        }

        const double peak = std::fmax (std::fabs (xl), std::fabs (xr));
        envelope += (peak - envelope) * (peak > envelope ? attack : release);
        // Envelope 0 leaves gain 1; envelope 1 with ducking 1 gives 1/16.
        const double duckGain = 1.0 + s.ducking * (1.0 / (1.0 + 15.0 * envelope) - 1.0);

        toneL += (wetL * norm - toneL) * c;
        toneR += (wetR * norm - toneR) * c;

        // Both gains reach 1 at mix 0.5; mix 0.36 gives dry 1 and wet 0.72 before ducking.
        const double dryGain = std::fmin (2.0 * (1.0 - s.mix), 1.0);
        const double wetGain = std::fmin (2.0 * s.mix, 1.0) * duckGain;
        out.left[(size_t) j] = (float) (dryGain * xl + wetGain * toneL);
        out.right[(size_t) j] = (float) (dryGain * xr + wetGain * toneR);
    }

    return out;
}
} // namespace echoreference
