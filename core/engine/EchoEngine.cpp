#include "engine/EchoEngine.h"

#include <cmath>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
    constexpr float silentLevel = 1.0e-5f;

    float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }

    // A NaN or infinite input sample counts as silence, so it cannot poison the filters,
    // the ducking follower or the delay memory for good.
    float sanitise (float sample) noexcept
    {
        return std::isfinite (sample) ? sample : 0.0f;
    }

    int countBitsBelow (uint64_t bits, int index) noexcept
    {
        const auto below = index == 0 ? uint64_t { 0 } : (bits & ((~uint64_t { 0 }) >> (64 - index)));
        return __builtin_popcountll (below);
    }

    float catmullRom (float y0, float y1, float y2, float y3, float f) noexcept
    {
        const auto f2 = f * f;
        const auto f3 = f2 * f;
        return 0.5f * (2.0f * y1 + (y2 - y0) * f + (2.0f * y0 - 5.0f * y1 + 4.0f * y2 - y3) * f2
                       + (3.0f * y1 - y0 - 3.0f * y2 + y3) * f3);
    }

    /** Both channels of a read whose four frames lie in one page, p1 at the frame read: the
        same operations in the same order as catmullRom, left and right side by side. */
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
}

EchoEngine::EchoEngine() = default;

//==============================================================================
double EchoEngine::getReach (const quillet::EngineParameters& snapshot, double rate)
{
    if (! snapshot.effectOn)
        return 0.0;

    const auto n = (float) juce::jlimit (1, maxTaps, snapshot.tapCount);
    const auto factor = (n * 2.0f - 0.5f) * 0.25f + 1.0f;
    const auto t = juce::jlimit (0.001f, 32.0f, finiteOr (snapshot.time, 1.0f));
    return (double) factor * (double) t * rate;
}

float EchoEngine::tapOffset (int i, float swing) noexcept
{
    return ((float) i + ((i & 1) != 0 ? swing * 0.5f : 0.0f)) * 0.25f + 1.0f;
}

float EchoEngine::tapDelay (int i, float timeFrames, float swing, float tapCount, float patternFrames) noexcept
{
    const auto m = juce::jmax (tapCount - 1.0f - (float) i, 0.0f);
    // fmod (m, 2) for m >= 0, exactly: halving, truncation and the difference round nothing.
    const auto k = m - 2.0f * std::trunc (m * 0.5f);
    const auto swingPart = swing != 0.0f ? juce::jmin (2.0f - k, k) * 0.5f * swing : 0.0f;
    return ((m + swingPart) * 0.25f + 1.0f) * timeFrames + patternFrames;
}

double EchoEngine::getTailLengthSeconds (const quillet::EngineParameters& snapshot)
{
    if (! snapshot.effectOn)
        return 0.0;

    const auto t = (double) juce::jlimit (0.001f, 32.0f, finiteOr (snapshot.time, 1.0f));
    const auto n = juce::jlimit (1, maxTaps, snapshot.tapCount);
    const auto s = (double) juce::jlimit (0.0f, 1.0f, finiteOr (snapshot.swing, 0.0f));
    const auto tail = finiteOr (snapshot.tail, 0.0f);

    const auto last = ((double) (n - 1) + ((n - 1) % 2 != 0 ? s * 0.5 : 0.0)) * 0.25 + 1.0;
    const auto repeats = tail < 0.005f ? 0.0
                                       : juce::jlimit (0.0, 32.0, std::floor (std::log (0.005) / std::log ((double) juce::jmin (tail, 0.85f))));

    return (double) n * t * 0.25 * repeats + last * t;
}

//==============================================================================
void EchoEngine::prepare (double newSampleRate, const quillet::EngineParameters& snapshot)
{
    sampleRate = (std::isfinite (newSampleRate) && newSampleRate > 0.0) ? newSampleRate : 44100.0;

    // 1052 s is the farthest read: the mirrored last tap at 32 s with 64 taps (540 s) plus one pattern (512 s).
    delay.prepare (getReach (snapshot, sampleRate), sampleRate * 1052.0);

    glideCoefficient = 1.0 - std::exp (-1.0 / (sampleRate * (double) 0.12f));

    const auto controlLength = (int) std::floor (sampleRate * 0.02);
    timeCrossfade.reset (juce::jmax (1, (int) (sampleRate * 0.025)));
    holdFade.reset ((int) std::floor (sampleRate * 0.005));
    swingRamp.reset ((int) std::floor (sampleRate * (double) 0.12f));

    for (auto* ramp : { &onOffRamp, &toneRamp, &mixRamp, &tailRamp, &pingPongRamp, &pendulumRamp, &tapCountRamp, &duckingRamp })
        ramp->reset (controlLength);

    for (int i = 0; i < maxTaps; ++i)
    {
        tapLevelRamps[i].reset (controlLength);
        panSideRamps[i].reset (controlLength);
    }

    duckAttack = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.005)));
    duckRelease = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.2)));

    resetOnOffRamp();
    reset();
}

void EchoEngine::resetOnOffRamp()
{
    onOffRamp.setCurrentAndTargetValue (0.0f);
    onOffReady = false;
}

void EchoEngine::clear()
{
    toneState[0] = toneState[1] = 0.0f;
    duckEnvelope = 0.0f;
    clearTapMeters();
    delay.restartMapping();
    writePosition = 0;
    writtenFrames = 0;
    silentFrames = 0;
}

void EchoEngine::reset()
{
    clear();

    lastWet[0] = lastWet[1] = 0.0f;
    heldWet[0] = heldWet[1] = 0.0f;
    holdFade.setCurrentAndTargetValue (0.0f);
    currentTime = targetTime = 1.0;
    for (auto* cache : { &layout, &crossfadeLayout })
    {
        cache->key[0] = -1.0f;
        cache->tapsValid = cache->mirrorsValid = 0;
    }
    lastTone = -1.0f;
    rampsReady = false;
    lastTimeModulationBase = 0.0f;
    timeChangePending = false;
    timeCrossfade.setCurrentAndTargetValue (0.0f);
    std::fill (std::begin (levelCache), std::end (levelCache), 0.0f);
    normTapCount = -1;
    activeTaps = 0;
    soundingTaps = 0;
    std::fill (std::begin (panFlipCopy), std::end (panFlipCopy), false);
}

void EchoEngine::holdLastWetAndClear()
{
    heldWet[0] = lastWet[0];
    heldWet[1] = lastWet[1];
    holdFade.setCurrentAndTargetValue (1.0f);
    holdFade.setTargetValue (0.0f);
    clear();
}

//==============================================================================
inline EchoEngine::ReadPosition EchoEngine::clampPosition (float distance) const noexcept
{
    if (! (distance >= 1.0f))
        return { 1, 0.0f };

    const auto d = juce::jmin (distance, (float) (ringLength - 3));
    const auto whole = (int) d;
    return { whole, d - (float) whole };
}

inline EchoEngine::Frame EchoEngine::readDelay (ReadPosition position, bool stereo) const noexcept
{
    const auto w = position.whole;
    const auto f = position.fraction;

    auto r = writePosition - w;

    if (r < 0)
        r += ringLength;

    if (f == 0.0f)
    {
        if (w > writtenFrames)
            return {};

        const auto* frame = delay.getFrame (r);
        return { frame[0], stereo ? frame[1] : frame[0] };
    }

    if (w - 1 > writtenFrames)
        return {};

    const float *p0, *p1, *p2, *p3;
    static constexpr float silence[2] {};
    bool contiguous = false;
    const auto within = r & tamsel::DelayHistory<1>::pageMask;

    if (w > 1 && w + 2 <= writtenFrames && within >= 2 && within < tamsel::DelayHistory<1>::pageMask)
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
        auto at = [&] (int pos) { return delay.getFrame (pos < 0 ? pos + ring : (pos >= ring ? pos - ring : pos)); };
        p0 = w <= 1 ? silence : at (r + 1);
        p1 = w > writtenFrames ? silence : at (r);
        p2 = w + 1 > writtenFrames ? silence : at (r - 1);
        p3 = w + 2 > writtenFrames ? silence : at (r - 2);
    }

    if (stereo && contiguous)
    {
        Frame frame;
        catmullRomStereo (p1, f, frame.left, frame.right);
        return frame;
    }

    const auto left = catmullRom (p0[0], p1[0], p2[0], p3[0], f);
    const auto right = stereo ? catmullRom (p0[1], p1[1], p2[1], p3[1], f) : left;
    return { left, right };
}

inline void EchoEngine::readDelayCrossfaded (ReadPosition position, float amount, bool stereo, Frame& value) const noexcept
{
    const auto v = readDelay (position, stereo);
    value.left += (v.left - value.left) * amount;
    value.right += (v.right - value.right) * amount;
}

void EchoEngine::layoutTaps (TapLayout& target, float timeFrames, float swing, float tapCount, uint64_t needed, bool withMirrors) noexcept
{
    if (timeFrames != target.key[0] || swing != target.key[1] || tapCount != target.key[2])
    {
        target.key[0] = timeFrames;
        target.key[1] = swing;
        target.key[2] = tapCount;
        target.tapsValid = 0;
        target.mirrorsValid = 0;
    }

    for (auto missing = needed & ~target.tapsValid; missing != 0; missing &= missing - 1)
    {
        const auto i = __builtin_ctzll (missing);
        target.taps[i] = clampPosition (tapOffset (i, swing) * timeFrames);
    }

    target.tapsValid |= needed;

    if (withMirrors)
    {
        const auto pattern = timeFrames * tapCount * 0.25f;

        for (auto missing = needed & ~target.mirrorsValid; missing != 0; missing &= missing - 1)
        {
            const auto i = __builtin_ctzll (missing);
            target.mirrors[i] = clampPosition (tapDelay (i, timeFrames, swing, tapCount, pattern));
        }

        target.mirrorsValid |= needed;
    }
}

void EchoEngine::updatePanTargets (const quillet::EngineParameters& snapshot, uint64_t bits, int& processed) noexcept
{
    // Without flips the sounding taps alternate left, right, left...; silent taps do not count.
    for (int i = 0; i < maxTaps; ++i)
    {
        const auto odd = (countBitsBelow (bits, i) & 1) != 0;
        panSideRamps[i].setTargetValue (snapshot.panFlips[i] != odd ? 1.0f : 0.0f);

        if (panSideRamps[i].isSmoothing())
        {
            panRampsMoving = true;
            processed = juce::jmax (processed, i + 1);
        }
    }
}

template <bool crossfade, bool mirror>
inline EchoEngine::Frame EchoEngine::readTap (int i, const TapContext& c) const noexcept
{
    // The tap's read, blended towards the new echo time during a crossfade, plus its
    // pendulum mirror scaled by the tail.
    auto R = readDelay (layout.taps[i], c.stereo);

    if constexpr (crossfade)
        readDelayCrossfaded (crossfadeLayout.taps[i], c.x, c.stereo, R);

    if constexpr (mirror)
    {
        auto M = readDelay (layout.mirrors[i], c.stereo);

        if constexpr (crossfade)
            readDelayCrossfaded (crossfadeLayout.mirrors[i], c.x, c.stereo, M);

        R.left += M.left * c.T * c.p;
        R.right += M.right * c.T * c.p;
    }

    return R;
}

template <bool crossfade, bool mirror>
void EchoEngine::sumTaps (const TapContext& c, float& wetL, float& wetR) noexcept
{
    // Three passes so the middle one runs four taps at a time: gather each sounding tap's
    // reads, weigh and place them, then add them up in tap order (the order keeps every
    // result the same as one tap after another).
    if (__builtin_popcountll (soundingTaps) <= 8)
    {
        // A few taps: one pass, nothing to gain from the batches.
        auto sumL = wetL, sumR = wetR;

        for (auto bits = soundingTaps; bits != 0; bits &= bits - 1)
        {
            const auto i = __builtin_ctzll (bits);
            const auto level = levelCache[i];
            const auto side = panSideRamps[i].getCurrentValue();
            const auto R = readTap<crossfade, mirror> (i, c);

            const auto mid = (R.left + R.right) * 0.5f;
            const auto shown = level * c.levelNorm;

            if (tapMeters[i] < shown)
            {
                const auto magnitude = c.meterMid ? std::abs (mid) : juce::jmax (std::abs (R.left), std::abs (R.right));

                if (magnitude > 0.005f)
                    tapMeters[i] = shown;
            }

            sumL += level * (R.left + c.g * ((1.0f - side) * mid - R.left));
            sumR += level * (R.right + c.g * (side * mid - R.right));
        }

        wetL = sumL;
        wetR = sumR;
        return;
    }

    alignas (16) float readL[maxTaps], readR[maxTaps], levels[maxTaps], sides[maxTaps];
    alignas (16) float wetLeft[maxTaps], wetRight[maxTaps], magnitudes[maxTaps];
    int taps[maxTaps];
    int count = 0;

    // Every tap is a stream through the delay memory moving one frame per sample; with many
    // taps the hardware prefetchers lose track, so ask for the lines a few samples ahead.
    auto prefetch = [this] (ReadPosition position)
    {
        auto r = writePosition - position.whole + 16;
        r += r < 0 ? ringLength : (r >= ringLength ? -ringLength : 0);

        if (const auto* page = delay.getSlot (r >> tamsel::DelayHistory<1>::pageShift))
            __builtin_prefetch (page + 2 * (r & tamsel::DelayHistory<1>::pageMask));
    };

    for (auto bits = soundingTaps; bits != 0; bits &= bits - 1)
    {
        const auto i = __builtin_ctzll (bits);
        prefetch (layout.taps[i]);

        if constexpr (mirror)
            prefetch (layout.mirrors[i]);

        const auto R = readTap<crossfade, mirror> (i, c);

        readL[count] = R.left;
        readR[count] = R.right;
        levels[count] = levelCache[i];
        sides[count] = panSideRamps[i].getCurrentValue();
        taps[count] = i;
        ++count;
    }

    const auto padded = (count + 3) & ~3;

    for (int j = count; j < padded; ++j)
        readL[j] = readR[j] = levels[j] = sides[j] = 0.0f;

    const auto g = c.g;

    for (int j = 0; j < padded; ++j)
    {
        const auto l = readL[j], r = readR[j], level = levels[j], side = sides[j];
        const auto mid = (l + r) * 0.5f;
        magnitudes[j] = c.meterMid ? std::abs (mid) : juce::jmax (std::abs (l), std::abs (r));
        wetLeft[j] = level * (l + g * ((1.0f - side) * mid - l));
        wetRight[j] = level * (r + g * (side * mid - r));
    }

    for (int j = 0; j < count; ++j)
    {
        // A meter already at the tap's level cannot rise further this block.
        const auto shown = levels[j] * c.levelNorm;
        auto& meter = tapMeters[taps[j]];

        if (meter < shown && magnitudes[j] > 0.005f)
            meter = shown;
    }

    auto sumL = wetL, sumR = wetR;

    for (int j = 0; j < count; ++j)
    {
        sumL += wetLeft[j];
        sumR += wetRight[j];
    }

    wetL = sumL;
    wetR = sumR;
}

//==============================================================================
namespace
{
    constexpr int maxRun = 256;

    /** One tap over a stretch of samples whose reads all lie inside one page each: the same
        per-sample arithmetic as the general read, with no branch inside, so it vectorises. */
    struct SpanTap
    {
        const float* main;
        const float* mirror;
        float mainFraction, mirrorFraction, T, p, level, g, side;
        bool meterMid;
    };

    template <bool mainFractional, bool withMirror, bool mirrorFractional, bool stereo>
    inline bool runSpan (const SpanTap& tap, float* __restrict wetL, float* __restrict wetR, int span) noexcept
    {
        auto read = [] (const float* p1, float f, int channel) noexcept
        {
            const auto c = stereo ? channel : 0;
            return catmullRom (p1[2 + c], p1[c], p1[c - 2], p1[c - 4], f);
        };

        int loud = 0;

        for (int t = 0; t < span; ++t)
        {
            const auto* a = tap.main + 2 * t;
            float l, r;

            if constexpr (mainFractional && stereo)
            {
                catmullRomStereo (a, tap.mainFraction, l, r);
            }
            else
            {
                l = mainFractional ? read (a, tap.mainFraction, 0) : a[0];
                r = mainFractional ? read (a, tap.mainFraction, 1) : a[stereo ? 1 : 0];
            }

            if constexpr (withMirror)
            {
                const auto* m = tap.mirror + 2 * t;
                float ml, mr;

                if constexpr (mirrorFractional && stereo)
                {
                    catmullRomStereo (m, tap.mirrorFraction, ml, mr);
                }
                else
                {
                    ml = mirrorFractional ? read (m, tap.mirrorFraction, 0) : m[0];
                    mr = mirrorFractional ? read (m, tap.mirrorFraction, 1) : m[stereo ? 1 : 0];
                }
                l += ml * tap.T * tap.p;
                r += mr * tap.T * tap.p;
            }

            const auto mid = (l + r) * 0.5f;
            const auto magnitude = tap.meterMid ? std::abs (mid) : juce::jmax (std::abs (l), std::abs (r));
            loud |= magnitude > 0.005f ? 1 : 0;
            wetL[t] += tap.level * (l + tap.g * ((1.0f - tap.side) * mid - l));
            wetR[t] += tap.level * (r + tap.g * (tap.side * mid - r));
        }

        return loud != 0;
    }

    inline int silenceLimit (int n, float timeFrames, float T, float p) noexcept
    {
        auto last = (((float) (n - 1) + ((n - 1) % 2 != 0 ? 0.5f : 0.0f)) * 0.25f + 1.0f) * timeFrames;

        if (T > 0.0f && p > 0.0f)
            last += timeFrames * (float) n * 0.25f;

        return (int) last + 3;
    }
}

bool EchoEngine::canRunSettled (const SettledControls& c, int limit, int length) noexcept
{
    // Every read of the run must either lie wholly in written memory for the whole run (and
    // never touch the frame being written), or lie wholly beyond it: then it reads silence
    // and adds nothing, so it is left out.
    const auto mirror = c.p > 0.0f && c.T > 0.0f;
    const auto readable = juce::jmin (writtenFrames, limit);
    runTaps = 0;
    runMirrors = 0;

    auto classify = [&] (ReadPosition position)
    {
        if (position.whole >= 2 && position.whole + 2 <= readable)
            return 1;

        if (position.whole - 1 > writtenFrames + length)
            return 0;

        return -1;
    };

    for (auto bits = soundingTaps; bits != 0; bits &= bits - 1)
    {
        const auto i = __builtin_ctzll (bits);
        const auto tap = classify (layout.taps[i]);

        if (tap < 0)
            return false;

        if (tap == 0)
            continue;   // the mirror lies farther still

        runTaps |= uint64_t { 1 } << i;

        if (mirror)
        {
            const auto reflected = classify (layout.mirrors[i]);

            if (reflected < 0)
                return false;

            if (reflected > 0)
                runMirrors |= uint64_t { 1 } << i;
        }
    }

    return true;
}

void EchoEngine::processSettledRun (const SettledControls& c, int start, int length) noexcept
{
    const auto wp0 = writePosition;
    const auto stereo = c.stereo;
    const auto T = c.T, p = c.p;
    const auto limit = silenceLimit (c.n, c.timeFrames, T, p);

    alignas (16) float inL[maxRun], inR[maxRun], duck[maxRun], wetL[maxRun], wetR[maxRun];
    float peaks[maxRun];
    int written[maxRun];

    // Inputs, ducking and the readable-frame count of every sample.
    auto frames = writtenFrames;
    auto silent = silentFrames;

    for (int j = 0; j < length; ++j)
    {
        const auto l = sanitise (c.left[start + j]);
        const auto r = stereo ? sanitise (c.right[start + j]) : l;
        inL[j] = l;
        inR[j] = r;

        const auto peak = juce::jmax (std::abs (l), std::abs (r));
        peaks[j] = peak;
        duckEnvelope += (peak - duckEnvelope) * (peak > duckEnvelope ? duckAttack : duckRelease);
        duck[j] = 1.0f + c.d * (1.0f / (1.0f + 15.0f * duckEnvelope) - 1.0f);

        written[j] = frames;
        frames = juce::jmin (c.usable, frames + 1);

        if (peak > 0.0f)
        {
            silent = 0;
        }
        else
        {
            if (silent < c.usable)
                ++silent;

            if (silent >= limit)
                frames = juce::jmin (frames, limit);
        }
    }

    // Writes, with the feedback read one sample at a time as the line grows.
    const auto P = c.timeFrames * c.nc * 0.25f;
    const auto once = clampPosition (P), twice = clampPosition (2.0f * P);

    for (int j = 0; j < length; ++j)
    {
        writePosition = wp0 + j;
        writtenFrames = written[j];
        Frame F1, F2;

        if (T > 0.0f)
        {
            if (p < 1.0f)
                F1 = readDelay (once, stereo);

            if (p > 0.0f)
                F2 = readDelay (twice, stereo);
        }

        auto* frame = delay.getWritableFrame (writePosition);
        frame[0] = inL[j] + F1.left * (1.0f - p) * T + F2.left * (T * T) * p;
        frame[1] = inR[j] + F1.right * (1.0f - p) * T + F2.right * (T * T) * p;
        wetL[j] = wetR[j] = 0.0f;
    }

    // Taps, one at a time over the whole run, in tap order, so every sample adds them up
    // exactly as the one-sample road does.
    const auto g = stereo ? c.g0 : 0.0f;
    const auto meterMid = c.g0 >= 0.5f && stereo;
    constexpr auto mask = tamsel::DelayHistory<1>::pageMask;

    // Samples a read can take from one page, from ring position r on.
    auto spanInPage = [] (int r, float f) noexcept
    {
        const auto within = r & mask;

        if (f == 0.0f)
            return mask + 1 - within;

        return within < 2 ? 0 : mask - within;
    };

    auto ringAt = [this] (int r) noexcept { return r < 0 ? r + ringLength : (r >= ringLength ? r - ringLength : r); };

    for (auto bits = runTaps; bits != 0; bits &= bits - 1)
    {
        const auto i = __builtin_ctzll (bits);
        const auto level = levelCache[i];
        const auto side = panSideRamps[i].getCurrentValue();
        const auto a = layout.taps[i];
        const auto m = layout.mirrors[i];
        const auto mirror = (runMirrors >> i) & 1;
        auto loudest = 0.0f;

        auto accumulate = [&] (int j, Frame R) noexcept
        {
            const auto mid = (R.left + R.right) * 0.5f;
            const auto magnitude = meterMid ? std::abs (mid) : juce::jmax (std::abs (R.left), std::abs (R.right));
            loudest = juce::jmax (loudest, magnitude);
            wetL[j] += level * (R.left + g * ((1.0f - side) * mid - R.left));
            wetR[j] += level * (R.right + g * (side * mid - R.right));
        };

        for (int j = 0; j < length;)
        {
            const auto ra = ringAt (wp0 + j - a.whole);
            const auto rm = mirror ? ringAt (wp0 + j - m.whole) : 0;
            auto span = juce::jmin (length - j, spanInPage (ra, a.fraction));

            if (mirror)
                span = juce::jmin (span, spanInPage (rm, m.fraction));

            if (span <= 0)
            {
                // A read straddling a page boundary: the general read for this one sample.
                writePosition = wp0 + j;
                writtenFrames = written[j];
                auto R = readDelay (a, stereo);

                if (mirror)
                {
                    const auto M = readDelay (m, stereo);
                    R.left += M.left * T * p;
                    R.right += M.right * T * p;
                }

                accumulate (j, R);
                ++j;
                continue;
            }

            const SpanTap spanTap { delay.getFrame (ra), mirror ? delay.getFrame (rm) : nullptr, a.fraction, m.fraction,
                                    T, p, level, g, side, meterMid };
            const auto fa = a.fraction != 0.0f, fm = m.fraction != 0.0f;
            auto* wl = wetL + j;
            auto* wr = wetR + j;

            auto dispatch = [&] (auto isStereo) noexcept
            {
                constexpr bool st = decltype (isStereo)::value;

                if (! mirror)       return fa ? runSpan<true, false, false, st> (spanTap, wl, wr, span)
                                              : runSpan<false, false, false, st> (spanTap, wl, wr, span);
                if (fa && fm)       return runSpan<true, true, true, st> (spanTap, wl, wr, span);
                if (fa)             return runSpan<true, true, false, st> (spanTap, wl, wr, span);
                if (fm)             return runSpan<false, true, true, st> (spanTap, wl, wr, span);
                return runSpan<false, true, false, st> (spanTap, wl, wr, span);
            };

            const auto loud = stereo ? dispatch (std::true_type {}) : dispatch (std::false_type {});

            if (loud)
                loudest = 1.0f;

            j += span;
        }

        if (loudest > 0.005f)
            tapMeters[i] = juce::jmax (tapMeters[i], level * levelNorm);
    }

    // Tone, mix and output, sample by sample.
    const auto mixClamped = juce::jlimit (0.0f, 1.0f, c.mix);
    const auto dryGain = juce::jmin (2.0f * (1.0f - mixClamped), 1.0f);
    const auto wetScale = juce::jmin (2.0f * mixClamped, 1.0f);

    for (int j = 0; j < length; ++j)
    {
        toneState[0] += (wetL[j] * levelNorm - toneState[0]) * toneCoefficient;
        toneState[1] += (wetR[j] * levelNorm - toneState[1]) * toneCoefficient;

        const auto wetGain = wetScale * duck[j];
        lastWet[0] = c.onOff * wetGain * toneState[0] + c.h * heldWet[0];
        c.left[start + j] = inL[j] + c.onOff * ((dryGain - 1.0f) * inL[j] + wetGain * toneState[0]) + c.h * heldWet[0];

        if (stereo)
        {
            lastWet[1] = c.onOff * wetGain * toneState[1] + c.h * heldWet[1];
            c.right[start + j] = inR[j] + c.onOff * ((dryGain - 1.0f) * inR[j] + wetGain * toneState[1]) + c.h * heldWet[1];
        }
    }

    writePosition = wp0 + length;

    if (writePosition == ringLength)
        writePosition = 0;

    writtenFrames = frames;
    silentFrames = silent;
    juce::ignoreUnused (peaks);
}

//==============================================================================
void EchoEngine::process (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, const quillet::EngineParameters& snapshot)
{
    // Feedback and filter states decay towards zero: keep them out of slow denormal arithmetic
    // whoever calls us.
    const juce::ScopedNoDenormals noDenormals;

    const auto channels = juce::jmin (buffer.getNumChannels(), 2);
    const auto length = buffer.getNumSamples();
    const auto start = juce::jlimit (0, length, startSample);
    const auto count = juce::jlimit (0, length - start, numSamples);

    if (channels < 1 || count < 1)
        return;

    const auto stereo = channels > 1;

    delay.requestCapacity (getReach (snapshot, sampleRate), nonRealtime);
    const auto usable = delay.getUsableFrames();
    ringLength = delay.getRingLength();

    const auto onOffTarget = snapshot.effectOn && usable > 0 ? 1.0f : 0.0f;

    if (! onOffReady)
    {
        onOffRamp.setCurrentAndTargetValue (onOffTarget);
        onOffReady = true;
    }
    else
    {
        onOffRamp.setTargetValue (onOffTarget);
    }

    if (usable == 0 || (! onOffRamp.isSmoothing() && onOffRamp.getCurrentValue() <= 0.0f))
        return;

    // Clamp the snapshot.
    const auto t = juce::jlimit (0.001f, 32.0f, finiteOr (snapshot.time, 1.0f));
    const auto tone = juce::jlimit (0.0f, 1.0f, finiteOr (snapshot.tone, 0.68f));
    const auto mix = juce::jlimit (0.0f, 1.0f, finiteOr (snapshot.mix, 0.36f));
    const auto swing = juce::jlimit (0.0f, 1.0f, finiteOr (snapshot.swing, 0.0f));
    const auto ducking = juce::jlimit (0.0f, 1.0f, finiteOr (snapshot.ducking, 0.0f));
    const auto tail = juce::jlimit (0.0f, 0.85f, finiteOr (snapshot.tail, 0.0f));
    const auto n = juce::jlimit (1, maxTaps, snapshot.tapCount);
    const auto timeModulationBase = finiteOr (snapshot.timeModulationBase, 0.0f);
    const auto modulated = timeModulationBase > 0.0f;

    float levelTargets[maxTaps];

    for (int i = 0; i < maxTaps; ++i)
        levelTargets[i] = i < n ? juce::jlimit (0.0f, 1.0f, finiteOr (snapshot.tapLevels[i], 0.0f)) : 0.0f;

    if (! rampsReady)
    {
        currentTime = targetTime = (double) t;
        toneRamp.setCurrentAndTargetValue (tone);
        mixRamp.setCurrentAndTargetValue (mix);
        tailRamp.setCurrentAndTargetValue (tail);
        pingPongRamp.setCurrentAndTargetValue (snapshot.pingPong ? 1.0f : 0.0f);
        pendulumRamp.setCurrentAndTargetValue (snapshot.pendulum ? 1.0f : 0.0f);
        swingRamp.setCurrentAndTargetValue (swing);
        duckingRamp.setCurrentAndTargetValue (ducking);
        tapCountRamp.setCurrentAndTargetValue ((float) n);

        int sounding = 0;

        for (int i = 0; i < maxTaps; ++i)
        {
            tapLevelRamps[i].setCurrentAndTargetValue (levelTargets[i]);
            const auto odd = (sounding & 1) != 0;
            panSideRamps[i].setCurrentAndTargetValue (snapshot.panFlips[i] != odd ? 1.0f : 0.0f);

            if (i < n && levelTargets[i] > silentLevel)
                ++sounding;
        }

        panRampsMoving = false;
        rampsReady = true;
    }
    else
    {
        timeChangePending = timeChangePending
                            || (modulated ? timeModulationBase != lastTimeModulationBase
                                          : ((double) t != targetTime || lastTimeModulationBase > 0.0f));
        targetTime = (double) t;

        toneRamp.setTargetValue (tone);
        mixRamp.setTargetValue (mix);
        tailRamp.setTargetValue (tail);
        pingPongRamp.setTargetValue (snapshot.pingPong ? 1.0f : 0.0f);
        pendulumRamp.setTargetValue (snapshot.pendulum ? 1.0f : 0.0f);
        swingRamp.setTargetValue (swing);
        duckingRamp.setTargetValue (ducking);
        tapCountRamp.setTargetValue ((float) n);

        for (int i = 0; i < maxTaps; ++i)
            tapLevelRamps[i].setTargetValue (levelTargets[i]);
    }

    lastTimeModulationBase = timeModulationBase;

    auto panChanged = ! std::equal (std::begin (panFlipCopy), std::end (panFlipCopy), std::begin (snapshot.panFlips));
    std::copy (std::begin (snapshot.panFlips), std::end (snapshot.panFlips), std::begin (panFlipCopy));

    // Taps above the count keep being processed while they fade out.
    int processed = maxTaps;

    while (processed > 0 && processed - 1 >= n && levelCache[processed - 1] == 0.0f
           && ! tapLevelRamps[processed - 1].isSmoothing() && ! panSideRamps[processed - 1].isSmoothing())
        --processed;

    bool levelRampsMoving = false;

    for (int i = 0; i < processed; ++i)
        levelRampsMoving = levelRampsMoving || tapLevelRamps[i].isSmoothing();

    auto* left = buffer.getWritePointer (0);
    auto* right = stereo ? buffer.getWritePointer (1) : nullptr;

    // Per-sample control values. Once nothing moves any more (every ramp idle, no crossfade,
    // no glide, no level or pan change), they stay as they are for the rest of the call and
    // the control work is skipped: the results are the same, the loop is shorter.
    float x = 0.0f, nc = 0.0f, timeFrames = 1.0f, newFrames = 0.0f, mixValue = 0.0f, T = 0.0f, s = 0.0f, d = 0.0f,
          g0 = 0.0f, p = 0.0f, onOff = 0.0f, h = 0.0f;
    bool settled = false;

    for (int k = 0; k < count; ++k)
    {
        const auto pos = start + k;

        if ((writePosition & tamsel::DelayHistory<1>::pageMask) == 0)
            delay.mapPage (writePosition >> tamsel::DelayHistory<1>::pageShift);

        if (settled && stagedRuns && count - k >= 4)
        {
            const SettledControls controls { left, right, stereo, usable, n, timeFrames, nc, mixValue, T, d, g0, p, onOff, h };

            // Never across the next page boundary of the write position: it maps a page first.
            const auto runLength = juce::jmin (count - k, maxRun,
                                               tamsel::DelayHistory<1>::pageFrames - (writePosition & tamsel::DelayHistory<1>::pageMask));

            if (canRunSettled (controls, silenceLimit (n, timeFrames, T, p), runLength))
            {
                processSettledRun (controls, pos, runLength);
                k += runLength - 1;
                continue;
            }
        }

        if (! settled)
        {
            // Echo time: a jump crossfades between the old and new reads; while an LFO moves it, it glides.
            if (! timeCrossfade.isSmoothing())
            {
                if (timeChangePending)
                {
                    timeChangePending = false;

                    if (currentTime != targetTime)
                    {
                        crossfadeTime = targetTime;
                        timeCrossfade.setCurrentAndTargetValue (0.0f);
                        timeCrossfade.setTargetValue (1.0f);
                    }
                }
                else if (modulated)
                {
                    if (std::abs (targetTime - currentTime) * sampleRate <= 0.0001)
                        currentTime = targetTime;
                    else
                        currentTime += juce::jlimit (-4.0 / sampleRate, 4.0 / sampleRate, (targetTime - currentTime) * glideCoefficient);
                }
            }

            x = 0.0f;

            if (timeCrossfade.isSmoothing())
            {
                const auto v = timeCrossfade.getNextValue();

                if (v == 1.0f)
                    currentTime = crossfadeTime;
                else
                    x = v;
            }

            nc = tapCountRamp.getNextValue();
            timeFrames = juce::jmax (1.0f, (float) (sampleRate * currentTime));
            newFrames = x > 0.0f ? juce::jmax (1.0f, (float) (sampleRate * crossfadeTime)) : 0.0f;
            const auto toneValue = toneRamp.getNextValue();
            mixValue = mixRamp.getNextValue();
            T = tailRamp.getNextValue();
            s = swingRamp.getNextValue();
            d = duckingRamp.getNextValue();
            g0 = pingPongRamp.getNextValue();
            p = pendulumRamp.getNextValue();

            if (toneValue != lastTone)
            {
                const auto fc = juce::jmin (0.45f * (float) sampleRate, 700.0f * std::pow (34.285713f, toneValue));
                toneCoefficient = 1.0f - std::exp (-6.2831855f * fc / (float) sampleRate);
                lastTone = toneValue;
            }

            if (k == 0 || levelRampsMoving)
            {
                bool changed = false;
                uint64_t bits = 0, sounding = 0;

                for (int i = 0; i < processed; ++i)
                {
                    const auto v = tapLevelRamps[i].getNextValue();
                    changed = changed || v != levelCache[i];
                    levelCache[i] = v;

                    if (v > silentLevel)
                    {
                        sounding |= uint64_t { 1 } << i;

                        if (i < n)
                            bits |= uint64_t { 1 } << i;
                    }
                }

                soundingTaps = sounding;

                if (changed || n != normTapCount)
                {
                    float sum = 0.0f;

                    for (auto level : levelCache)
                        sum += level * level;

                    levelNorm = 1.0f / juce::jmax (1.0f, std::sqrt (sum));
                    normTapCount = n;
                }

                if (panChanged || bits != activeTaps)
                {
                    updatePanTargets (snapshot, bits, processed);
                    activeTaps = bits;
                    panChanged = false;
                }
            }
            else if (panChanged)
            {
                updatePanTargets (snapshot, activeTaps, processed);
                panChanged = false;
            }

            onOff = onOffRamp.getNextValue();
            h = holdFade.getNextValue();

            if (panRampsMoving)
            {
                bool stillMoving = false;

                for (int i = 0; i < processed; ++i)
                {
                    panSideRamps[i].getNextValue();
                    stillMoving = stillMoving || panSideRamps[i].isSmoothing();
                }

                panRampsMoving = stillMoving;
            }

            settled = ! levelRampsMoving && ! panRampsMoving && ! panChanged && ! timeChangePending
                      && ! timeCrossfade.isSmoothing() && (! modulated || currentTime == targetTime)
                      && ! tapCountRamp.isSmoothing() && ! toneRamp.isSmoothing() && ! mixRamp.isSmoothing()
                      && ! tailRamp.isSmoothing() && ! swingRamp.isSmoothing() && ! duckingRamp.isSmoothing()
                      && ! pingPongRamp.isSmoothing() && ! pendulumRamp.isSmoothing()
                      && ! onOffRamp.isSmoothing() && ! holdFade.isSmoothing();
        }

        const auto inL = sanitise (left[pos]);
        const auto inR = stereo ? sanitise (right[pos]) : inL;

        // Ducking keyed by the dry input.
        const auto peak = juce::jmax (std::abs (inL), std::abs (inR));
        duckEnvelope += (peak - duckEnvelope) * (peak > duckEnvelope ? duckAttack : duckRelease);
        const auto duckGain = 1.0f + d * (1.0f / (1.0f + 15.0f * duckEnvelope) - 1.0f);

        const auto P = timeFrames * nc * 0.25f;
        const auto Pnew = newFrames * nc * 0.25f;

        // Feedback: one pattern back, or two with the pendulum.
        Frame F1, F2;

        if (T > 0.0f)
        {
            if (p < 1.0f)
            {
                F1 = readDelay (clampPosition (P), stereo);

                if (x > 0.0f)
                    readDelayCrossfaded (clampPosition (Pnew), x, stereo, F1);
            }

            if (p > 0.0f)
            {
                F2 = readDelay (clampPosition (2.0f * P), stereo);

                if (x > 0.0f)
                    readDelayCrossfaded (clampPosition (2.0f * Pnew), x, stereo, F2);
            }
        }

        {
            auto* frame = delay.getWritableFrame (writePosition);
            frame[0] = inL + F1.left * (1.0f - p) * T + F2.left * (T * T) * p;
            frame[1] = inR + F1.right * (1.0f - p) * T + F2.right * (T * T) * p;
        }

        // Taps.
        // Tap positions come from the caches, which recompute only when time, swing or tap count move.
        const auto mirrored = p > 0.0f && T > 0.0f;
        layoutTaps (layout, timeFrames, s, nc, soundingTaps, mirrored);

        if (x > 0.0f)
            layoutTaps (crossfadeLayout, newFrames, s, nc, soundingTaps, mirrored);

        const TapContext context { x, T, p, stereo ? g0 : 0.0f, levelNorm, stereo, g0 >= 0.5f && stereo };
        float wetL = 0.0f, wetR = 0.0f;

        if (p > 0.0f && T > 0.0f)
        {
            if (x > 0.0f) sumTaps<true, true> (context, wetL, wetR);
            else          sumTaps<false, true> (context, wetL, wetR);
        }
        else
        {
            if (x > 0.0f) sumTaps<true, false> (context, wetL, wetR);
            else          sumTaps<false, false> (context, wetL, wetR);
        }

        toneState[0] += (wetL * levelNorm - toneState[0]) * toneCoefficient;
        toneState[1] += (wetR * levelNorm - toneState[1]) * toneCoefficient;

        // Mix: both gains are 1 at 0.5; the dry signal passes at full level while the wet path is off.
        const auto m = juce::jlimit (0.0f, 1.0f, mixValue);
        const auto dryGain = juce::jmin (2.0f * (1.0f - m), 1.0f);
        const auto wetGain = juce::jmin (2.0f * m, 1.0f) * duckGain;

        lastWet[0] = onOff * wetGain * toneState[0] + h * heldWet[0];
        left[pos] = inL + onOff * ((dryGain - 1.0f) * inL + wetGain * toneState[0]) + h * heldWet[0];

        if (stereo)
        {
            lastWet[1] = onOff * wetGain * toneState[1] + h * heldWet[1];
            right[pos] = inR + onOff * ((dryGain - 1.0f) * inR + wetGain * toneState[1]) + h * heldWet[1];
        }

        if (++writePosition == ringLength)
            writePosition = 0;

        writtenFrames = juce::jmin (usable, writtenFrames + 1);

        // After a silence longer than the farthest tap nothing older can sound again,
        // even if the echo time grows later.
        if (peak > 0.0f)
        {
            silentFrames = 0;
        }
        else
        {
            if (silentFrames < usable)
                ++silentFrames;

            if (x == 0.0f && ! tapCountRamp.isSmoothing())
            {
                auto last = (((float) (n - 1) + ((n - 1) % 2 != 0 ? 0.5f : 0.0f)) * 0.25f + 1.0f) * timeFrames;

                if (T > 0.0f && p > 0.0f)
                    last += P;

                const auto limit = (int) last + 3;

                if (silentFrames >= limit)
                    writtenFrames = juce::jmin (writtenFrames, limit);
            }
        }

        if (! onOffRamp.isSmoothing() && onOffRamp.getCurrentValue() <= 0.0f)
        {
            reset();
            return;
        }
    }
}
