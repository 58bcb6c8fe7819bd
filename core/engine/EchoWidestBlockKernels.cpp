// The block road's tap kernel eight samples to a register, for processors with AVX-512: the
// same reads, filters, weights and meter as the four-sample kernel of EchoWideBlockKernels.cpp,
// each operation on twice the samples.

#include "engine/EchoWideBlockTap.h"

#include "engine/EchoFormulas.h"

#if QUILLET_WIDE_KERNELS
#include <immintrin.h>

// Everything marked with this is compiled for these extensions whatever the rest of the build
// targets. Running it on a processor without them is an illegal-instruction fault.
#define QUILLET_WIDEST __attribute__ ((target ("avx512f,avx512vl,avx512dq,avx512bw,avx2,fma")))

namespace quillet::echo::wide
{
namespace
{
    constexpr auto pageMask = tamsel::DelayHistory<1>::pageMask;
    constexpr auto pageShift = tamsel::DelayHistory<1>::pageShift;
    // Channels are interleaved left then right, so the odd lanes of a 16-float register are the
    // right channels of eight samples.
    constexpr __mmask16 rightLanes = 0xaaaa;

    /** Eight samples' values, each twice: one per channel of each sample. */
    QUILLET_WIDEST inline __m512 eachTwice (__m256 v) noexcept
    {
        // Lanes 2k and 2k+1 both take v[k], which matches the interleaved left/right layout of the
        // reads and wet sums.
        return _mm512_permutexvar_ps (_mm512_setr_epi32 (0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7), _mm512_castps256_ps512 (v));
    }

    /** Left and right of each sample swapped. */
    QUILLET_WIDEST inline __m512 swapSides (__m512 v) noexcept
    {
        // Swaps each adjacent pair of lanes, so adding the result to the original puts L+R in both
        // lanes of every sample.
        return _mm512_permute_ps (v, _MM_SHUFFLE (2, 3, 0, 1));
    }

    /** Catmull-Rom of eight samples at their own fractions, as a four-point filter. */
    QUILLET_WIDEST inline __m512 interpolate (const float* page, __m256i at, __m256 fraction) noexcept
    {
        // Each pointer starts two frames before the read frame: eight floats cover frames at-2,
        // at-1, at and at+1, with L and R interleaved.
        alignas (32) int frames[8];
        _mm256_store_si256 (reinterpret_cast<__m256i*> (frames), at);
        const float* p[8];

        for (int q = 0; q < 8; ++q)
            p[q] = page + 2 * frames[q] - 4;

        // Samples two apart share a register, their halves (two frames each) sorted by age
        // across the lanes, then paired with their neighbours' frame by frame.
        const auto even0 = _mm512_insertf32x8 (_mm512_castps256_ps512 (_mm256_loadu_ps (p[0])), _mm256_loadu_ps (p[2]), 1);
        const auto even1 = _mm512_insertf32x8 (_mm512_castps256_ps512 (_mm256_loadu_ps (p[4])), _mm256_loadu_ps (p[6]), 1);
        const auto odd0 = _mm512_insertf32x8 (_mm512_castps256_ps512 (_mm256_loadu_ps (p[1])), _mm256_loadu_ps (p[3]), 1);
        const auto odd1 = _mm512_insertf32x8 (_mm512_castps256_ps512 (_mm256_loadu_ps (p[5])), _mm256_loadu_ps (p[7]), 1);
        // After the 128-bit shuffles and the pair shuffles, y3, y2, y1 and y0 hold frames at-2,
        // at-1, at and at+1 for samples 0 to 7 in order, two lanes per sample.
        const auto olderEven = _mm512_shuffle_f32x4 (even0, even1, 0x88), newerEven = _mm512_shuffle_f32x4 (even0, even1, 0xdd);
        const auto olderOdd = _mm512_shuffle_f32x4 (odd0, odd1, 0x88), newerOdd = _mm512_shuffle_f32x4 (odd0, odd1, 0xdd);
        const auto y3 = _mm512_shuffle_ps (olderEven, olderOdd, _MM_SHUFFLE (1, 0, 1, 0));
        const auto y2 = _mm512_shuffle_ps (olderEven, olderOdd, _MM_SHUFFLE (3, 2, 3, 2));
        const auto y1 = _mm512_shuffle_ps (newerEven, newerOdd, _MM_SHUFFLE (1, 0, 1, 0));
        const auto y0 = _mm512_shuffle_ps (newerEven, newerOdd, _MM_SHUFFLE (3, 2, 3, 2));

        const auto f = eachTwice (fraction), f2 = _mm512_mul_ps (f, f);
        const auto half = _mm512_set1_ps (0.5f), one = _mm512_set1_ps (1.0f);
        // The read lies f frames before at. At f = 0 only middle is 1, giving frame at; at f = 1
        // only older is 1, giving frame at-1. At f = 0.5 the weights are -0.0625, 0.5625, 0.5625
        // and -0.0625, which sum to 1.
        const auto oldest = _mm512_mul_ps (_mm512_fmadd_ps (half, f, _mm512_set1_ps (-0.5f)), f2);
        const auto older = _mm512_mul_ps (_mm512_fmadd_ps (_mm512_fmadd_ps (_mm512_set1_ps (-1.5f), f, _mm512_set1_ps (2.0f)), f, half), f);
        const auto middle = _mm512_fmadd_ps (_mm512_fmadd_ps (_mm512_set1_ps (1.5f), f, _mm512_set1_ps (-2.5f)), f2, one);
        const auto newer = _mm512_mul_ps (_mm512_fmadd_ps (_mm512_fmadd_ps (_mm512_set1_ps (-0.5f), f, one), f, _mm512_set1_ps (-0.5f)), f);

        auto sum = _mm512_mul_ps (middle, y1);
        sum = _mm512_fmadd_ps (newer, y0, sum);
        sum = _mm512_fmadd_ps (older, y2, sum);
        return _mm512_fmadd_ps (oldest, y3, sum);
    }

    /** The page that all eight reads at ring positions `at` lie inside (with their newer and two
        older frames), trying the page of the last reads first; null when they do not. */
    struct PageOfEightReads
    {
        // base and start hold the last page found and its first ring position. They carry over
        // from one register to the next within a run.
        const float* base = nullptr;
        int start = 0;

        QUILLET_WIDEST const float* find (const tamsel::DelayHistory<1>& delay, __m256i& at) noexcept
        {
            for (int attempt = 0; attempt < 2; ++attempt)
            {
                if (base != nullptr)
                {
                    // A read fits when frames within-2 through within+1 all lie in the page, that
                    // is when 2 ≤ within ≤ pageMask - 1.
                    const auto within = _mm256_sub_epi32 (at, _mm256_set1_epi32 (start));
                    const auto inside = _mm256_cmpgt_epi32_mask (within, _mm256_set1_epi32 (1))
                                        & _mm256_cmpgt_epi32_mask (_mm256_set1_epi32 (pageMask), within);

                    if (inside == 0xff)
                    {
                        at = within;
                        return base;
                    }

                    // On the second attempt the page was just taken from lane 0 and still does not
                    // hold all eight reads, so the reads straddle pages.
                    if (attempt > 0)
                        return nullptr;
                }

                // The page is chosen from lane 0's position alone. A null slot leaves base null,
                // and the loop then ends with null.
                start = _mm256_cvtsi256_si32 (at) & ~pageMask;
                base = delay.getSlot (start >> pageShift);
            }

            return nullptr;
        }
    };

    /** The larger of each lane (written with a full mask: GCC 12's plain form warns on its
        undefined pass-through). */
    QUILLET_WIDEST inline __m512 most16 (__m512 a, __m512 b) noexcept
    {
        // Mask 0xffff keeps every lane, so this is the plain lane-wise maximum.
        return _mm512_maskz_max_ps (0xffff, a, b);
    }

    /** The largest of `count` values, four registers of sixteen side by side. */
    QUILLET_WIDEST inline float largest (const float* values, int count) noexcept
    {
        // Every accumulator starts at values[0], so count must be at least 1. Example with count
        // 70: one 64-value block, no 16-value block, and six values in the scalar loop.
        auto most = _mm512_set1_ps (values[0]), most1 = most, most2 = most, most3 = most;
        int j = 0;

        for (; j + 64 <= count; j += 64)
        {
            most = most16 (most, _mm512_loadu_ps (values + j));
            most1 = most16 (most1, _mm512_loadu_ps (values + j + 16));
            most2 = most16 (most2, _mm512_loadu_ps (values + j + 32));
            most3 = most16 (most3, _mm512_loadu_ps (values + j + 48));
        }

        most = most16 (most16 (most, most1), most16 (most2, most3));

        for (; j + 16 <= count; j += 16)
            most = most16 (most, _mm512_loadu_ps (values + j));

        alignas (64) float lanes[16];
        _mm512_store_ps (lanes, most);
        auto result = *std::max_element (lanes, lanes + 16);

        for (; j < count; ++j)
            result = juce::jmax (result, values[j]);

        return result;
    }

    QUILLET_WIDEST inline void locate (__m256 d, __m256i positions, __m256i& at, __m256& fraction) noexcept
    {
        // Truncation toward zero equals floor for positive distances. Example: d = 10.25 gives at
        // = position - 10 and fraction 0.25.
        const auto whole = _mm256_cvttps_epi32 (d);
        fraction = _mm256_sub_ps (d, _mm256_cvtepi32_ps (whole));
        at = _mm256_sub_epi32 (positions, whole);
    }

    template <Sides sides, bool mirrored, bool varying, bool paged>
    QUILLET_WIDEST int runChunks (const TapRun& t, float& meter, uint64_t* leftOut) noexcept
    {
        auto& run = t.run;
        const auto& plan = run.plan;
        // g is the ping-pong amount. In the fixed-level case, 1 - g of the first level goes to
        // each channel directly, and g/2 is split between the sides by the tap's side value.
        const auto g = plan.pingPong;
        const auto one = _mm512_set1_ps (1.0f);
        const auto pull = _mm512_set1_ps (g * 0.5f);
        const auto meterMid = g >= 0.5f;
        const auto offset = _mm256_set1_ps (t.offset), mirrorFactor = _mm256_set1_ps (t.mirrorFactor);
        const auto count = _mm256_set1_ps (t.count);
        const auto reflected = _mm512_set1_ps (plan.reflected);
        const auto steps = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
        const auto mirrorReadable = mirrored && t.mirror.readable;

        // Everything the loop reads but its stores cannot change, in locals: the wet sums it
        // writes could otherwise alias these fields, and each would be read again every time.
        const auto length = run.length;
        const auto* const timeFrames = run.timeFrames;
        const auto* const levels = t.levels;
        const auto* const sideRows = t.sides;
        auto* const wetSums = run.wet;
        const auto* const tapPageStart = t.tap.page;
        const auto* const mirrorPageStart = t.mirror.page;
        const auto tapPosition = _mm256_set1_epi32 (t.tap.position), mirrorPosition = _mm256_set1_epi32 (t.mirror.position);

        // With levels fixed over the run, the direct and crossed weights are built once here; the
        // crossed left lane takes 1 - side and the right lane takes side. The varying case
        // rebuilds them every register.
        auto direct = _mm512_set1_ps (t.firstLevel * (1.0f - g));
        auto crossed = _mm512_mask_blend_ps (rightLanes, _mm512_set1_ps (t.firstLevel * g * 0.5f * (1.0f - t.firstSide)),
                                             _mm512_set1_ps (t.firstLevel * g * 0.5f * t.firstSide));

        // The meter, only while it may still rise: which samples are loud, here; the largest
        // level * norm among them once the run is through.
        auto most = t.firstLevel;

        if constexpr (varying)
            most = largest (t.levels, run.length);

        // The meter is only worked on when the tap could still raise it, that is when its loudest
        // level times the run's largest norm exceeds the current meter.
        const auto open = meter < most * run.loudestNorm;
        __mmask16 loudness[EchoEngine::BlockRun::capacity / 8];
        PageOfEightReads lastTapPage, lastMirrorPage;
        int j = 0;

        for (; j + 8 <= length; j += 8)
        {
            const auto frames = _mm256_loadu_ps (timeFrames + j);
            const auto positions = _mm256_add_epi32 (_mm256_set1_epi32 (j), steps);
            __m256i at;
            __m256 fraction;
            // Tap reads lie offset × timeFrames before each sample's ring position, which is
            // tap.position + j + lane.
            locate (_mm256_mul_ps (offset, frames), _mm256_add_epi32 (tapPosition, positions), at, fraction);
            // A non-null page start means the positions index it directly. Only the paged build
            // looks pages up, and a register whose reads fit no single page is marked in leftOut
            // and skipped, with no wet sum written for it.
            const auto* page = tapPageStart;

            if constexpr (paged)
            {
                if (page == nullptr && (page = lastTapPage.find (t.delay, at)) == nullptr)
                {
                    // j is a multiple of eight, so the eight bits never cross a 64-bit word.
                    // Setting loudness to 0 keeps the meter pass off this register.
                    leftOut[j >> 6] |= uint64_t { 255 } << (j & 63);
                    loudness[j >> 3] = 0;
                    continue;
                }
            }

            auto read = interpolate (page, at, fraction);

            if (mirrorReadable)
            {
                // The mirror read's distance is mirrorFactor × frames + frames × count / 4. The
                // read is weighted by reflected and added to the tap read.
                const auto distance = _mm256_add_ps (_mm256_mul_ps (mirrorFactor, frames),
                                                     _mm256_mul_ps (_mm256_mul_ps (frames, count), _mm256_set1_ps (0.25f)));
                locate (distance, _mm256_add_epi32 (mirrorPosition, positions), at, fraction);
                const auto* mirrorPage = mirrorPageStart;

                if constexpr (paged)
                {
                    if (mirrorPage == nullptr && (mirrorPage = lastMirrorPage.find (t.delay, at)) == nullptr)
                    {
                        leftOut[j >> 6] |= uint64_t { 255 } << (j & 63);
                        loudness[j >> 3] = 0;
                        continue;
                    }
                }

                read = _mm512_fmadd_ps (reflected, interpolate (mirrorPage, at, fraction), read);
            }

            // Without varying levels every lane sounds. With them, samples at or below silentLevel
            // get level 0 and are kept out of the meter.
            __mmask16 sounds = 0xffff;

            if constexpr (varying)
            {
                const auto level = eachTwice (_mm256_loadu_ps (levels + j));
                sounds = _mm512_cmp_ps_mask (level, _mm512_set1_ps (quillet::echo::silentLevel), _CMP_GT_OQ);
                const auto level0 = _mm512_maskz_mov_ps (sounds, level);

                if constexpr (sides == Sides::direct)
                    direct = level0;

                if constexpr (sides == Sides::crossed)
                {
                    const auto side = eachTwice (_mm256_loadu_ps (sideRows + j));
                    crossed = _mm512_mul_ps (_mm512_mul_ps (level0, pull), _mm512_mask_blend_ps (rightLanes, _mm512_sub_ps (one, side), side));
                }
            }

            // both holds L+R of each sample in both of its lanes, and crossed weights each lane's
            // share of that sum.
            const auto both = _mm512_add_ps (read, swapSides (read));
            auto* out = wetSums + 2 * j;
            // The wet sums accumulate across taps, so they are loaded, added to and stored back.
            auto wet = _mm512_loadu_ps (out);

            if constexpr (sides == Sides::direct)
                wet = _mm512_fmadd_ps (direct, read, wet);

            if constexpr (sides == Sides::crossed)
                wet = _mm512_fmadd_ps (crossed, both, wet);

            _mm512_storeu_ps (out, wet);

            if (! open)
                continue;

            // The mid signal above the floor is the sum above twice it; else the louder side above it.
            __mmask16 loud;

            if (meterMid)
            {
                // In mid mode a sample is loud when |L+R| > 2 × floor, which is the same as the
                // mean of the two sides exceeding the floor.
                loud = _mm512_cmp_ps_mask (_mm512_abs_ps (both), _mm512_set1_ps (2.0f * quillet::echo::meterFloor), _CMP_GT_OQ);
            }
            else
            {
                loud = _mm512_cmp_ps_mask (_mm512_abs_ps (read), _mm512_set1_ps (quillet::echo::meterFloor), _CMP_GT_OQ);
                // In side mode a sample is loud when either lane is, so each lane's bit is copied
                // to its partner lane.
                loud = (__mmask16) (loud | ((loud >> 1) & 0x5555) | ((loud << 1) & 0xaaaa));
            }

            // Samples whose level is silent never count toward the meter, however loud their read.
            loudness[j >> 3] = (__mmask16) (loud & sounds);
        }

        if (open)
        {
            auto loudest = _mm512_setzero_ps();

            // Only registers with a loud, sounding lane are weighed. Each candidate is the
            // sample's level times its levelNorm, so a level of 0.5 with norm 0.8 gives 0.4, which
            // raises a meter of 0.3.
            for (int k = 0; k < j; k += 8)
            {
                if (loudness[k >> 3] == 0)
                    continue;

                const auto norms = _mm256_loadu_ps (run.levelNorm + k);
                const auto candidates = eachTwice (_mm256_mul_ps (varying ? _mm256_loadu_ps (t.levels + k) : _mm256_set1_ps (t.firstLevel), norms));
                loudest = _mm512_max_ps (loudest, _mm512_maskz_mov_ps (loudness[k >> 3], candidates));
            }

            meter = juce::jmax (meter, _mm512_reduce_max_ps (loudest));
        }

        // j is the number of samples covered, a multiple of eight no larger than length. Samples
        // from j onward are not touched here.
        return j;
    }

    template <Sides sides, bool mirrored, bool varying, bool paged>
    struct EightSamples
    {
        // Wraps runChunks in a class template with a static run, which is the form handed to
        // TapDispatch along with the mirrored and varying flags.
        static int run (const TapRun& t, float& meter, uint64_t* leftOut) noexcept
        {
            return runChunks<sides, mirrored, varying, paged> (t, meter, leftOut);
        }
    };
}

int runTapWidest (const TapRun& t, float& meter, uint64_t* leftOut, bool mirrored, bool varying) noexcept
{
    return TapDispatch<EightSamples>::run (t, meter, leftOut, mirrored, varying);
}
}
#else
namespace quillet::echo::wide
{
// Without the wide kernels compiled in, this covers no samples.
int runTapWidest (const TapRun&, float&, uint64_t*, bool, bool) noexcept { return 0; }
}
#endif
