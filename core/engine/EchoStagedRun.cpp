// The staged road: while the controls stand still (or only the time crossfade moves),
// a run of samples goes a stage at a time: the inputs, the feedback writes, each tap over
// the whole run, then ducking, tone and mix. At SSE2 each sample gets the same arithmetic
// in the same order as on the sample-by-sample road; at the fused widths the kernels of
// the table add the same terms in another order.

#include "engine/EchoDelayReads.h"
#include "engine/kernels/EchoKernels.h"
#include "engine/kernels/FinishRun.h"

#include <climits>

namespace
{
    constexpr auto pageMask = tamsel::DelayHistory<1>::pageMask;
    constexpr auto pageShift = tamsel::DelayHistory<1>::pageShift;

    /** Samples a read can take from one page, from ring position r on. */
    int spanInPage (int r, float fraction) noexcept
    {
        const auto within = r & pageMask;

        if (fraction == 0.0f)
            return pageMask + 1 - within;

        return within < 2 ? 0 : pageMask - within;
    }

    /** Tone, ducking, mix and output of a run's samples from `from` on, a sample at a time with
        the sample-by-sample road's operations; `followed`: the finish kernel has run the ducking
        follower over the whole run (r.envelopes); `constant`: no control comes as an array. The
        states and controls live in locals: the output stores could otherwise alias them and
        hold every step up behind a store and a load. */
    template <bool followed, bool constant>
    void finishSamples (echo::FinishRun& r, int from) noexcept
    {
        const auto at = [] (const float* values, float value, int j) { return constant || values == nullptr ? value : values[j]; };
        const auto levelNorm = r.levelNorm, toneCoefficient = r.toneCoefficient, mix = r.mix, ducking = r.ducking;
        const auto onOff = r.onOff, hold = r.hold, heldL = r.heldL, heldR = r.heldR, attack = r.duckAttack, release = r.duckRelease;
        const auto mixGains = echo::mixGains (mix);
        auto toneL = r.toneL, toneR = r.toneR, envelope = r.envelope, lastL = r.lastL, lastR = r.lastR;

        for (int j = from; j < r.length; ++j)
        {
            const auto norm = at (r.levelNorms, levelNorm, j), coefficient = at (r.toneCoefficients, toneCoefficient, j);
            echo::toneStep (toneL, r.wet[2 * j], norm, coefficient);
            echo::toneStep (toneR, r.wet[2 * j + 1], norm, coefficient);

            // The ducking follower runs here, beside the tone filter, so that the two chains
            // of dependent steps overlap. Without ducking the gain is 1 to the bit.
            if constexpr (followed)
                envelope = r.envelopes[2 * j];
            else
                echo::followDucking (envelope, r.peaks[j], attack, release);

            const auto d = at (r.duckings, ducking, j);
            const auto gains = constant ? mixGains : echo::mixGains (at (r.mixes, mix, j));
            const auto wetGain = gains.wet * (d != 0.0f ? echo::duckingGain (envelope, d) : 1.0f);
            const auto fade = at (r.onOffs, onOff, j), holding = at (r.holds, hold, j);
            r.outL[j] = echo::outputSample (r.inL[j], fade, gains.dry, wetGain, toneL, holding, heldL, lastL);

            if (r.outR != nullptr)
                r.outR[j] = echo::outputSample (r.inR[j], fade, gains.dry, wetGain, toneR, holding, heldR, lastR);
        }

        r.toneL = toneL;
        r.toneR = toneR;
        r.envelope = envelope;
        r.lastL = lastL;
        r.lastR = lastR;
    }
}

bool EchoEngine::canRunStaged (const SampleControls& c, const CallState& call, int& length, bool crossfading) noexcept
{
    // Every read of the run must either lie wholly in written memory for the whole run (and
    // never touch the frame being written), or lie beyond it for the whole run: then it
    // reads silence. A read the line is about to reach shortens the run to end before it.
    // Only without a crossfade may the silence bound shrink the written frames during the run.
    const auto mirror = c.pendulum > 0.0f && c.tail > 0.0f;
    const auto pattern = c.timeFrames * c.tapCount * 0.25f;
    const auto readable = crossfading ? writtenFrames
                                      : juce::jmin (writtenFrames, echo::silenceLimit (call.n, c.timeFrames, c.tail, c.pendulum, pattern));

    if (crossfading)
    {
        layoutTaps (layout, c.timeFrames, c.swing, c.tapCount, soundingTaps, mirror);
        layoutTaps (crossfadeLayout, c.newFrames, c.swing, c.tapCount, soundingTaps, mirror);
    }

    runTaps = runMirrors = runNewTaps = runNewMirrors = 0;

    auto classify = [&] (ReadPosition position)
    {
        if (position.whole >= 2 && position.whole + 2 <= readable)
            return 1;

        // The line grows by at most a frame a sample: silent for this many samples yet.
        const auto silentFor = position.whole - 1 - writtenFrames;

        if (silentFor >= echo::minStagedRun)
        {
            length = juce::jmin (length, silentFor);
            return 0;
        }

        return -1;
    };

    for (auto bits = soundingTaps; bits != 0; bits &= bits - 1)
    {
        const auto i = __builtin_ctzll (bits);
        const auto bit = uint64_t { 1 } << i;
        const ReadPosition* reads[4] { &layout.taps[i], &crossfadeLayout.taps[i], &layout.mirrors[i], &crossfadeLayout.mirrors[i] };
        uint64_t* masks[4] { &runTaps, &runNewTaps, &runMirrors, &runNewMirrors };

        if (! crossfading)
        {
            // Without a crossfade the mirror lies farther than its tap: a silent tap has a silent mirror.
            const auto tap = classify (*reads[0]);

            if (tap < 0)
                return false;

            if (tap == 0)
                continue;

            runTaps |= bit;

            if (mirror)
            {
                const auto reflected = classify (*reads[2]);

                if (reflected < 0)
                    return false;

                if (reflected > 0)
                    runMirrors |= bit;
            }

            continue;
        }

        for (int r = 0; r < (mirror ? 4 : 2); ++r)
        {
            const auto kind = classify (*reads[r]);

            if (kind < 0)
                return false;

            if (kind > 0)
                *masks[r] |= bit;
        }
    }

    return true;
}

void EchoEngine::prefetchRun (int firstPosition, int length) const noexcept
{
    // Frames written a beat or more ago have left the caches once many instances run: ask
    // for the lines of every stream a run of a few taps reads and writes at once, so that
    // their misses overlap instead of each stream stalling at its start.
    const auto stream = [this, length] (int at)
    {
        at = at < 0 ? at + ringLength : at;
        const auto first = at - 2, last = at + length + 1;

        // The usual stream, inside one page: its lines one after another.
        if (first >= 0 && last < ringLength && (first >> tamsel::DelayHistory<1>::pageShift) == (last >> tamsel::DelayHistory<1>::pageShift))
        {
            const auto* from = delay.getFrame (first);
            const auto* to = delay.getFrame (last);

            for (const auto* p = from; p <= to; p += 16)
                echo::prefetchForRead (p);

            echo::prefetchForRead (to);
            return;
        }

        for (int k = -2; k < length + 2; k += 8)
        {
            auto r = at + k;
            r = r < 0 ? r + ringLength : (r >= ringLength ? r - ringLength : r);

            if (const auto* page = delay.getSlot (r >> tamsel::DelayHistory<1>::pageShift))
                echo::prefetchForRead (page + 2 * (r & tamsel::DelayHistory<1>::pageMask));
        }
    };

    // With many streams the hardware keeps up better than a flood of requests would.
    const auto reads = __builtin_popcountll (runTaps) + __builtin_popcountll (runNewTaps)
                       + __builtin_popcountll (runMirrors) + __builtin_popcountll (runNewMirrors);

    if (reads > 8)
        return;

    stream (firstPosition);

    for (auto bits = runTaps | runNewTaps | runMirrors | runNewMirrors; bits != 0; bits &= bits - 1)
    {
        const auto i = __builtin_ctzll (bits);
        const auto bit = uint64_t { 1 } << i;

        if ((runTaps & bit) != 0)       stream (firstPosition - layout.taps[i].whole);
        if ((runNewTaps & bit) != 0)    stream (firstPosition - crossfadeLayout.taps[i].whole);
        if ((runMirrors & bit) != 0)    stream (firstPosition - layout.mirrors[i].whole);
        if ((runNewMirrors & bit) != 0) stream (firstPosition - crossfadeLayout.mirrors[i].whole);
    }
}

void EchoEngine::processStagedRun (const SampleControls& c, const CallState& call, int start, int length, bool crossfading) noexcept
{
    const auto firstPosition = writePosition;
    const auto stereo = call.stereo;
    const auto T = c.tail, p = c.pendulum;
    const auto pattern = c.timeFrames * c.tapCount * 0.25f;
    const auto newPattern = c.newFrames * c.tapCount * 0.25f;

    prefetchRun (firstPosition, length);

    const auto limit = echo::silenceLimit (call.n, c.timeFrames, T, p, pattern);

    // The wet sums and the amounts hold a register's slack past the run for the span kernels.
    alignas (16) float inL[echo::maxStagedRun], inR[echo::maxStagedRun], peaks[echo::maxStagedRun];
    alignas (16) float wet[2 * (echo::maxStagedRun + echo::spanSlack)];
    alignas (16) float amounts[echo::maxStagedRun], amountsTwice[2 * (echo::maxStagedRun + echo::spanSlack)];
    int written[echo::maxStagedRun];

    // The crossfade's value of every sample (and twice over, for the left and right of a frame).
    if (crossfading)
    {
        // A copy in a local: the stores into the arrays could otherwise alias the ramp's fields.
        auto crossfade = timeCrossfade;

        for (int j = 0; j < length; ++j)
        {
            amounts[j] = crossfade.getNextValue();
            amountsTwice[2 * j] = amountsTwice[2 * j + 1] = amounts[j];
        }

        timeCrossfade = crossfade;
        std::fill (amountsTwice + 2 * length, amountsTwice + 2 * (length + echo::spanSlack), 0.0f);
    }

    // Inputs, ducking and the readable-frame count of every sample.
    auto frames = writtenFrames;
    auto silent = silentFrames;
    const auto someSilent = kernels->readInputs (call.left + start, stereo ? call.right + start : nullptr, inL, inR, peaks, length);
    echo::growLineOver (frames, silent, peaks, someSilent, call.usable, length, written,
                        [crossfading, limit] (int) { return crossfading ? INT_MAX : limit; });

    // Writes, with the feedback read one sample at a time as the line grows. A run never
    // crosses a page of the write position, so its frames follow each other in one page.
    const auto once = clampPosition (pattern), twice = clampPosition (2.0f * pattern);
    const auto newOnce = clampPosition (newPattern), newTwice = clampPosition (2.0f * newPattern);
    auto* writeFrames = delay.getWritableFrame (firstPosition);

    std::fill (wet, wet + 2 * (length + echo::spanSlack), 0.0f);

    if (T > 0.0f && kernels->fused && stereo && writeFedBackRun (once, twice, newOnce, newTwice, crossfading ? amountsTwice : nullptr,
                                                           T, p, inL, inR, written, length, writeFrames))
    {
    }
    else if (T > 0.0f)
    {
        for (int j = 0; j < length; ++j)
        {
            const ReadContext at { firstPosition + j, written[j] };
            Frame fedOnce, fedTwice;

            if (p < 1.0f)
            {
                fedOnce = readDelay (at, once, stereo);

                if (crossfading)
                    readDelayCrossfaded (at, newOnce, amounts[j], stereo, fedOnce);
            }

            if (p > 0.0f)
            {
                fedTwice = readDelay (at, twice, stereo);

                if (crossfading)
                    readDelayCrossfaded (at, newTwice, amounts[j], stereo, fedTwice);
            }

            writeFrames[2 * j] = echo::feedbackSample (inL[j], fedOnce.left, fedTwice.left, T, p);
            writeFrames[2 * j + 1] = echo::feedbackSample (inR[j], fedOnce.right, fedTwice.right, T, p);
        }
    }
    else
    {
        for (int j = 0; j < length; ++j)
        {
            writeFrames[2 * j] = echo::feedbackSample (inL[j], 0.0f, 0.0f, T, p);
            writeFrames[2 * j + 1] = echo::feedbackSample (inR[j], 0.0f, 0.0f, T, p);
        }
    }

    // Taps, one at a time over the whole run, in tap order, as the sample-by-sample road adds them.
    // A mono run's frames hold its left on both sides (its right input is its left), and only
    // the wet sums' left side is heard: the stereo kernels take it as they stand.
    const auto pingPong = stereo ? c.pingPong : 0.0f;
    const auto meterMid = c.pingPong >= 0.5f && stereo;
    const auto mirror = T > 0.0f && p > 0.0f;
    auto ringAt = [this] (int r) noexcept { return r < 0 ? r + ringLength : (r >= ringLength ? r - ringLength : r); };
    const auto wideCrossfade = kernels->fused && crossfading;

    for (auto bits = runTaps | runNewTaps | runMirrors | runNewMirrors; bits != 0; bits &= bits - 1)
    {
        const auto i = __builtin_ctzll (bits);

        const ReadPosition positions[4] { layout.taps[i], crossfadeLayout.taps[i], layout.mirrors[i], crossfadeLayout.mirrors[i] };
        const bool used[4] { ((runTaps >> i) & 1) != 0, ((runNewTaps >> i) & 1) != 0, ((runMirrors >> i) & 1) != 0,
                             ((runNewMirrors >> i) & 1) != 0 };
        const auto reads = crossfading ? (mirror ? 4 : 2) : 3;
        echo::SpanTap tap { {}, {}, T, p, levelCache[i], pingPong, panSideRamps.getCurrentValue (i), meterMid, 0 };
        bool loud = false;

        // A sample no kernel takes (a read straddling a page edge), read and weighed as the
        // sample-by-sample road does; a read left out of the run gives silence there too.
        auto sampleByItself = [&] (int j) noexcept
        {
            const ReadContext sample { firstPosition + j, written[j] };
            auto read = readDelay (sample, positions[0], stereo);

            if (crossfading)
                readDelayCrossfaded (sample, positions[1], amounts[j], stereo, read);

            if (mirror)
            {
                auto reflected = readDelay (sample, positions[2], stereo);

                if (crossfading)
                    readDelayCrossfaded (sample, positions[3], amounts[j], stereo, reflected);

                read.left = echo::addMirror (read.left, reflected.left, T, p);
                read.right = echo::addMirror (read.right, reflected.right, T, p);
            }

            loud = loud || echo::meterMagnitude (read.left, read.right, meterMid) > echo::meterFloor;
            echo::weighTap (read.left, read.right, tap.level, pingPong, tap.side, wet[2 * j], wet[2 * j + 1]);
        };

        // A read left out of the run reads silence wherever the run stands.
        for (int r = 0; r < reads; ++r)
        {
            if (! used[r])
            {
                tap.reads[r] = echo::silentRun;
                tap.fractions[r] = 0.0f;
            }
        }

        for (int j = 0; j < length;)
        {
            auto room = length - j + echo::spanSlack;

            for (int r = 0; r < reads; ++r)
            {
                if (! used[r])
                    continue;

                const auto at = ringAt (firstPosition + j - positions[r].whole);
                // The fused kernels read a crossfade's whole-frame reads as filters too: their
                // neighbours must lie in the page as well.
                room = juce::jmin (room, spanInPage (at, wideCrossfade ? 1.0f : positions[r].fraction));
                tap.reads[r] = delay.getFrame (at);
                tap.fractions[r] = positions[r].fraction;
            }

            const auto span = juce::jmin (length - j, room);
            tap.room = room;

            if (span <= 0)
            {
                sampleByItself (j++);
                continue;
            }

            const auto withMirror = mirror && (crossfading || used[2]);
            const auto findLoud = ! loud && tapMeters[i] < tap.level * levelNorm;
            const auto run = kernels->runSpan (tap, amountsTwice + 2 * j, wet + 2 * j, span, crossfading, withMirror, findLoud);
            loud = run.loud || loud;

            // The frames a span cut by a page edge leaves over.
            for (int t = j + run.done; t < j + span; ++t)
                sampleByItself (t);

            j += span;
        }

        if (loud)
            tapMeters[i] = juce::jmax (tapMeters[i], tap.level * levelNorm);
    }

    echo::FinishRun finish;
    finish.inL = inL;
    finish.inR = inR;
    finish.peaks = peaks;
    finish.wet = wet;
    finish.outL = call.left + start;
    finish.outR = stereo ? call.right + start : nullptr;
    finish.length = length;
    finish.levelNorm = levelNorm;
    finish.toneCoefficient = toneCoefficient;
    finish.mix = c.mix;
    finish.ducking = c.ducking;
    finish.onOff = c.onOff;
    finish.hold = c.hold;
    finishOutput (finish);
    finishStagedRun (firstPosition, length, frames, silent);
}

bool EchoEngine::writeFedBackRun (ReadPosition once, ReadPosition twice, ReadPosition newOnce,
                                  ReadPosition newTwice, const float* amountsTwice, float tail, float pendulum,
                                  const float* inL, const float* inR, const int* written, int length, float* writeFrames) noexcept
{
    // The feedback of the whole run at once, when every frame its reads take was written
    // before the run began, inside one page: the run's own writes are not read back.
    const auto firstPosition = writePosition;
    const auto readable = *std::min_element (written, written + length);
    const ReadPosition* reads[4] { &once, &newOnce, &twice, &newTwice };
    const float* starts[4] {};
    bool used[4] { pendulum < 1.0f, pendulum < 1.0f && amountsTwice != nullptr, pendulum > 0.0f,
                   pendulum > 0.0f && amountsTwice != nullptr };

    // A stream the line reaches at no sample of the run (nor, while crossfading, its read at
    // the new time) adds silence: it is left out. The line grows, so the last sample tells.
    const auto silentThrough = [last = written[length - 1]] (ReadPosition read)
    {
        return read.fraction == 0.0f ? read.whole > last : read.whole - 1 > last;
    };

    for (int r = 0; r < 4; r += 2)
        if (used[r] && silentThrough (*reads[r]) && (! used[r + 1] || silentThrough (*reads[r + 1])))
            used[r] = used[r + 1] = false;

    for (int r = 0; r < 4; ++r)
    {
        if (! used[r])
            continue;

        const auto w = reads[r]->whole;

        if (w < length + 1 || w + 2 > readable)
            return false;

        const auto first = firstPosition - w;
        const auto oldest = first - 2, newest = first + length;

        if (oldest < 0 || (oldest >> pageShift) != (newest >> pageShift))
            return false;

        starts[r] = delay.getFrame (first);
    }

    alignas (32) float fed[2 * echo::maxStagedRun + 8];
    std::fill (fed, fed + 2 * length, 0.0f);

    // Each stream a register at a time, its last frames as the sample-by-sample road reads them.
    auto addStream = [&] (int r, float scale) noexcept
    {
        const auto* p1 = starts[r];
        const auto* newP1 = starts[r + 1];
        const auto fraction = reads[r]->fraction, newFraction = reads[r + 1]->fraction;

        for (int t = kernels->addStream (p1, fraction, newP1, newFraction, amountsTwice, scale, fed, length); t < length; ++t)
        {
            const ReadContext at { firstPosition + t, written[t] };
            auto read = readDelay (at, *reads[r], true);

            if (newP1 != nullptr)
                readDelayCrossfaded (at, *reads[r + 1], amountsTwice[2 * t], true, read);

            fed[2 * t] += read.left * scale;
            fed[2 * t + 1] += read.right * scale;
        }
    };

    if (used[0])
        addStream (0, (1.0f - pendulum) * tail);

    if (used[2])
        addStream (2, tail * tail * pendulum);

    for (int j = 0; j < length; ++j)
    {
        writeFrames[2 * j] = inL[j] + fed[2 * j];
        writeFrames[2 * j + 1] = inR[j] + fed[2 * j + 1];
    }

    return true;
}

void EchoEngine::finishOutput (echo::FinishRun& finish) noexcept
{
    finish.heldL = heldWet[0];
    finish.heldR = heldWet[1];
    finish.duckAttack = duckAttack;
    finish.duckRelease = duckRelease;
    finish.toneL = toneState[0];
    finish.toneR = toneState[1];
    finish.envelope = duckEnvelope;
    finish.lastL = lastWet[0];
    finish.lastR = lastWet[1];

    const auto constant = finish.levelNorms == nullptr && finish.toneCoefficients == nullptr && finish.mixes == nullptr
                          && finish.duckings == nullptr && finish.onOffs == nullptr && finish.holds == nullptr;

    if (kernels->finishRun != nullptr)
        finishSamples<true, false> (finish, kernels->finishRun (finish));
    else if (constant)
        finishSamples<false, true> (finish, 0);
    else
        finishSamples<false, false> (finish, 0);

    toneState[0] = finish.toneL;
    toneState[1] = finish.toneR;
    duckEnvelope = finish.envelope;
    lastWet[0] = finish.lastL;
    lastWet[1] = finish.lastR;
}

void EchoEngine::finishStagedRun (int firstPosition, int length, int frames, int silent) noexcept
{
    writePosition = firstPosition + length;

    if (writePosition == ringLength)
        writePosition = 0;

    writtenFrames = frames;
    silentFrames = silent;
}
