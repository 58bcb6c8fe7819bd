#pragma once

// Runs JUCE's message loop from a test, waiting on conditions rather than on times.

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// JUCE's own step of the message loop (modal loops are off in this build, so there is no
// runDispatchLoopUntil; the plug-in's CLAP event loop uses this step too).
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

/** Dispatches every message already waiting, without waiting for more. */
inline void pumpPending()
{
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
}

/** Runs the message loop until the condition holds; false after a generous bound, which only a
    fault reaches (or a caller that asks for a shorter one). */
inline bool pumpUntil (const std::function<bool()>& condition, int giveUpMs = 20000)
{
    const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) giveUpMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > giveUp)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

/** Runs the message loop for a while: only for the display tests, whose window system settles in
    its own time. */
inline void pumpFor (int milliseconds)
{
    pumpUntil ([] { return false; }, milliseconds);
}
} // namespace quillet::test
