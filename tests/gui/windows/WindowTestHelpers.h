#pragma once

// Hand-built mouse presses for the window tests.

#include <juce_gui_basics/juce_gui_basics.h>

namespace wintest
{
/** A left-button press at `position` in `target`'s coordinates, sent to `target`; `originator`
    is the component the press landed on (the target itself unless given). */
inline juce::MouseEvent press (juce::Component& target, juce::Point<int> position, juce::Component* originator = nullptr)
{
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), juce::ModifierKeys::currentModifiers,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &target, originator != nullptr ? originator : &target,
             now, position.toFloat(), now, 1, false };
}
} // namespace wintest
