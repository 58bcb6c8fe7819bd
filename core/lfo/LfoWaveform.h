#pragma once

#include <juce_core/juce_core.h>

namespace quillet
{
/** The shapes an LFO waveform can be generated from. */
enum LfoWaveform
{
    sine = 0, triangle, sawUp, sawDown, square, steps, randomSteps
};
} // namespace quillet

/** One LFO's drawable waveform: 128 points in -1..1, the loop points the LFO cycles
    over, and the shape that made the points (-1 once the user has drawn).

    Written by the window on the message thread and by state restores on any other
    non-audio thread; read by the audio thread, which copies the record only when
    the change count has moved.

    Hand-over: a sequence lock. Writers are serialised by a lock that the audio thread
    never takes; each write makes the sequence odd, stores the whole record, makes it
    even again and then raises the change count. The audio thread's tryCopy is
    wait-free: it copies and keeps the copy only when the sequence was even and
    unchanged across the copy, so it never plays a half-written record; when a write
    was under way it reports failure and the caller tries again on its next block.
*/
class LfoWaveform
{
public:
    static constexpr int numPoints = 128;

    /** A plain copy of the whole waveform. */
    struct Record
    {
        float points[numPoints] {};
        int loopStart = 0;
        int loopEnd = numPoints - 1;
        int waveform = 0;
    };

    /** Points 0, loop 0..127, shape 0, change count 1. */
    LfoWaveform() = default;

    //==============================================================================
    // Writers: any thread except the audio thread. No allocation.

    /** Fills the points for a shape (0..6; anything else gives zeros); loop 0..127. */
    void generate (int shape, int lfoIndex);

    /** Replaces the whole record; points are clamped to -1..1 (non-finite ones become 0),
        the loop points to 0..126 and start + 1..127, the shape to -1..6. */
    void setRecord (const Record& newRecord);

    /** Sets the loop points, clamped as setRecord does; the points stay. */
    void setLoopPoints (int start, int end);

    /** Edits a copy of the record with `edit (Record&)` and publishes the result as one
        change (clamped as setRecord does). For the window's drawing. */
    template <typename Edit>
    void edit (Edit&& editRecord)
    {
        const juce::ScopedLock sl (writerLock);
        auto r = loadFields();
        editRecord (r);
        publish (r);
    }

    /** Reads the four state attributes of this LFO (see writeToXml) and publishes them
        as one change. A points list that is not exactly 128 numbers leaves a sine. */
    void readFromXml (const juce::XmlElement& xml, int lfoIndex);

    /** The record readFromXml would publish, for a restore that reads everything before it
        applies anything; setRecord publishes it. Any thread except the audio thread; allocates. */
    static Record recordFromXml (const juce::XmlElement& xml, int lfoIndex);

    //==============================================================================
    // Readers on any thread except the audio thread: consistent copies. No allocation
    // except writeToXml.

    /** Copies the 128 points into destination. */
    void copyPoints (float* destination) const;
    Record getRecord() const;
    int getLoopStart() const noexcept   { return loopStart.load (std::memory_order_relaxed); }
    int getLoopEnd() const noexcept     { return loopEnd.load (std::memory_order_relaxed); }
    int getWaveform() const noexcept    { return waveform.load (std::memory_order_relaxed); }

    /** Raised by one after every change of points, loop points or shape. Any thread. */
    juce::uint64 getChangeCount() const noexcept { return changeCount.load (std::memory_order_acquire); }

    /** Writes "Lfo<n>Points" (128 numbers with nine decimals joined by ","), then
        "Lfo<n>LoopStart", "Lfo<n>LoopEnd" and "Lfo<n>Waveform", n = lfoIndex + 1. Allocates. */
    void writeToXml (juce::XmlElement& xml, int lfoIndex) const;

    //==============================================================================
    /** Audio thread: wait-free copy of the whole record. False (destination untouched)
        when a writer was busy during the copy. */
    bool tryCopy (Record& destination) const noexcept;

    //==============================================================================
    /** The points of a shape for an LFO, as generate makes them. Any thread. */
    static void makeShape (int shape, int lfoIndex, float* points) noexcept;

    /** Linear interpolation over points loopStart..loopEnd at phase 0..1, wrapping from
        the end back to the start; clamped to -1..1. Any thread; inline, as every LFO
        segment start takes two. */
    static float lookup (const float* points, int loopStart, int loopEnd, double phase) noexcept
    {
        const auto x = (double) (loopEnd - loopStart) * phase + loopStart;
        const auto whole = floorOf (x);
        const auto i = juce::jlimit (loopStart, loopEnd, (int) whole);
        const auto next = i < loopEnd ? i + 1 : loopStart;
        return juce::jlimit (-1.0f, 1.0f, points[i] + (points[next] - points[i]) * (float) (x - whole));
    }

    /** floor (x), by one conversion for the positive positions below 2^31 that phases give
        (where truncating is flooring); the library's floor for any other value. */
    static double floorOf (double x) noexcept
    {
        return x > 0.0 && x < 2147483648.0 ? (double) (int) x : std::floor (x);
    }

private:
    Record loadFields() const noexcept;
    void publish (const Record& r) noexcept;

    juce::CriticalSection writerLock;
    std::atomic<juce::uint32> sequence { 0 };
    std::atomic<float> points[numPoints] {};
    std::atomic<int> loopStart { 0 }, loopEnd { numPoints - 1 }, waveform { 0 };
    std::atomic<juce::uint64> changeCount { 1 };

    JUCE_DECLARE_NON_COPYABLE (LfoWaveform)
};
