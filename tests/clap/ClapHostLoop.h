#pragma once

#include "ClapTestHost.h"

#include <poll.h>

#include <thread>

namespace quillet::claptest
{
/** One round of a host's main loop: waits up to a few milliseconds for the descriptors the
    plug-in registered and hands the readable ones to it. Without registrations the plug-in's
    own message thread does the work, and this only gives it a moment. */
inline void serveHostLoopOnce (ClapTestHost& clap)
{
    if (clap.registeredFds.empty())
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
        return;
    }

    const auto* fdSupport = clap.extension<clap_plugin_posix_fd_support_t> (CLAP_EXT_POSIX_FD_SUPPORT);
    std::vector<pollfd> fds;

    for (auto fd : clap.registeredFds)
        fds.push_back ({ fd, POLLIN, 0 });

    if (fdSupport == nullptr || ::poll (fds.data(), (nfds_t) fds.size(), 5) <= 0)
        return;

    for (const auto& p : fds)
        if ((p.revents & POLLIN) != 0)
            fdSupport->on_fd (clap.plugin, p.fd, CLAP_POSIX_FD_READ);
}

/** Runs the host's loop until `done` holds; false when it still does not after 20 s, which
    only a plug-in whose loop has stopped takes. */
template <typename Condition>
bool serveHostLoopUntil (ClapTestHost& clap, Condition&& done)
{
    const auto giveUp = juce::Time::getMillisecondCounter() + 20000;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > giveUp)
            return false;

        serveHostLoopOnce (clap);
    }

    return true;
}
} // namespace quillet::claptest
