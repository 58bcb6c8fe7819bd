// The block road's controls on processors with AVX2, eight samples at a time: every control
// takes the values that stepping each sample in turn gives it (advanceControls), but each
// ramp runs through a window of eight samples before the next: the scalar ramps one after
// another, the taps' levels and sides eight taps to a register, straight into the window
// that the varying taps' rows come from. The pan targets are aimed again at the samples
// where the set of sounding taps changes, as a sample at a time does.

#include "engine/EchoBlockRun.h"
#include "engine/EchoDelayReads.h"

#include <cstring>
#include <type_traits>

#if QUILLET_WIDE_KERNELS
#include <immintrin.h>

#define QUILLET_WIDE_CONTROLS __attribute__ ((target ("avx2")))

namespace
{
    /** `count` copies of a value from `out` on: a whole window of eight in one store. */
    template <typename Value>
    QUILLET_WIDE_CONTROLS void fillPiece (Value* out, Value value, int count) noexcept
    {
        if (count == 8)
        {
            if constexpr (std::is_same_v<Value, float>)
                _mm256_storeu_ps (out, _mm256_set1_ps (value));
            else
                _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out), _mm256_set1_epi32 (value));

            return;
        }

        std::fill (out, out + count, value);
    }

    /** `count` values of a ramp, a step each, from `out` on; one standing still gives its value. */
    template <typename Ramp>
    QUILLET_WIDE_CONTROLS void runRamp (Ramp& ramp, float* out, int count) noexcept
    {
        if (! ramp.isSmoothing())
        {
            fillPiece (out, ramp.getCurrentValue(), count);
            return;
        }

        // A copy in a local: the stores into the array could otherwise alias the ramp's fields.
        auto local = ramp;

        for (int k = 0; k < count; ++k)
            out[k] = local.getNextValue();

        ramp = local;
    }

    /** The groups of eight taps that hold a tap of `taps`, a bit per group: its bytes that are not 0. */
    inline int groupsOf (uint64_t taps) noexcept
    {
        const auto bytes = _mm_cvtsi64_si128 ((long long) taps);
        return ~_mm_movemask_epi8 (_mm_cmpeq_epi8 (bytes, _mm_setzero_si128())) & 255;
    }

    /** The lowest group among `groups`, taken off them. */
    inline int nextGroup (int& groups) noexcept
    {
        const auto g = __builtin_ctz ((unsigned) groups);
        groups &= groups - 1;
        return g;
    }

    uint64_t lanesOf (int group) noexcept { return (uint64_t) 255 << (8 * group); }

    /** Eight samples of eight taps, a sample to a row, into eight rows of a tap each. */
    QUILLET_WIDE_CONTROLS void transposeWindow (const float (*bySample)[quillet::numTaps], int firstTap, float (*byTap)[EchoEngine::BlockRun::capacity],
                                           int from) noexcept
    {
        __m256 r[8];

        for (int k = 0; k < 8; ++k)
            r[k] = _mm256_load_ps (bySample[k] + firstTap);

        const auto t0 = _mm256_unpacklo_ps (r[0], r[1]), t1 = _mm256_unpackhi_ps (r[0], r[1]);
        const auto t2 = _mm256_unpacklo_ps (r[2], r[3]), t3 = _mm256_unpackhi_ps (r[2], r[3]);
        const auto t4 = _mm256_unpacklo_ps (r[4], r[5]), t5 = _mm256_unpackhi_ps (r[4], r[5]);
        const auto t6 = _mm256_unpacklo_ps (r[6], r[7]), t7 = _mm256_unpackhi_ps (r[6], r[7]);
        const auto u0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0)), u1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        const auto u2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0)), u3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
        const auto u4 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (1, 0, 1, 0)), u5 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (3, 2, 3, 2));
        const auto u6 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (1, 0, 1, 0)), u7 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (3, 2, 3, 2));
        const __m256 columns[8] { _mm256_permute2f128_ps (u0, u4, 0x20), _mm256_permute2f128_ps (u1, u5, 0x20),
                                  _mm256_permute2f128_ps (u2, u6, 0x20), _mm256_permute2f128_ps (u3, u7, 0x20),
                                  _mm256_permute2f128_ps (u0, u4, 0x31), _mm256_permute2f128_ps (u1, u5, 0x31),
                                  _mm256_permute2f128_ps (u2, u6, 0x31), _mm256_permute2f128_ps (u3, u7, 0x31) };

        for (int k = 0; k < 8; ++k)
            _mm256_storeu_ps (byTap[firstTap + k] + from, columns[k]);
    }

    /** Eight values into `count` rows of a window, `stride` floats apart. */
    QUILLET_WIDE_CONTROLS inline void repeatRow (const float* values, float* rows, int count, int stride) noexcept
    {
        const auto v = _mm256_loadu_ps (values);

        for (int k = 0; k < count; ++k)
            _mm256_storeu_ps (rows + k * stride, v);
    }

    /** The taps of a group above the silent level, and those whose level is not 0. */
    QUILLET_WIDE_CONTROLS inline void levelBits (const float* levels, int& sounding, int& nonZero) noexcept
    {
        const auto v = _mm256_loadu_ps (levels);
        sounding = _mm256_movemask_ps (_mm256_cmp_ps (v, _mm256_set1_ps (quillet::echo::silentLevel), _CMP_GT_OQ));
        nonZero = _mm256_movemask_ps (_mm256_cmp_ps (v, _mm256_setzero_ps(), _CMP_NEQ_UQ));
    }
}

QUILLET_WIDE_CONTROLS void EchoEngine::aimLevelsWide (const quillet::EngineParameters& snapshot, int count) noexcept
{
    // Each tap's level clamped to 0..1 (a level that is not finite counts as 0), and 0 from the count up.
    const auto exponent = _mm256_set1_epi32 (0x7f800000);
    const auto index = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);

    const auto sameCount = count == appliedTapCount;

    for (int g = 0; g < 8; ++g)
    {
        const auto level = _mm256_loadu_ps (snapshot.tapLevels + 8 * g);

        // A group whose inputs are the last call's, bit for bit, already points where they aim it.
        if (sameCount)
        {
            const auto same = _mm256_cmpeq_epi32 (_mm256_castps_si256 (level), _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (appliedLevels + 8 * g)));

            if (_mm256_movemask_epi8 (same) == -1)
                continue;
        }

        const auto finite = _mm256_cmpgt_epi32 (exponent, _mm256_and_si256 (_mm256_castps_si256 (level), exponent));
        const auto below = _mm256_cmpgt_epi32 (_mm256_set1_epi32 (count - 8 * g), index);
        // As jlimit orders its tests, so that a level of -0 stays -0.
        auto clamped = _mm256_and_ps (level, _mm256_castsi256_ps (finite));
        clamped = _mm256_blendv_ps (clamped, _mm256_setzero_ps(), _mm256_cmp_ps (clamped, _mm256_setzero_ps(), _CMP_LT_OQ));
        clamped = _mm256_blendv_ps (clamped, _mm256_set1_ps (1.0f), _mm256_cmp_ps (_mm256_set1_ps (1.0f), clamped, _CMP_LT_OQ));
        alignas (32) float targets[8];
        _mm256_store_ps (targets, _mm256_and_ps (clamped, _mm256_castsi256_ps (below)));
        movingLevels |= (uint64_t) (unsigned) tapLevelRamps.aimGroup (g, targets) << (8 * g);
    }
}

QUILLET_WIDE_CONTROLS uint64_t EchoEngine::silentCaches() const noexcept
{
    uint64_t bits = 0;

    for (int g = 0; g < 8; ++g)
        bits |= (uint64_t) (unsigned) _mm256_movemask_ps (_mm256_cmp_ps (_mm256_load_ps (levelCache + 8 * g), _mm256_setzero_ps(), _CMP_EQ_OQ))
                << (8 * g);

    return bits;
}

QUILLET_WIDE_CONTROLS void EchoEngine::stepScalarControls (const CallState& call, int from, int count) noexcept
{
    auto& run = *blockRun;
    auto crossfades = false;

    if (call.modulated && ! timeChangePending && ! timeCrossfade.isSmoothing())
    {
        // A glide alone, as stepTime takes it, with the time in a register the while. Each step
        // rounds as stepTime's does: above 2^19 frames a read position is a float step (1/16
        // frame) from the next, so a time that differs in its last bit moves every read.
        const auto target = targetTime, rate = sampleRate, limit = glideLimit, coefficient = glideCoefficient;
        auto current = currentTime;

        for (int k = from; k < from + count; ++k)
        {
            if (std::abs (target - current) * rate <= 0.0001)
                current = target;
            else
                current += juce::jlimit (-limit, limit, (target - current) * coefficient);

            run.timeFrames[k] = juce::jmax (1.0f, (float) (rate * current));
        }

        currentTime = current;
        fillPiece (run.crossfade + from, 0.0f, count);
        fillPiece (run.newFrames + from, 0.0f, count);
    }
    else
    {
        for (int k = from; k < from + count; ++k)
        {
            const auto x = stepTime (call);
            run.crossfade[k] = x;
            run.timeFrames[k] = juce::jmax (1.0f, (float) (sampleRate * currentTime));
            run.newFrames[k] = x > 0.0f ? juce::jmax (1.0f, (float) (sampleRate * crossfadeTime)) : 0.0f;
            crossfades = crossfades || x > 0.0f;
        }
    }

    // The tap count's ramp: whether it still moves after each step decides the silence bound.
    const auto countStepsLeft = tapCountRamp.getStepsLeft();
    run.stillCount = run.stillCount && countStepsLeft == 0;
    run.stillSwing = run.stillSwing && ! swingRamp.isSmoothing();
    run.stillPingPong = run.stillPingPong && ! pingPongRamp.isSmoothing();
    run.stillTail = run.stillTail && ! tailRamp.isSmoothing();
    run.stillPendulum = run.stillPendulum && ! pendulumRamp.isSmoothing();
    runRamp (tapCountRamp, run.tapCount + from, count);
    runRamp (toneRamp, run.toneCoefficient + from, count);   // the tone until the run's coefficients are worked out
    runRamp (mixRamp, run.mix + from, count);
    runRamp (tailRamp, run.tail + from, count);
    runRamp (swingRamp, run.swing + from, count);
    runRamp (duckingRamp, run.ducking + from, count);
    runRamp (pingPongRamp, run.pingPong + from, count);
    runRamp (pendulumRamp, run.pendulum + from, count);
    runRamp (onOffRamp, run.onOff + from, count);
    runRamp (holdFade, run.hold + from, count);

    run.crossfading = run.crossfading || crossfades;

    if (countStepsLeft == 0 && ! crossfades && run.stillTail && run.stillPendulum)
    {
        // The usual piece: the tap count and the tail stand still and no crossfade runs.
        run.mirrored = run.mirrored || (run.pendulum[from] > 0.0f && run.tail[from] > 0.0f);
        fillPiece (run.boundCount + from, call.n, count);
        return;
    }

    for (int k = from; k < from + count; ++k)
    {
        const auto countMoves = countStepsLeft - (k - from + 1) > 0;
        run.mirrored = run.mirrored || (run.pendulum[k] > 0.0f && run.tail[k] > 0.0f);
        run.boundCount[k] = run.crossfade[k] == 0.0f && ! countMoves ? call.n : 0;
    }
}

QUILLET_WIDE_CONTROLS void EchoEngine::stepLevelsAndSides (const quillet::EngineParameters& snapshot, CallState& call, int window, int from, int count,
                                     bool first, BlockWindow& w) noexcept
{
    auto& run = *blockRun;
    const auto refreshing = first || call.levelRampsMoving;

    // Nothing moves and the window holds no group yet: nothing to step or keep.
    if (! refreshing && ! call.panChanged && ! panRampsMoving && w.levelGroups == 0 && w.sideGroups == 0)
        return;

    const auto slot = from - window;
    auto* levelRows = run.windowLevels[slot];
    auto* sideRows = run.windowSides[slot];
    constexpr auto stride = quillet::numTaps;

    // The levels: only while some ramp moves (or on a call's first sample) are the caches refreshed.
    int stepped = 0;

    if (refreshing)
    {
        stepped = groupsOf (movingLevels);
        uint64_t still = 0;

        for (auto groups = stepped; groups != 0;)
        {
            const auto g = nextGroup (groups);

            // A group the window takes up now held its cached levels on the samples before.
            if ((w.levelGroups & (1 << g)) == 0)
                repeatRow (levelCache + 8 * g, run.windowLevels[0] + 8 * g, slot, stride);

            int moved;
            still |= (uint64_t) (unsigned) tapLevelRamps.stepGroup (g, count, levelRows + 8 * g, stride, moved) << (8 * g);
            w.moved |= (uint64_t) (unsigned) moved << (8 * g);
            std::memcpy (levelCache + 8 * g, levelRows + (count - 1) * stride + 8 * g, 8 * sizeof (float));
        }

        movingLevels = still;
        w.levelGroups |= stepped;
    }

    for (auto groups = w.levelGroups & ~stepped; groups != 0;)
    {
        const auto g = nextGroup (groups);
        repeatRow (levelCache + 8 * g, levelRows + 8 * g, count, stride);
    }

    // Sample by sample: the sounding taps, a new aim for the sides where they change, then the sides' steps.
    const auto processedTaps = echo::tapsBelow (call.processed);
    int stepFrom = 0;

    auto stepSides = [&] (int until)
    {
        if (until <= stepFrom)
            return;

        const auto groups = panRampsMoving ? groupsOf (movingPans) : 0;
        uint64_t still = 0;

        for (auto moving = groups; moving != 0;)
        {
            const auto g = nextGroup (moving);

            if ((w.sideGroups & (1 << g)) == 0)
                repeatRow (panSideRamps.getCurrentValues() + 8 * g, run.windowSides[0] + 8 * g, slot + stepFrom, stride);

            int moved;
            still |= (uint64_t) (unsigned) panSideRamps.stepGroup (g, until - stepFrom, sideRows + stepFrom * stride + 8 * g, stride, moved)
                     << (8 * g);
            w.moved |= (uint64_t) (unsigned) moved << (8 * g);
        }

        for (auto standing = w.sideGroups & ~groups; standing != 0;)
        {
            const auto g = nextGroup (standing);
            repeatRow (panSideRamps.getCurrentValues() + 8 * g, sideRows + stepFrom * stride + 8 * g, until - stepFrom, stride);
        }

        if (panRampsMoving)
        {
            movingPans = still;
            panRampsMoving = still != 0;
        }

        w.sideGroups |= groups;
        stepFrom = until;
    };

    // The sounding taps and those with a level at sample k of the piece.
    auto setsAt = [&] (int k, uint64_t& sounding, uint64_t& nonZero)
    {
        sounding = soundingTaps;
        nonZero = nonZeroLevels;

        for (auto groups = stepped; groups != 0;)
        {
            const auto g = nextGroup (groups);
            int loud, some;
            levelBits (levelRows + k * stride + 8 * g, loud, some);
            sounding = (sounding & ~lanesOf (g)) | ((uint64_t) (unsigned) loud << (8 * g));
            nonZero = (nonZero & ~lanesOf (g)) | ((uint64_t) (unsigned) some << (8 * g));
        }

        sounding &= processedTaps;
        nonZero &= processedTaps;
    };

    // A level moves one way through a piece, so where its first and last samples agree on the
    // sets, every sample between does too: one look serves the piece. Without a level that
    // moves the sets stand still.
    auto looks = 1;
    uint64_t lastSounding = 0, lastNonZero = 0;

    if (stepped != 0)
    {
        uint64_t firstSounding, firstNonZero;
        setsAt (0, firstSounding, firstNonZero);
        setsAt (count - 1, lastSounding, lastNonZero);

        if (firstSounding != lastSounding || firstNonZero != lastNonZero)
            looks = count;
    }

    for (int k = 0; k < looks; ++k)
    {
        if (stepped != 0)
        {
            uint64_t sounding = lastSounding, nonZero = lastNonZero;

            if (looks > 1)
                setsAt (k, sounding, nonZero);

            soundingTaps = sounding;
            nonZeroLevels = nonZero;
            run.levelled |= soundingTaps | nonZeroLevels;
            run.sounding |= soundingTaps;
        }

        const auto bits = soundingTaps & echo::tapsBelow (call.n);

        if (call.panChanged || (refreshing && bits != activeTaps))
        {
            stepSides (k);
            aimPanSides (snapshot, refreshing ? bits : activeTaps, call.processed);

            if (refreshing)
                activeTaps = bits;

            call.panChanged = false;
        }
    }

    stepSides (count);
}

QUILLET_WIDE_CONTROLS void EchoEngine::keepBlockWindow (int window, int count, const BlockWindow& w) noexcept
{
    // Taps that moved become varying: their rows up to the window hold what they started the run with.
    auto& run = *blockRun;
    const auto newly = w.moved & run.levelled & ~run.varying;

    for (auto bits = newly; bits != 0; bits &= bits - 1)
    {
        const auto i = __builtin_ctzll (bits);
        std::fill (run.levels[i], run.levels[i] + window, run.firstLevels[i]);
        std::fill (run.sides[i], run.sides[i] + window, run.firstSides[i]);
    }

    run.varying |= newly;

    for (auto groups = groupsOf (run.varying); groups != 0;)
    {
        const auto g = nextGroup (groups);
        const auto taps = (run.varying >> (8 * g)) & 255;

        if ((w.levelGroups & (1 << g)) != 0)
            transposeWindow (run.windowLevels, 8 * g, run.levels, window);
        else
            for (auto left = taps; left != 0; left &= left - 1)
                fillPiece (run.levels[8 * g + __builtin_ctzll (left)] + window, levelCache[8 * g + __builtin_ctzll (left)], count);

        if ((w.sideGroups & (1 << g)) != 0)
            transposeWindow (run.windowSides, 8 * g, run.sides, window);
        else
            for (auto left = taps; left != 0; left &= left - 1)
                fillPiece (run.sides[8 * g + __builtin_ctzll (left)] + window, panSideRamps.getCurrentValue (8 * g + __builtin_ctzll (left)), count);
    }
}

void EchoEngine::controlBlockRun (const SubBlock* subBlocks, int& sub, int& done, CallState& call) noexcept
{
    auto& run = *blockRun;
    run.stillSwing = run.stillPingPong = run.stillTail = run.stillPendulum = run.stillCount = true;
    // The first sub-block of the run asks for the capacity its settings need.
    float reachTime = -1.0f;
    int reachTapCount = -1;

    for (int window = 0; window < run.length; window += 8)
    {
        const auto windowEnd = juce::jmin (run.length, window + 8);
        BlockWindow w;

        // A window splits where a sub-block begins: each piece has one snapshot.
        for (auto j = window; j < windowEnd;)
        {
            while (subBlocks[sub].length == 0)
                ++sub;

            const auto& snapshot = subBlocks[sub].snapshot;
            const auto first = done == 0;
            const auto count = juce::jmin (windowEnd - j, subBlocks[sub].length - done);

            if (first)
            {
                // What process() does at the start of a call; the on/off fade stays at 1. The
                // request is the same while the echo time and the tap count stand still.
                if (snapshot.time != reachTime || snapshot.tapCount != reachTapCount)
                {
                    reachTime = snapshot.time;
                    reachTapCount = snapshot.tapCount;
                    delay.requestCapacity (getReach (snapshot, sampleRate), false);
                }

                beginCall (snapshot, call, true);

                // A call's first sample refreshes every processed tap: only they count as sounding.
                const auto processedTaps = echo::tapsBelow (call.processed);
                soundingTaps &= processedTaps;
                nonZeroLevels &= processedTaps;
                normTapCount = call.n;
            }

            stepScalarControls (call, j, count);
            stepLevelsAndSides (snapshot, call, window, j, count, first, w);

            if ((done += count) == subBlocks[sub].length)
            {
                ++sub;
                done = 0;
            }

            j += count;
        }

        keepBlockWindow (window, windowEnd - window, w);
    }
}
#else
void EchoEngine::controlBlockRun (const SubBlock*, int&, int&, CallState&) noexcept {}
void EchoEngine::aimLevelsWide (const quillet::EngineParameters&, int) noexcept {}
uint64_t EchoEngine::silentCaches() const noexcept { return 0; }
#endif
