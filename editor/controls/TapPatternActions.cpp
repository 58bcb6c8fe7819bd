/*
 * Applies the pattern lock and randomisation to the processor's pattern parameters.
 * patternParameters is the one list that both setting and checking the lock use.
 */
#include "editor/controls/TapPatternActions.h"

#include "editor/controls/ParameterEdits.h"
#include "processor/QuilletProcessor.h"

namespace
{
/** The pattern's parameters in lock order: count, steps, then the levels and the pan flips. */
juce::Array<juce::AudioProcessorParameter*> patternParameters (const QuilletProcessor& processor)
{
    juce::Array<juce::AudioProcessorParameter*> parameters { processor.echoTapCount, processor.echoSteps };

    for (auto* level : processor.tapLevels)
        parameters.add (level);

    for (auto* flip : processor.panFlips)
        parameters.add (flip);

    // Null parameters are dropped, so the loops below can dereference each entry.
    parameters.removeAllInstancesOf (nullptr);
    return parameters;
}
} // namespace

void TapPatternActions::randomizeTapPattern (QuilletProcessor& processor, juce::Random& random)
{
    for (int i = 0; i < quillet::numTaps; ++i)
    {
        if (auto* level = processor.tapLevels[i]; level != nullptr && ! ParameterEdits::isLocked (processor, *level))
            ParameterEdits::writeWithGesture (*level, random.nextBool() ? random.nextFloat() : 0.0f);

        // Read per tap, so flips are randomised only while ping-pong is on.
        const auto pingPong = processor.echoPingPong != nullptr && processor.echoPingPong->getValue() >= 0.5f;

        if (auto* flip = processor.panFlips[i]; pingPong && flip != nullptr && ! ParameterEdits::isLocked (processor, *flip))
            ParameterEdits::writeWithGesture (*flip, random.nextBool() ? 1.0f : 0.0f);
    }
}

void TapPatternActions::setTapPatternLocked (QuilletProcessor& processor, bool lock)
{
    // Edits a copy of the names and writes it back once, leaving other parameters' names in place.
    auto names = processor.getLockedParameterNames();

    for (auto* parameter : patternParameters (processor))
        ParameterEdits::setLockedIn (names, *parameter, lock);

    processor.setLockedParameterNames (names);
}

bool TapPatternActions::isTapPatternLocked (const QuilletProcessor& processor)
{
    // With no parameters at all, the pattern counts as locked.
    for (auto* parameter : patternParameters (processor))
        if (! ParameterEdits::isLocked (processor, *parameter))
            return false;

    return true;
}
