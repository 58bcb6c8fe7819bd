// The block routine prepares one modulation plan per block and applies it to every
// sub-block while the LFOs move. Each sub-block's snapshot must be, bit for bit, the
// snapshot the modulation formula gives when worked out afresh from the block's own,
// whatever the previous sub-blocks' windows and offsets touched.

#include <gtest/gtest.h>

#include "params/LfoDestinations.h"
#include "params/NoteValues.h"
#include "processor/QuilletProcessor.h"

#include <cstring>

namespace
{
/** The scan's cosine: the cosine in double precision, rounded once to a float. */
float cosine (float x)
{
    // The plan's scan must round the same way, double cosine then one rounding to float, or the
    // bitwise comparison differs by an ulp.
    return (float) std::cos ((double) x);
}

    using D = quillet::LfoDestinations;
    using Snapshot = quillet::EngineParameters;

    // Per-LFO inputs for one sub-block: output (amount times value, clamped), raw value, amount
    // and destination index.
    struct Lfos
    {
        float outputs[3] {}, values[3] {}, amounts[3] {};
        int destinations[3] {};
    };

    /** The modulation formula written out plainly: 72 sums, every control and every tap. */
    Snapshot modulatePlainly (const QuilletProcessor& p, Snapshot s, int maxTaps, const Lfos& l)
    {
        // Outputs aimed at one destination add up before m clamps the sum to -1..1; indices
        // outside 0..count - 1 are skipped.
        float sums[D::count] {};
        bool tapsScan = false;

        for (int k = 0; k < 3; ++k)
        {
            const auto d = l.destinations[k];

            if (d < 0 || d >= D::count)
                continue;

            sums[d] += l.outputs[k];
            // The scan runs only if some LFO aims at taps with a nonzero amount; otherwise every
            // tap goes through the per-tap branch.
            tapsScan = tapsScan || (d == D::taps && l.amounts[k] != 0.0f);

            // The unmodulated time becomes the base only when a time amount exceeds 1e-5 in size.
            if (d == D::echoTime && std::abs (l.amounts[k]) > 1.0e-5f)
                s.timeModulationBase = s.time;
        }

        auto m = [&sums] (int d) { return juce::jlimit (-1.0f, 1.0f, sums[d]); };

        // An offset of 0 keeps the echo time and the tail as the parameters give them.
        if (m (D::echoTime) != 0.0f)
        {
            // The offset adds to the normalised time parameter; when synced, the note value's
            // beats become seconds at the published tempo, so one beat at 97 gives 60 / 97 ≈ 0.619
            // s.
            const auto t = juce::jlimit (0.0f, 1.0f, p.echoTime->getValue() + m (D::echoTime));
            s.time = p.echoSync->isOn() ? (float) (quillet::NoteValues::beats (quillet::NoteValues::indexForNormalised (t)) * 60.0 / p.publishedTempo.load())
                                        : p.echoTime->plainFromNormalised (t);
        }

        s.tone = juce::jlimit (0.0f, 1.0f, s.tone + m (D::echoTone));
        s.mix = juce::jlimit (0.0f, 1.0f, s.mix + m (D::echoMix));
        s.swing = juce::jlimit (0.0f, 1.0f, s.swing + m (D::echoSwing));
        s.ducking = juce::jlimit (0.0f, 1.0f, s.ducking + m (D::echoDucking));

        if (m (D::echoTail) != 0.0f)
            s.tail = p.echoTail->plainFromNormalised (p.echoTail->getValue() + m (D::echoTail));

        // The end-point offset scales by maxTaps - 1: with 12 of 48 taps and m = 0.5, 12 + 47 *
        // 0.5 = 35.5 rounds to 36, then is held to 1..maxTaps.
        s.tapCount = juce::jlimit (1, maxTaps, juce::roundToInt ((float) s.tapCount + (float) (maxTaps - 1) * m (D::endPoint)));

        const auto n = s.tapCount;

        for (int i = 0; i < 64; ++i)
        {
            if (tapsScan)
            {
                float scan = 0.0f;

                for (int k = 0; k < 3; ++k)
                {
                    if (l.destinations[k] != D::taps)
                        continue;

                    // Each scanning LFO centres a raised-cosine bump of half-width 0.14 at value *
                    // 0.5 + 0.5; tap i sits at i / (n - 1), or 0.5 for a single tap, and taps at
                    // or past n get none. At distance 0 the bump is 1, at 0.07 about 0.5.
                    const auto centre = juce::jlimit (-0.14f, 1.14f, l.values[k] * 0.5f + 0.5f);
                    const auto distance = std::abs ((n == 1 ? 0.5f : (float) i / (float) (n - 1)) - centre);
                    const auto bump = i < n && distance < 0.14f ? (cosine (distance * juce::MathConstants<float>::pi / 0.14f) + 1.0f) * 0.5f : 0.0f;
                    scan += bump * l.amounts[k];
                }

                const auto level = juce::jmax (s.tapLevels[i], 0.0f);
                // A positive scan lifts the level toward 1 by its share and a negative one scales
                // it down: level 0.4 with scan 0.5 gives 0.7, with scan -0.5 gives 0.2; below -1
                // the tap goes silent. The per-tap offset is added after, then clamped.
                const auto scanned = scan < -1.0f ? 0.0f
                                   : scan >= 0.0f ? level + (juce::jmax (1.0f, level) - level) * juce::jmin (scan, 1.0f)
                                                  : (scan + 1.0f) * level;
                s.tapLevels[i] = juce::jlimit (0.0f, 1.0f, scanned + m (D::firstTap + i));
            }
            else if (std::find (std::begin (l.destinations), std::end (l.destinations), D::firstTap + i) != std::end (l.destinations))
            {
                // Without a scan a tap changes only if some LFO names it; other taps keep their
                // level unclamped, -0.0 included.
                s.tapLevels[i] = juce::jlimit (0.0f, 1.0f, s.tapLevels[i] + m (D::firstTap + i));
            }
        }

        return s;
    }

    void expectSameBits (const Snapshot& a, const Snapshot& b)
    {
        // memcmp compares bytes, so 0.0 against -0.0 counts as a difference.
        auto same = [] (auto x, auto y) { return std::memcmp (&x, &y, sizeof (x)) == 0; };

        for (int i = 0; i < 64; ++i)
        {
            ASSERT_TRUE (same (a.tapLevels[i], b.tapLevels[i])) << "tap " << i + 1 << ": " << a.tapLevels[i] << " against " << b.tapLevels[i];
            ASSERT_EQ (a.panFlips[i], b.panFlips[i]);
        }

        EXPECT_TRUE (same (a.time, b.time)) << a.time << " against " << b.time;
        EXPECT_TRUE (same (a.timeModulationBase, b.timeModulationBase));
        EXPECT_TRUE (same (a.tone, b.tone));
        EXPECT_TRUE (same (a.mix, b.mix));
        EXPECT_TRUE (same (a.tail, b.tail));
        EXPECT_TRUE (same (a.swing, b.swing));
        EXPECT_TRUE (same (a.ducking, b.ducking));
        EXPECT_EQ (a.tapCount, b.tapCount);
        EXPECT_EQ (a.pingPong, b.pingPong);
        EXPECT_EQ (a.pendulum, b.pendulum);
        EXPECT_EQ (a.effectOn, b.effectOn);
    }
}

TEST (ModulationPlan, everySubBlockMatchesTheFormulaWorkedOutAfresh)
{
    struct Case
    {
        const char* what;
        int destinations[3];
        float amounts[3];
        int tapCount, maxTaps;
        bool synced;
    };

    const Case cases[] = {
        { "time, taps scan, tone",                { D::echoTime, D::taps, D::echoTone },         { 0.2f, 0.8f, -0.6f }, 64, 64, false },
        { "synced time, tail, mix",               { D::echoTime, D::echoTail, D::echoMix },      { -1.0f, 0.5f, 1.0f }, 64, 64, true },
        { "two scans and a single tap",           { D::taps, D::firstTap + 21, D::taps },        { 1.0f, 0.4f, -0.7f }, 40, 64, false },
        { "scan, end point, tap 1",               { D::taps, D::endPoint, D::firstTap },         { -1.0f, 1.0f, 0.9f }, 12, 48, false },
        { "scan of a single tap",                 { D::taps, D::endPoint, D::firstTap },         { 1.0f, -0.5f, 0.3f }, 1, 1, false },
        { "scan with one amount at 0",            { D::taps, D::taps, D::echoSwing },            { 0.0f, 0.6f, 1.0f }, 9, 64, false },
        { "scan aimed with no amount",            { D::taps, D::firstTap + 3, D::echoDucking },  { 0.0f, -1.0f, 0.5f }, 64, 64, false },
        { "three LFOs on one tap",                { D::firstTap + 5, D::firstTap + 5, D::firstTap + 5 }, { 0.3f, 0.3f, 0.3f }, 64, 64, false },
        { "stray destinations",                   { -1, D::count, D::echoMix },                  { 1.0f, 1.0f, -0.2f }, 64, 64, false },
        { "end point alone",                      { D::endPoint, -1, -1 },                       { 1.0f, 0.0f, 0.0f }, 7, 20, false },
    };

    QuilletProcessor p;
    p.publishedTempo = 97.0;
    p.echoTail->setValueNotifyingHost (0.3f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        p.echoSync->setValueNotifyingHost (c.synced ? 1.0f : 0.0f);
        p.echoTime->setValueNotifyingHost (0.45f);

        auto base = p.getEngineParameters (c.maxTaps);
        base.tapCount = c.tapCount;

        // Levels mix 0, -0.0 on multiples of 7 that are not multiples of 5, and tenths from (i *
        // 37) % 11, tap index 1 getting 0.4, so both zero signs and middle values reach the
        // comparison.
        for (int i = 0; i < 64; ++i)
            base.tapLevels[i] = i % 5 == 0 ? 0.0f : (i % 7 == 0 ? -0.0f : (float) ((i * 37) % 11) / 10.0f);

        // The parameter values are read once per block into the plan, the same ones
        // modulatePlainly reads from the processor.
        ModulationPlan::Sources sources;
        sources.time = p.echoTime;
        sources.tail = p.echoTail;
        sources.timeNormalised = p.echoTime->getValue();
        sources.tailNormalised = p.echoTail->getValue();
        sources.timeSynced = p.echoSync->isOn();
        sources.tempo = p.publishedTempo.load();

        Lfos l;
        std::copy (std::begin (c.destinations), std::end (c.destinations), l.destinations);
        std::copy (std::begin (c.amounts), std::end (c.amounts), l.amounts);

        ModulationPlan plan;
        plan.prepare (base, c.maxTaps, l.amounts, l.destinations, sources);

        // The LFOs sweep back and forth over their whole range, through 0, -0 and the ends.
        Snapshot result;

        // result is reused across all 400 sub-blocks, so a match shows each apply starts from the
        // block's base rather than from what the previous sub-block left.
        for (int subBlock = 0; subBlock < 400; ++subBlock)
        {
            for (int k = 0; k < 3; ++k)
            {
                const auto phase = (float) subBlock * (0.021f + 0.013f * (float) k);
                // Sub-block 7 and every 50th after it set LFO 1 to -0.0 and the others to 1;
                // elsewhere 1.2 sin clamped to -1..1 dwells at the ends.
                l.values[k] = subBlock % 50 == 7 ? (k == 0 ? -0.0f : 1.0f) : juce::jlimit (-1.0f, 1.0f, 1.2f * std::sin (phase));
                l.outputs[k] = juce::jlimit (-1.0f, 1.0f, l.amounts[k] * l.values[k]);
            }

            plan.apply (result, l.outputs, l.values);
            expectSameBits (result, modulatePlainly (p, base, c.maxTaps, l));

            if (HasFailure())
                return;
        }
    }
}
