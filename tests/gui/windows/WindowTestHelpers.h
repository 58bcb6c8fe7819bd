#pragma once

// Hand-built mouse presses for the window tests, and a message-loop pump that waits on a
// condition (fades and other timers finish while it runs).

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{
// JUCE's own one-message dispatcher (the build has no modal loops, so no runDispatchLoopUntil).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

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

/** Runs the message loop until `done` holds; false when it still does not after `limitMs`
    (a guard against a hang, not a wait that hopes). */
inline bool pumpUntil (const std::function<bool()>& done, int limitMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::yield();
    }

    return true;
}
} // namespace wintest
