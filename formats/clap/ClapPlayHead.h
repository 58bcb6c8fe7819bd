/*
 * update copies the host's per-block transport. getPosition translates it, field by field and
 * guided by the transport's flags, into JUCE's PositionInfo.
 */
#pragma once

#include "ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillet::clap
{
/** The host's transport of the current block, as JUCE's play head.
    Written and read on the audio thread only (set before each processBlock). */
class ClapPlayHead : public juce::AudioPlayHead
{
public:
    void update (const clap_event_transport_t* transport, double rate) noexcept
    {
        hasTransport = transport != nullptr;

        // The struct is copied, so getPosition never reads through the host's pointer. When a
        // block has no transport, the old copy stays but hasTransport hides it.
        if (hasTransport)
            current = *transport;

        sampleRate = rate;
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        // An empty Optional tells the processor that no position is known.
        if (! hasTransport)
            return {};

        PositionInfo info;
        const auto flags = current.flags;

        if ((flags & CLAP_TRANSPORT_HAS_TEMPO) != 0)
            info.setBpm (current.tempo);

        // A zero numerator or denominator leaves the time signature unset rather than passing it
        // on.
        if ((flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) != 0 && current.tsig_num > 0 && current.tsig_denom > 0)
            info.setTimeSignature (TimeSignature { (int) current.tsig_num, (int) current.tsig_denom });

        if ((flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0)
        {
            // Beat positions are fixed point; dividing by CLAP_BEATTIME_FACTOR gives beats as
            // floating point.
            info.setPpqPosition ((double) current.song_pos_beats / (double) CLAP_BEATTIME_FACTOR);
            info.setPpqPositionOfLastBarStart ((double) current.bar_start / (double) CLAP_BEATTIME_FACTOR);
            info.setBarCount (current.bar_number);
            // Loop points are set whenever the beat timeline is present, whether or not the loop
            // is active.
            info.setLoopPoints (LoopPoints { (double) current.loop_start_beats / (double) CLAP_BEATTIME_FACTOR,
                                             (double) current.loop_end_beats / (double) CLAP_BEATTIME_FACTOR });
        }

        if ((flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) != 0)
        {
            const auto seconds = (double) current.song_pos_seconds / (double) CLAP_SECTIME_FACTOR;
            info.setTimeInSeconds (seconds);
            // Samples come from the seconds and the rate given to update: 2.5 s at 48000 Hz gives
            // 120000 samples.
            info.setTimeInSamples ((juce::int64) std::llround (seconds * sampleRate));
        }

        info.setIsPlaying ((flags & CLAP_TRANSPORT_IS_PLAYING) != 0);
        info.setIsRecording ((flags & CLAP_TRANSPORT_IS_RECORDING) != 0);
        info.setIsLooping ((flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE) != 0);
        return info;
    }

private:
    clap_event_transport_t current {};
    bool hasTransport = false;
    // Used only until the first update replaces it.
    double sampleRate = 44100.0;
};
} // namespace quillet::clap
