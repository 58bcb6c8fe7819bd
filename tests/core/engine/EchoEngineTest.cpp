// The echo engine against numbers worked from its formulas and against the plain model
// in EchoReference.h.

#include <gtest/gtest.h>

#include "engine/EchoEngine.h"
#include "EchoReference.h"
#include "support/RoadComparison.h"

#include <random>

namespace
{
// Tests of the echo engine, driven as the processor drives it, checked against values worked by
// hand from the engine's formulas or against echoreference::render given the same settings. The
// helpers build a parameter snapshot, copy it into the reference's Settings, render a buffer block
// by block, and make impulses or seeded noise as input. Each render first publishes the delay's
// ready pages and clears the tap meters, then processes the block. Later tests cover exact
// passthrough at mix 0, the switch-off fade, independence from the block split, non-finite input,
// the tail length, clearing, and staged runs at two widths.
constexpr float defaultLevels[] = { 0.77272725f, 0, 0, 0, 0.56060606f, 0, 0, 0, 0.34848487f, 0, 0, 0, 0.22727275f };

// Echo time 0.5 s and 64 taps, with only the levels in defaultLevels set: indices 0, 4, 8 and 12,
// which the tests below place at 1, 2, 3 and 4 echo times.
quillet::EngineParameters defaultSnapshot()
{
    quillet::EngineParameters p;
    p.time = 0.5f;
    p.tapCount = 64;

    for (size_t i = 0; i < std::size (defaultLevels); ++i)
        p.tapLevels[i] = defaultLevels[i];

    return p;
}

// Copies the whole tapLevels and panFlips arrays, not just the first tapCount entries, so the
// reference gets the same entries beyond the count as the engine.
echoreference::Settings settingsFor (const quillet::EngineParameters& p, double rate)
{
    echoreference::Settings s;
    s.sampleRate = rate;
    s.timeSeconds = p.time;
    s.tapCount = p.tapCount;
    s.levels.assign (std::begin (p.tapLevels), std::end (p.tapLevels));
    s.flips.assign (std::begin (p.panFlips), std::end (p.panFlips));
    s.swing = p.swing;
    s.tail = p.tail;
    s.tone = p.tone;
    s.mix = p.mix;
    s.ducking = p.ducking;
    s.pingPong = p.pingPong;
    s.pendulum = p.pendulum;
    return s;
}

struct Rendered
{
    std::vector<float> left, right;
};

/** Runs the engine as the processor does: pages published at every block. */
Rendered run (EchoEngine& engine, const quillet::EngineParameters& p, const std::vector<float>& inL,
              const std::vector<float>& inR, int blockSize, int channels = 2)
{
    // The buffer holds exactly the input's length, so the last call gets the remainder: 100000
    // samples in blocks of 512 make 195 full calls and one of 160.
    const auto total = (int) inL.size();
    juce::AudioBuffer<float> buffer (channels, total);

    for (int i = 0; i < total; ++i)
    {
        buffer.setSample (0, i, inL[(size_t) i]);

        // With one channel only the left input is written; the right input is ignored.
        if (channels > 1)
            buffer.setSample (1, i, inR[(size_t) i]);
    }

    for (int pos = 0; pos < total; pos += blockSize)
    {
        // Ready pages are published before every process call, as in the processor; the split test
        // below does the same for each stretch.
        engine.getDelay().publishReadyPages();
        engine.clearTapMeters();
        engine.process (buffer, pos, juce::jmin (blockSize, total - pos), p);
    }

    Rendered r;
    r.left.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + total);
    // channels - 1 is channel 0 in mono, so a mono render returns the same samples as left and
    // right.
    r.right.assign (buffer.getReadPointer (channels - 1), buffer.getReadPointer (channels - 1) + total);
    return r;
}

std::vector<float> impulse (int length, int at = 0, float value = 1.0f)
{
    std::vector<float> v ((size_t) length, 0.0f);
    // at must lie inside length; the index is not checked.
    v[(size_t) at] = value;
    return v;
}

std::vector<float> noise (int length, unsigned seed, float gain = 0.5f)
{
    // A fixed seed gives the same noise every call, so the engine and the reference, or two
    // renders, see identical input drawn from [-gain, gain).
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-gain, gain);
    std::vector<float> v ((size_t) length);

    for (auto& x : v)
        x = dist (rng);

    return v;
}

void expectMatchesReference (const quillet::EngineParameters& p, double rate, const std::vector<float>& inL,
                             const std::vector<float>& inR, float tolerance, int blockSize = 512)
{
    EchoEngine engine;
    engine.prepare (rate, p);
    const auto got = run (engine, p, inL, inR, blockSize);
    const auto want = echoreference::render (settingsFor (p, rate), inL, inR);

    int failures = 0;

    // At most five failing samples are reported, each showing both channels, so a wide mismatch
    // does not flood the log.
    for (size_t i = 0; i < inL.size() && failures < 5; ++i)
    {
        if (std::abs (got.left[i] - want.left[i]) > tolerance || std::abs (got.right[i] - want.right[i]) > tolerance)
        {
            ADD_FAILURE() << "sample " << i << ": got " << got.left[i] << ", " << got.right[i]
                          << " want " << want.left[i] << ", " << want.right[i];
            ++failures;
        }
    }
}
} // namespace

TEST (EchoEngine, defaultPatternEchoesAtWholeEchoTimesWithNormalisedLevels)
{
    // 48 kHz, a quarter note at 120 BPM: taps 1, 5, 9 and 13 sound 1, 2, 3 and 4 echo times late.
    const auto p = defaultSnapshot();
    EchoEngine engine;
    engine.prepare (48000.0, p);
    const auto in = impulse (100000);
    const auto out = run (engine, p, in, in, 512);

    // The squares of the four levels sum to about 1.0845, and 1/sqrt(1.0845) = 0.96026.
    EXPECT_NEAR (engine.getLevelNorm(), 0.96026f, 1.0e-5f);

    // One-pole tone at 0.68: fc = 700 * 34.285713^0.68 Hz; mix 0.36 gives a wet gain of 0.72 and full dry.
    const double fc = 700.0 * std::pow (34.285713, 0.68);
    // The one-pole step is state += (x - state) * c, so an impulse leaves c on the echo sample,
    // c(1 - c) on the next, and so on.
    const double c = 1.0 - std::exp (-2.0 * M_PI * fc / 48000.0);
    const double levels[] = { 0.77272725, 0.56060606, 0.34848487, 0.22727275 };

    EXPECT_FLOAT_EQ (out.left[0], 1.0f);

    for (int k = 0; k < 4; ++k)
    {
        // 0.5 s at 48 kHz is 24000 frames, so echo k lands at 24000 * k.
        const auto at = (size_t) (24000 * (k + 1));
        // Echo 1, for example, is 0.77272725 * 0.96026 * c * 0.72.
        const double expected = levels[k] * 0.96026 * c * 0.72;
        EXPECT_NEAR (out.left[at], expected, 2.0e-5) << "echo " << k + 1;
        EXPECT_NEAR (out.right[at], expected, 2.0e-5) << "echo " << k + 1;
        EXPECT_NEAR (out.left[at - 1], 0.0, 1.0e-6) << "nothing before echo " << k + 1;
        EXPECT_NEAR (out.left[at + 1], expected * (1.0 - c), 2.0e-5) << "tone decay after echo " << k + 1;
    }

    // Between the dry impulse and the first echo every sample must be exactly zero.
    for (size_t i = 1; i < 24000; ++i)
        ASSERT_EQ (out.left[i], 0.0f) << i;
}

TEST (EchoEngine, levelNormalisationFollowsTheSumOfSquares)
{
    // The norm is 1/sqrt of the sum of squared levels, and it never goes above 1: one tap at 0.5
    // (sum 0.25) keeps 1, 64 taps at 1 give 1/8, four give 1/2.
    struct Case { std::vector<float> levels; int taps; float norm; };
    const Case cases[] = {
        { { 0.5f }, 1, 1.0f },
        { std::vector<float> (64, 1.0f), 64, 0.125f },
        { { 1.0f, 1.0f, 1.0f, 1.0f }, 4, 0.5f },
        { { 1.0f, 1.0f, 1.0f, 1.0f }, 2, 1.0f / std::sqrt (2.0f) },   // taps beyond the count are silent
    };

    for (const auto& c : cases)
    {
        quillet::EngineParameters p;
        p.time = 0.01f;
        p.tapCount = c.taps;

        for (size_t i = 0; i < c.levels.size(); ++i)
            p.tapLevels[i] = c.levels[i];

        EchoEngine engine;
        engine.prepare (48000.0, p);
        run (engine, p, impulse (64), impulse (64), 64);
        EXPECT_NEAR (engine.getLevelNorm(), c.norm, 1.0e-6f) << c.taps << " taps";
    }
}

// Tap index 1 sits at 1.25 echo times, and full swing adds 0.125: 1.375. Its one tap at level 1
// keeps a norm of 1, and mix 0.5 gives a wet gain of 1.
TEST (EchoEngine, swingDelaysOddTapsByUpToAnEighthEchoTime)
{
    // 44.1 kHz, 0.5 s, 4 taps, swing 1: tap 2 reads 22050 * 1.375 = 30318.75 frames back.
    quillet::EngineParameters p;
    p.time = 0.5f;
    p.tapCount = 4;
    p.swing = 1.0f;
    p.tapLevels[1] = 1.0f;
    p.mix = 0.5f;
    p.tone = 1.0f;

    EchoEngine engine;
    engine.prepare (44100.0, p);
    const auto in = impulse (40000);
    const auto out = run (engine, p, in, in, 256);

    // Catmull-Rom weights of an impulse read at fraction 0.75, then the tone filter.
    const double f = 0.75;
    // The read point 30318.75 has its four Catmull-Rom points at frames 30317 to 30320, with these
    // weights for fraction 0.75.
    const double weights[] = { 0.5 * (-f + 2 * f * f - f * f * f), 0.5 * (2 - 5 * f * f + 3 * f * f * f),
                               0.5 * (f + 4 * f * f - 3 * f * f * f), 0.5 * (-f * f + f * f * f) };
    // At tone 1 the cutoff is held to 0.45 of the sample rate, so the rate drops out of the
    // coefficient.
    const double c = 1.0 - std::exp (-2.0 * M_PI * 0.45);   // tone 1: 0.45 of the rate
    double state = 0;

    for (int j = 30317; j < 30330; ++j)
    {
        // Past the four weighted frames the wet input is zero and only the filter's decay is left.
        const auto wet = j - 30317 < 4 ? weights[j - 30317] : 0.0;
        state += (wet - state) * c;
        EXPECT_NEAR (out.left[(size_t) j], state, 1.0e-5) << j;
    }

    // Nothing may sound before the first frame of the interpolated read.
    for (int j = 1; j < 30317; ++j)
        ASSERT_EQ (out.left[(size_t) j], 0.0f) << j;
}

/** Taps first, first + step, ... below end: the sounding taps of a pattern. */
static std::vector<int> tapsFrom (int first, int end, int step)
{
    std::vector<int> taps;

    // For example tapsFrom (1, 40, 2) gives 1, 3, ..., 39, twenty taps, and tapsFrom (0, 64, 7)
    // gives 0, 7, ..., 63.
    for (int t = first; t < end; t += step)
        taps.push_back (t);

    return taps;
}

TEST (EchoEngine, matchesThePlainModel)
{
    struct Case { const char* name; double rate; float time; int taps; std::vector<int> sounding; float swing, tail, tone, mix, ducking; bool pingPong, pendulum; std::vector<int> flips; };
    const Case cases[] = {
        { "defaults", 48000, 0.125f, 64, { 0, 4, 8, 12 }, 0, 0, 0.68f, 0.36f, 0, false, false, {} },
        { "swing", 44100, 0.125f, 8, { 0, 1, 2, 3, 5 }, 0.6f, 0, 0.5f, 0.5f, 0, false, false, {} },
        { "tail", 48000, 0.0625f, 4, { 0, 2 }, 0, 0.5f, 1.0f, 0.5f, 0, false, false, {} },
        { "pingpong", 48000, 0.0625f, 8, { 0, 1, 3, 6 }, 0, 0.3f, 0.8f, 0.7f, 0, true, false, { 3 } },
        { "pendulum", 96000, 0.03125f, 6, { 0, 1, 2, 5 }, 0.4f, 0.6f, 0.9f, 0.5f, 0, true, true, {} },
        { "ducking", 48000, 0.0625f, 4, { 0, 1 }, 0, 0.2f, 0.7f, 0.6f, 0.8f, false, false, {} },
        { "mix 1", 192000, 0.015625f, 3, { 0, 2 }, 0, 0.4f, 0.3f, 1.0f, 0, false, false, {} },
        // More than eight sounding taps: the batched tap sum.
        { "9 taps, swing", 48000, 0.03125f, 9, tapsFrom (0, 9, 1), 0.5f, 0.3f, 0.8f, 0.6f, 0, false, false, {} },
        { "20 of 40, swing, pendulum", 48000, 0.0078125f, 40, tapsFrom (1, 40, 2), 0.7f, 0.4f, 0.6f, 0.7f, 0, true, true, { 5, 17 } },
        { "64 taps, swing, pendulum", 44100, 0.00390625f, 64, tapsFrom (0, 64, 1), 0.3f, 0.5f, 0.9f, 0.8f, 0.2f, true, true, tapsFrom (0, 64, 7) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        quillet::EngineParameters p;
        p.time = c.time;
        p.tapCount = c.taps;

        // Levels cycle 0.3, 0.4, 0.5, 0.6, 0.7 with the tap index, so tap 4 and tap 9 sound at
        // 0.7.
        for (auto i : c.sounding)
            p.tapLevels[i] = 0.3f + 0.1f * (float) (i % 5);

        for (auto i : c.flips)
            p.panFlips[i] = true;

        p.swing = c.swing;
        p.tail = c.tail;
        p.tone = c.tone;
        p.mix = c.mix;
        p.ducking = c.ducking;
        p.pingPong = c.pingPong;
        p.pendulum = c.pendulum;

        // Each case renders 0.4 s, whatever the rate, with different seeds for the two channels.
        const auto length = (int) (c.rate * 0.4);
        auto inL = noise (length, 1, 0.5f), inR = noise (length, 2, 0.5f);

        // Silence in the middle lets the echoes ring alone.
        for (int i = length / 3; i < length; ++i)
            inL[(size_t) i] = inR[(size_t) i] = 0.0f;

        expectMatchesReference (p, c.rate, inL, inR, 2.0e-5f);
    }
}

TEST (EchoEngine, pingPongAlternatesSoundingTapsAndFlipsSwapOne)
{
    // Taps 1 and 3 sound, tap 2 is silent: tap 1 left, tap 3 right. Flipping tap 1 puts it right too.
    for (const bool flipFirst : { false, true })
    {
        quillet::EngineParameters p;
        p.time = 0.125f;
        p.tapCount = 4;
        p.tapLevels[0] = 1.0f;
        p.tapLevels[2] = 1.0f;
        p.pingPong = true;
        p.panFlips[0] = flipFirst;
        p.mix = 0.5f;
        p.tone = 1.0f;

        EchoEngine engine;
        engine.prepare (48000.0, p);
        // Only the left channel gets the impulse, so the mid signal is 0.5.
        const auto inL = impulse (20000), inR = impulse (20000, 0, 0.0f);
        const auto out = run (engine, p, inL, inR, 480);

        // A left-only impulse: mid 0.5 goes wholly to the tap's side; norm 1/sqrt 2; tone c.
        const double c = 1.0 - std::exp (-2.0 * M_PI * 0.45);
        // Two taps at level 1 make a norm of 1/sqrt 2; mix 0.5 leaves the wet gain at 1.
        const double peak = 0.5 / std::sqrt (2.0) * c;
        // 0.125 s at 48 kHz is 6000 frames; tap index 2 sits at 1.5 echo times, 9000 frames.
        const size_t tap1 = 6000, tap3 = 9000;   // offsets 1 and 1.5 echo times

        EXPECT_NEAR (out.left[tap1], flipFirst ? 0.0 : peak, 1.0e-5);
        EXPECT_NEAR (out.right[tap1], flipFirst ? peak : 0.0, 1.0e-5);
        EXPECT_NEAR (out.left[tap3], 0.0, 1.0e-3);
        EXPECT_NEAR (out.right[tap3], peak, 1.0e-5);
    }
}

// Even with feedback at 0.8, mix 0 must give back every input sample unchanged; blocks of 333 do
// not divide 20000.
TEST (EchoEngine, mixZeroReturnsTheInputBitForBit)
{
    auto p = defaultSnapshot();
    p.time = 0.01f;
    p.mix = 0.0f;
    p.tail = 0.8f;
    EchoEngine engine;
    engine.prepare (48000.0, p);
    const auto inL = noise (20000, 3), inR = noise (20000, 4);
    const auto out = run (engine, p, inL, inR, 333);

    for (size_t i = 0; i < inL.size(); ++i)
    {
        ASSERT_EQ (out.left[i], inL[i]) << i;
        ASSERT_EQ (out.right[i], inR[i]) << i;
    }
}

TEST (EchoEngine, effectOffFadesOverTwentyMillisecondsThenPassesTheInput)
{
    auto p = defaultSnapshot();
    p.time = 0.01f;
    p.mix = 1.0f;
    EchoEngine engine;
    engine.prepare (48000.0, p);
    // The first render fills the line at full mix, so there is echo to fade out.
    run (engine, p, noise (4800, 5), noise (4800, 6), 480);

    p.effectOn = false;
    const auto inL = noise (4800, 7), inR = noise (4800, 8);
    const auto out = run (engine, p, inL, inR, 480);

    // 960 samples of fade at 48 kHz: the dry signal comes back as the ramp falls.
    int firstExact = -1;

    // firstExact goes back to -1 at every mismatch, so it ends at the first sample of the final
    // run of exact passthrough.
    for (int i = 0; i < 4800; ++i)
        if (out.left[(size_t) i] != inL[(size_t) i] || out.right[(size_t) i] != inR[(size_t) i])
            firstExact = -1;
        else if (firstExact < 0)
            firstExact = i;

    // 20 ms at 48 kHz is 960 samples; the output must match the input exactly from sample 959 on.
    EXPECT_EQ (firstExact, 959);
    // Sample 900 is still inside the fade, so the wet signal must still change it.
    EXPECT_NE (out.left[900], inL[900]);

    // Switched on again: the echo starts from an empty line.
    p.effectOn = true;
    const auto silence = std::vector<float> (400, 0.0f);
    // 400 samples of silence after switching back on must stay exactly zero, so nothing from
    // before the switch may sound.
    const auto back = run (engine, p, silence, silence, 100);

    for (auto v : back.left)
        ASSERT_EQ (v, 0.0f);
}

TEST (EchoEngine, outputDoesNotDependOnHowABlockIsSplit)
{
    auto p = defaultSnapshot();
    p.time = 0.02f;
    p.tapCount = 16;
    p.tail = 0.6f;
    p.pingPong = true;
    p.pendulum = true;
    p.swing = 0.3f;

    // q differs from p in time, a level, a flip, pendulum, tone and tap count, so the switch at
    // 8192 changes several smoothed controls at once.
    auto q = p;
    q.time = 0.031f;
    q.tapLevels[3] = 0.9f;
    q.panFlips[4] = true;
    q.pendulum = false;
    q.tone = 0.2f;
    q.tapCount = 9;

    const auto inL = noise (16384, 9), inR = noise (16384, 10);

    auto render = [&] (auto nextSize)
    {
        EchoEngine engine;
        engine.prepare (48000.0, p);
        juce::AudioBuffer<float> buffer (2, 16384);
        buffer.copyFrom (0, 0, inL.data(), 16384);
        buffer.copyFrom (1, 0, inR.data(), 16384);

        for (int pos = 0; pos < 16384;)
        {
            // The settings change at sample 8192, a boundary in every split.
            const auto limit = pos < 8192 ? 8192 : 16384;
            // Blocks stop at 8192 in both splits, so both renders switch to q at the same sample.
            const auto len = juce::jmin (nextSize(), limit - pos);
            engine.getDelay().publishReadyPages();
            engine.process (buffer, pos, len, pos < 8192 ? p : q);
            pos += len;
        }

        return buffer;
    };

    const auto whole = render ([] { return 4096; });
    std::mt19937 rng (11);
    // The second render uses stretches of 1 to 8 samples from a fixed seed, against 4096-sample
    // blocks in the first.
    const auto split = render ([&] { return (int) (rng() % 8) + 1; });

    // Per-sample smoothing: the split changes no more than the order in which the fast
    // kernels add a sample's terms.
    for (int ch = 0; ch < 2; ++ch)
        echoroads::expectClose ({ whole.getReadPointer (ch), whole.getReadPointer (ch) + 16384 },
                                { split.getReadPointer (ch), split.getReadPointer (ch) + 16384 }, false, ch == 0 ? "left" : "right");
}

// NaN and both infinities at samples 100 to 102 test heavy feedback, full ducking and pendulum
// together.
TEST (EchoEngine, nonFiniteInputCountsAsSilence)
{
    auto p = defaultSnapshot();
    p.time = 0.01f;
    p.tail = 0.85f;
    p.ducking = 1.0f;
    p.pendulum = true;
    EchoEngine engine;
    engine.prepare (48000.0, p);

    auto in = impulse (9600);
    in[100] = std::numeric_limits<float>::quiet_NaN();
    in[101] = std::numeric_limits<float>::infinity();
    in[102] = -std::numeric_limits<float>::infinity();
    const auto out = run (engine, p, in, in, 64);

    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << i;

    // The echo of the first impulse still sounds one echo time later.
    EXPECT_GT (std::abs (out.left[480]), 0.01f);
}

TEST (EchoEngine, tailLengthFollowsTheRepeats)
{
    quillet::EngineParameters p;
    p.time = 1.0f;
    p.tapCount = 4;
    p.tail = 0.5f;
    // Four taps a quarter echo time apart span 1 s per pattern; the last tap ends at (1 + 3 *
    // 0.25) * 1 = 1.75 s.
    EXPECT_DOUBLE_EQ (EchoEngine::getTailLengthSeconds (p), 8.75);   // 4 * 1 * 0.25 * 7 + 1.75

    p.tail = 0.004f;
    // At tail 0.004 only the single pass counts: 1.75 s.
    EXPECT_DOUBLE_EQ (EchoEngine::getTailLengthSeconds (p), 1.75);

    p.tail = 0.0f;
    p.swing = 1.0f;
    p.tapCount = 2;   // the last tap is odd: swing adds half a quarter
    // Tap index 1 at 1.25 echo times plus 0.125 of swing gives 1.375 s.
    EXPECT_DOUBLE_EQ (EchoEngine::getTailLengthSeconds (p), 1.375);

    p = defaultSnapshot();
    EXPECT_DOUBLE_EQ (EchoEngine::getTailLengthSeconds (p), 8.375);   // (63 * 0.25 + 1) * 0.5

    p.effectOn = false;
    // With the effect off the engine reports no tail at all.
    EXPECT_DOUBLE_EQ (EchoEngine::getTailLengthSeconds (p), 0.0);
}

TEST (EchoEngine, clearEmptiesTheLineAtOnce)
{
    auto p = defaultSnapshot();
    p.time = 0.01f;
    p.mix = 1.0f;
    EchoEngine engine;
    engine.prepare (48000.0, p);
    run (engine, p, noise (4800, 12), noise (4800, 13), 480);
    // clear runs between two renders, with no silence rendered first, so the line has to be empty
    // at once.
    engine.clear();

    const auto silence = std::vector<float> (2000, 0.0f);
    const auto out = run (engine, p, silence, silence, 500);

    for (auto v : out.left)
        ASSERT_EQ (v, 0.0f);
}

TEST (EchoEngine, stagedRunsGiveTheSameSamplesAsOneSampleAtATime)
{
    struct Case { const char* name; float time; int taps; float swing, tail; bool pingPong, pendulum; int channels; bool silenceAfter; };
    const Case cases[] = {
        { "whole frames", 0.125f, 64, 0.0f, 0.5f, true, false, 2, false },
        { "fractional, swing", 0.0313f, 64, 0.7f, 0.5f, true, false, 2, false },
        { "pendulum", 0.0217f, 40, 0.3f, 0.8f, true, true, 2, true },
        { "mono", 0.0173f, 12, 0.2f, 0.6f, true, true, 1, true },
        { "short time", 0.0004f, 3, 0.0f, 0.85f, false, false, 2, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        quillet::EngineParameters p;
        p.time = c.time;
        p.tapCount = c.taps;

        for (int i = 0; i < c.taps; ++i)
            p.tapLevels[i] = i % 3 == 1 ? 0.0f : 0.2f + 0.7f * (float) ((i * 7) % 10) / 10.0f;

        p.panFlips[5] = true;
        p.swing = c.swing;
        p.tail = c.tail;
        p.pingPong = c.pingPong;
        p.pendulum = c.pendulum;
        p.ducking = 0.4f;

        // Long enough to cross several pages of the write position.
        const int length = 60000;
        auto inL = noise (length, 21), inR = noise (length, 22);

        if (c.silenceAfter)
            for (int i = length / 4; i < length; ++i)
                inL[(size_t) i] = inR[(size_t) i] = 0.0f;

        auto render = [&] (bool staged, bool wide)
        {
            EchoEngine engine;
            // The road and the width are chosen before prepare, on a fresh engine for each render.
            engine.setStagedRuns (staged);
            engine.forceWidth (wide ? quillet::echo::Width::avx512 : quillet::echo::Width::sse2);
            engine.prepare (48000.0, p);
            auto out = run (engine, p, inL, inR, 1000, c.channels);

            std::vector<float> meters;

            // All 64 tap meters are read after the last block of 1000 samples.
            for (int i = 0; i < 64; ++i)
                meters.push_back (engine.getTapMeter (i));

            return std::make_pair (out, meters);
        };

        // The reference is the unstaged road at the sse2 width.
        const auto single = render (false, false);

        // Without AVX2 the staged kernels keep the single road's operations in its order.
        for (const auto wide : { false, true })
        {
            SCOPED_TRACE (wide ? "four frames to a register" : "two frames to a register");
            const auto staged = render (true, wide);
            // Left, right and the meters are checked at both widths; the third argument is true
            // only for the narrow width, which the comment above ties to keeping the single road's
            // order of operations.
            echoroads::expectClose (staged.first.left, single.first.left, ! wide, "left");
            echoroads::expectClose (staged.first.right, single.first.right, ! wide, "right");
            echoroads::expectClose (staged.second, single.second, ! wide, "meters");
        }
    }
}
