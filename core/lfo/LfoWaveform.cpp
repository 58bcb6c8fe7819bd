/*
 * Makes and keeps one LFO's drawable waveform: makeShape fills 128 points for a shape, and
 * recordFromXml turns saved attributes into a Record, falling back to a sine. Every writer
 * (generate, setRecord, setLoopPoints, edit) holds writerLock and goes through publish, which
 * clamps the record and stores it between an odd and an even sequence value, then raises the
 * change count. tryCopy reads the same fields without the lock and keeps its copy only when the
 * sequence was even and unchanged around the reads, while getRecord reads under the lock.
 * writeToXml writes the four attributes that recordFromXml reads back.
 */
#include "lfo/LfoWaveform.h"

#include "lfo/LfoStepTables.h"
#include "state/StateMigration.h"

namespace
{
    constexpr int lastPoint = LfoWaveform::numPoints - 1;

    juce::String attributePrefix (int lfoIndex)
    {
        return "Lfo" + juce::String (lfoIndex + 1);
    }

    float sanitisePoint (float v) noexcept
    {
        return std::isfinite (v) ? juce::jlimit (-1.0f, 1.0f, v) : 0.0f;
    }

    /** Splits "a,b,c" in place of a StringArray, so a hostile attribute with millions of
        commas costs one scan and no allocation before it is refused. */
    bool parseExactlyAllPoints (const juce::String& text, float* out)
    {
        if (text.isEmpty())
            return false;

        int commas = 0;
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p == ',')
                ++commas;

        // 128 points need exactly 127 commas, so any other count is refused before a single number
        // is parsed; "0.5,1" has one comma and fails here.
        if (commas != lastPoint)
            return false;

        // Tokens are cut by pointer, so a hostile, padded attribute costs one pass, not one per token.
        int index = 0;
        auto tokenStart = text.getCharPointer();

        for (auto p = text.getCharPointer();; ++p)
        {
            if (p.isEmpty() || *p == ',')
            {
                const auto value = juce::String (tokenStart, p).trim().getDoubleValue();
                // Each token between commas is trimmed and converted; a non-finite value becomes 0
                // and any other is clamped to -1..1, as sanitisePoint does.
                out[index++] = std::isfinite (value) ? (float) juce::jlimit (-1.0, 1.0, value) : 0.0f;

                if (p.isEmpty())
                    break;

                tokenStart = p + 1;
            }
        }

        // With 127 commas the loop writes exactly 128 values, so out never overruns its 128 slots.
        return index == LfoWaveform::numPoints;
    }
}

//==============================================================================
void LfoWaveform::makeShape (int shape, int lfoIndex, float* p) noexcept
{
    const auto& table = quillet::LfoStepTable::forLfo (lfoIndex);
    auto state = table.seed;

    for (int i = 0; i < numPoints; ++i)
    {
        // e runs from 0 to 1 inclusive, so the last point is the shape's end: sawUp goes from -1
        // at i = 0 to +1 at i = 127, and triangle goes from -1 at e = 0 up to +1 at e = 0.5.
        const auto e = (float) i / 127.0f;
        // Sixteen points make a segment, giving eight segments: segment 7 covers points 112..127.
        const auto segment = i / 16;

        switch (shape)
        {
            case quillet::sine:     p[i] = std::sin (6.2831855f * e); break;
            case quillet::triangle: p[i] = 1.0f - std::abs (e - 0.5f) * 4.0f; break;
            case quillet::sawUp:    p[i] = 2.0f * e - 1.0f; break;
            case quillet::sawDown:  p[i] = 1.0f - 2.0f * e; break;
            case quillet::square:   p[i] = e < 0.5f ? 1.0f : -1.0f; break;
            case quillet::steps:    p[i] = table.steps[juce::jmin (segment, 7)]; break;

            case quillet::randomSteps:
                // The generator moves once at each segment's first point, so all 16 points of a
                // segment share one value. It also moves in pinned segments, so each free
                // segment's value does not depend on which segments are pinned.
                if (i % 16 == 0)
                    state = state * 1664525u + 1013904223u;

                p[i] = table.isPlus (segment) ? 1.0f
                     : table.isMinus (segment) ? -1.0f
                     : quillet::LfoStepTable::stepValue (state);
                break;

            default: p[i] = 0.0f; break;
        }
    }
}

//==============================================================================
void LfoWaveform::generate (int shape, int lfoIndex)
{
    Record r;
    makeShape (shape, lfoIndex, r.points);
    // Shapes outside 0..6 record -1, the same as a drawn waveform.
    r.waveform = juce::isPositiveAndBelow (shape, 7) ? shape : -1;

    const juce::ScopedLock sl (writerLock);
    publish (r);
}

void LfoWaveform::setRecord (const Record& newRecord)
{
    const juce::ScopedLock sl (writerLock);
    publish (newRecord);
}

void LfoWaveform::setLoopPoints (int start, int end)
{
    edit ([start, end] (Record& r)
    {
        r.loopStart = start;
        r.loopEnd = end;
    });
}

void LfoWaveform::readFromXml (const juce::XmlElement& xml, int lfoIndex)
{
    setRecord (recordFromXml (xml, lfoIndex));
}

LfoWaveform::Record LfoWaveform::recordFromXml (const juce::XmlElement& xml, int lfoIndex)
{
    const auto prefix = attributePrefix (lfoIndex);

    Record r;
    // A sine is the default. The stored points and the saved shape replace it only when the list
    // parses, and the shape then defaults to -1. The loop points are read either way and left for
    // publish to clamp.
    makeShape (quillet::sine, lfoIndex, r.points);
    r.waveform = quillet::sine;

    float stored[numPoints];

    if (parseExactlyAllPoints (xml.getStringAttribute (prefix + "Points"), stored))
    {
        std::copy (std::begin (stored), std::end (stored), r.points);
        r.waveform = juce::jlimit (-1, 6, quillet::statemigration::readInt (xml, prefix + "Waveform", -1));
    }

    r.loopStart = quillet::statemigration::readInt (xml, prefix + "LoopStart", 0);
    r.loopEnd = quillet::statemigration::readInt (xml, prefix + "LoopEnd", lastPoint);
    return r;
}

//==============================================================================
void LfoWaveform::copyPoints (float* destination) const
{
    const auto r = getRecord();
    std::copy (std::begin (r.points), std::end (r.points), destination);
}

LfoWaveform::Record LfoWaveform::getRecord() const
{
    const juce::ScopedLock sl (writerLock);
    return loadFields();
}

void LfoWaveform::writeToXml (juce::XmlElement& xml, int lfoIndex) const
{
    const auto r = getRecord();
    const auto prefix = attributePrefix (lfoIndex);

    juce::String text;
    // About 14 bytes for each number and its comma, so the text usually grows without
    // reallocating.
    text.preallocateBytes (numPoints * 14);

    for (int i = 0; i < numPoints; ++i)
    {
        if (i > 0)
            text << ",";

        text << juce::String ((double) r.points[i], 9);
    }

    xml.setAttribute (prefix + "Points", text);
    xml.setAttribute (prefix + "LoopStart", r.loopStart);
    xml.setAttribute (prefix + "LoopEnd", r.loopEnd);
    xml.setAttribute (prefix + "Waveform", r.waveform);
}

//==============================================================================
bool LfoWaveform::tryCopy (Record& destination) const noexcept
{
    const auto before = sequence.load (std::memory_order_acquire);

    // An odd sequence means a publish is under way, so the copy is not even started.
    if ((before & 1u) != 0)
        return false;

    const auto r = loadFields();

    // Keeps the loads above from moving past the second look at the sequence.
    std::atomic_thread_fence (std::memory_order_acquire);

    // A changed sequence means a publish overlapped the reads, and the copied fields may mix two
    // records.
    if (sequence.load (std::memory_order_relaxed) != before)
        return false;

    destination = r;
    return true;
}

LfoWaveform::Record LfoWaveform::loadFields() const noexcept
{
    // Relaxed loads: callers hold writerLock, or (tryCopy) check the sequence around them.
    Record r;

    for (int i = 0; i < numPoints; ++i)
        r.points[i] = points[i].load (std::memory_order_relaxed);

    r.loopStart = loopStart.load (std::memory_order_relaxed);
    r.loopEnd = loopEnd.load (std::memory_order_relaxed);
    r.waveform = waveform.load (std::memory_order_relaxed);
    return r;
}

void LfoWaveform::publish (const Record& r) noexcept
{
    // Caller holds writerLock.
    const auto start = juce::jlimit (0, lastPoint - 1, r.loopStart);
    // start is at most 126, so end fits in start + 1..127; loopStart 200 with loopEnd 5 gives
    // 126..127.
    const auto end = juce::jlimit (start + 1, lastPoint, r.loopEnd);

    const auto s = sequence.load (std::memory_order_relaxed);
    sequence.store (s + 1, std::memory_order_relaxed);
    // The odd sequence must be visible before any of the stores below.
    std::atomic_thread_fence (std::memory_order_release);

    for (int i = 0; i < numPoints; ++i)
        points[i].store (sanitisePoint (r.points[i]), std::memory_order_relaxed);

    loopStart.store (start, std::memory_order_relaxed);
    loopEnd.store (end, std::memory_order_relaxed);
    waveform.store (juce::jlimit (-1, 6, r.waveform), std::memory_order_relaxed);

    sequence.store (s + 2, std::memory_order_release);
    // The count rises only after the sequence is even again, so a reader that sees a new count and
    // calls tryCopy finds the whole new record.
    changeCount.fetch_add (1, std::memory_order_acq_rel);
}
