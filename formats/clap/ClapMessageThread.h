#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's Linux message loop (juce_linux_Messaging.cpp): serves what its descriptors (the
// message queue, the X connection) have ready; with true, false at once when nothing is.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace quillet::clap
{
/** JUCE's message loop on a thread of the module's own, for the times no host drives it.

    It can be stopped and started again any number of times. Stopping it only ends the
    thread: it never calls MessageManager::stopDispatchLoop, whose flag stays set for the
    life of the message manager and makes it drop every message posted afterwards. Where
    something else in the process keeps JUCE up across the module's instances, the next
    instance's timers and posted messages still arrive.

    start, stop and isRunning: the host's main thread. While running, the thread is JUCE's
    message thread.
*/
class ClapMessageThread : private juce::Thread
{
public:
    ClapMessageThread();
    /** Stops the thread if it runs. */
    ~ClapMessageThread() override;

    /** Starts the thread and returns once it is JUCE's message thread; nothing when running. */
    void start();
    /** Ends the thread after the message it is dispatching, if any; nothing when stopped. */
    void stop();
    bool isRunning() const noexcept { return isThreadRunning(); }

private:
    void run() override;

    juce::WaitableEvent becameMessageThread;

    JUCE_DECLARE_NON_COPYABLE (ClapMessageThread)
};
} // namespace quillet::clap
