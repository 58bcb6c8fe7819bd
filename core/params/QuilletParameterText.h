/*
 * Declares the product's parameter text conversions. Each ToText function gets the plain value
 * and, where needed, the normalised one. Each FromText function returns a plain value, or NaN when
 * the text holds no number.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace vornel { class VornelParameterBool; }

/** The product's own value-to-text and text-to-value functions. */
namespace quillet::parametertext
{
// sync may be null; null counts as free time.
juce::String echoTimeToText (float plainSeconds, float normalised, const vornel::VornelParameterBool* sync);
float echoTimeFromText (const juce::String& text, const vornel::VornelParameterBool* sync, const juce::NormalisableRange<float>& range);

juce::String lfoRateToText (float plainHz, float normalised, const vornel::VornelParameterBool* sync);
float lfoRateFromText (const juce::String& text, const vornel::VornelParameterBool* sync, const juce::NormalisableRange<float>& range);

// Takes the normalised value, not the plain one.
juce::String tailToText (float normalised);
float tailFromText (const juce::String& text);

juce::String countToText (float plain);
float countFromText (const juce::String& text);

juce::String amountToText (float plain);
float amountFromText (const juce::String& text);
} // namespace quillet::parametertext
