#include "ClapEventLoop.h"

namespace quillet::clap
{
namespace
{
    // Only a host without fd support needs the timer; JUCE's own timers post to its message queue's fd.
    constexpr uint32_t dispatchPeriodMs = 10;
}

ClapEventLoop::ClapEventLoop()
{
    juceRuntime = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);

    messageThread = std::make_unique<ClapMessageThread>();
    messageThread->start();
}

ClapEventLoop::~ClapEventLoop()
{
    // The loop stops while JUCE is still up, and leaves the message manager able to deliver:
    // whoever keeps JUCE up after this (or brings it up again) gets its messages.
    messageThread.reset();
    juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
    juceRuntime.reset();
}

bool ClapEventLoop::attach (const clap_plugin_t* plugin, const clap_host_t* host)
{
    if (host == nullptr || host->get_extension == nullptr)
        return false;

    Client c;
    c.plugin = plugin;
    c.host = host;
    c.fds = static_cast<const clap_host_posix_fd_support_t*> (host->get_extension (host, CLAP_EXT_POSIX_FD_SUPPORT));
    c.timers = static_cast<const clap_host_timer_support_t*> (host->get_extension (host, CLAP_EXT_TIMER_SUPPORT));

    if (c.fds != nullptr && (c.fds->register_fd == nullptr || c.fds->unregister_fd == nullptr))
        c.fds = nullptr;

    if (c.timers != nullptr && (c.timers->register_timer == nullptr || c.timers->unregister_timer == nullptr))
        c.timers = nullptr;

    if (c.fds == nullptr && c.timers == nullptr)
        return false;

    const auto wasEmpty = clients.empty();
    clients.push_back (c);

    if (wasEmpty)
    {
        becomeMessageThread();
        registerWithFirst();
    }

    return true;
}

void ClapEventLoop::detach (const clap_plugin_t* plugin)
{
    const auto it = std::find_if (clients.begin(), clients.end(), [plugin] (const Client& c) { return c.plugin == plugin; });

    if (it == clients.end())
        return;

    const auto wasFirst = it == clients.begin();

    if (wasFirst)
        release();

    clients.erase (it);

    if (clients.empty())
    {
        // No host drives the loop any more: JUCE's own message thread takes over again.
        messageThread->start();
        return;
    }

    if (wasFirst)
        registerWithFirst();
}

void ClapEventLoop::becomeMessageThread()
{
    if (messageThread->isRunning())
        messageThread->stop();

    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

void ClapEventLoop::release()
{
    if (clients.empty())
        return;

    const auto& first = clients.front();

    if (first.fds != nullptr)
        for (auto fd : registeredFds)
            first.fds->unregister_fd (first.host, fd);

    registeredFds.clear();

    if (timerRegistered && first.timers != nullptr)
        first.timers->unregister_timer (first.host, timerId);

    timerRegistered = false;
    timerId = CLAP_INVALID_ID;
}

void ClapEventLoop::registerWithFirst()
{
    if (clients.empty())
        return;

    const auto& first = clients.front();

    if (first.fds != nullptr)
    {
        for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            if (first.fds->register_fd (first.host, fd, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR))
                registeredFds.push_back (fd);
    }
    else if (first.timers != nullptr)
    {
        timerRegistered = first.timers->register_timer (first.host, dispatchPeriodMs, &timerId);
    }
}

void ClapEventLoop::fdCallbacksChanged()
{
    // JUCE opened or closed a descriptor (the X connection, a new queue): hand the new set over.
    if (clients.empty() || clients.front().fds == nullptr)
        return;

    release();
    registerWithFirst();
}

void ClapEventLoop::onFd (int fd)
{
    if (clients.empty())
        return;

    becomeMessageThread();
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}

void ClapEventLoop::onTimer (clap_id id)
{
    if (clients.empty() || ! timerRegistered || id != timerId)
        return;

    becomeMessageThread();

    // Dispatch whatever is waiting, then give the host its thread back.
    for (int i = 0; i < 256 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {}
}
} // namespace quillet::clap
