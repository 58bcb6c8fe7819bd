#pragma once

// Runs JUCE's message loop from a test, waiting on conditions rather than on times.

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace quillet::test
{
/** Handles every message posted before this call (and any they post in turn ahead of the marker). */
inline void drainMessages()
{
    bool reached = false;
    juce::MessageManager::callAsync ([&reached] { reached = true; });

    while (! reached)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** Runs the message loop until the condition holds; false after a generous bound, which only a
    fault reaches. */
inline bool pumpUntil (const std::function<bool()>& condition)
{
    const auto giveUp = juce::Time::getMillisecondCounter() + 20000;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > giveUp)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}
} // namespace quillet::test
