/*
 * Turns the echo time, LFO rate, tail, count and amount values into display text and parses typed
 * text back into plain values. When the sync switch is on, time and rate show and accept note
 * names, using the normalised position as the note index. Otherwise they use numbers with units.
 * Every parser clamps its result to its parameter's plain range, and it returns noValue when the
 * text holds no usable number.
 */
#include "params/QuilletParameterText.h"

#include "engine/NumTaps.h"
#include "params/NoteValues.h"
#include "params/NumberText.h"
#include "params/VornelParameterBool.h"

namespace quillet::parametertext
{
namespace
{
    // A null switch counts as free; this covers the moment while a parameter exists but its sync
    // switch does not yet.
    bool synced (const vornel::VornelParameterBool* sync) { return sync != nullptr && sync->isOn(); }

    // Not a number: the parameter keeps its value.
    constexpr float noValue = std::numeric_limits<float>::quiet_NaN();
}

juce::String echoTimeToText (float plainSeconds, float normalised, const vornel::VornelParameterBool* sync)
{
    if (synced (sync))
        return NoteValues::name (NoteValues::indexForNormalised (normalised));

    // For example, 1.5 s shows as "1.50 s".
    if (plainSeconds < 1.0f)
        return juce::String (plainSeconds * 1000.0f) + " ms";

    return juce::String (plainSeconds, 2) + " s";
}

// A synced note name becomes index / 20 on the normalised scale; "1/4" has index 8, giving 0.4,
// which the range turns into seconds. A name that is not a note falls through to number parsing.
float echoTimeFromText (const juce::String& text, const vornel::VornelParameterBool* sync, const juce::NormalisableRange<float>& range)
{
    if (synced (sync))
        if (const auto index = NoteValues::indexForName (text); index >= 0)
            return range.convertFrom0to1 ((float) index / 20.0f);

    if (! vornel::holdsNumber (text))
        return noValue;

    auto seconds = text.getDoubleValue();

    // "ms" anywhere in the text scales the number, so "250 ms" gives 0.25 s. Text with no unit is
    // read as seconds.
    if (text.containsIgnoreCase ("ms"))
        seconds *= 0.001;

    if (! std::isfinite (seconds))
        return noValue;

    return (float) juce::jlimit (0.001, 4.0, seconds);
}

juce::String lfoRateToText (float plainHz, float normalised, const vornel::VornelParameterBool* sync)
{
    if (synced (sync))
        return NoteValues::name (NoteValues::indexForNormalised (normalised));

    // Two decimals below 1 Hz and one above: 0.5 shows as "0.50 Hz" and 2 as "2.0 Hz".
    return juce::String (plainHz, plainHz < 1.0f ? 2 : 1) + " Hz";
}

float lfoRateFromText (const juce::String& text, const vornel::VornelParameterBool* sync, const juce::NormalisableRange<float>& range)
{
    if (synced (sync))
        if (const auto index = NoteValues::indexForName (text); index >= 0)
            return range.convertFrom0to1 ((float) index / 20.0f);

    const auto hz = text.getDoubleValue();
    return vornel::holdsNumber (text) && std::isfinite (hz) ? (float) juce::jlimit (0.02, 20.0, hz) : noValue;
}

juce::String tailToText (float normalised)
{
    // Truncates rather than rounds, so a normalised 0.857 shows as "85%".
    return juce::String ((int) (normalised * 100.0f)) + "%";
}

float tailFromText (const juce::String& text)
{
    // A percentage scaled onto the plain range: "50" gives 0.425.
    const auto v = text.getDoubleValue() * 0.0085;
    return vornel::holdsNumber (text) && std::isfinite (v) ? (float) juce::jlimit (0.0, 0.85, v) : noValue;
}

juce::String countToText (float plain)
{
    return juce::String (juce::roundToInt (plain));
}

float countFromText (const juce::String& text)
{
    // Leading integer: white space, an optional sign, digits up to the first other character.
    if (! vornel::holdsNumber (text))
        return noValue;

    // Only the leading integer counts, so "3.7" gives 3, which is then clamped to 1..numTaps.
    return (float) juce::jlimit (1, quillet::numTaps, text.getIntValue());
}

juce::String amountToText (float plain)
{
    // Plain 0.75 shows as "50%".
    return juce::String (juce::roundToInt ((2.0f * plain - 1.0f) * 100.0f)) + "%";
}

float amountFromText (const juce::String& text)
{
    // The inverse of amountToText: "-50" gives 0.25.
    const auto v = text.getDoubleValue() * 0.005 + 0.5;
    return vornel::holdsNumber (text) && std::isfinite (v) ? (float) juce::jlimit (0.0, 1.0, v) : noValue;
}
} // namespace quillet::parametertext
