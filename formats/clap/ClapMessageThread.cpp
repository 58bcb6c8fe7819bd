#include "ClapMessageThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillet::clap
{
ClapMessageThread::ClapMessageThread() : juce::Thread ("Quillet CLAP message thread") {}

ClapMessageThread::~ClapMessageThread()
{
    stop();
}

void ClapMessageThread::start()
{
    if (isThreadRunning())
        return;

    becameMessageThread.reset();

    if (! startThread (Priority::high))
        return;

    // Callers post to the message thread right after: it must be this one by then.
    becameMessageThread.wait (-1);
}

void ClapMessageThread::stop()
{
    if (! isThreadRunning())
        return;

    signalThreadShouldExit();
    notify();
    stopThread (-1);
}

void ClapMessageThread::run()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    // The X connection belongs to the message thread; without a display this finds none.
    juce::XWindowSystem::getInstance();

    becameMessageThread.signal();

    while (! threadShouldExit())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            wait (1);
}
} // namespace quillet::clap
