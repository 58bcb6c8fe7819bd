#pragma once

#include "ClapAbi.h"
#include "ClapMessageThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace quillet::clap
{
/** JUCE for the module's instances: its initialisation and its message loop.

    Every instance holds it through a SharedResourcePointer, so JUCE comes up with the
    first instance and goes down with the last, in the order the constructor and the
    destructor give, whatever the order of the instance's members.

    A host that offers posix-fd-support (or at least timer-support) drives JUCE's
    file descriptors (its message queue, the X connection) from its own main thread,
    which then is JUCE's message thread, as the CLAP threading rules expect. Until such
    a host attaches, and after the last one leaves, the module's own message thread
    serves the messages, as in JUCE's VST3 layer on Linux.
    Main thread only.
*/
class ClapEventLoop : private juce::LinuxEventLoopInternal::Listener
{
public:
    ClapEventLoop();
    ~ClapEventLoop() override;

    /** Main thread. Attaches an instance whose host offers fd or timer support; false when it offers neither. */
    bool attach (const clap_plugin_t* plugin, const clap_host_t* host);
    /** Main thread. Safe for an instance that never attached. */
    void detach (const clap_plugin_t* plugin);

    /** Main thread: the host's callbacks for the instance that holds the registrations. */
    void onFd (int fd);
    void onTimer (clap_id timerId);

private:
    struct Client
    {
        const clap_plugin_t* plugin = nullptr;
        const clap_host_t* host = nullptr;
        const clap_host_posix_fd_support_t* fds = nullptr;
        const clap_host_timer_support_t* timers = nullptr;
    };

    void fdCallbacksChanged() override;
    void release();
    void registerWithFirst();
    void becomeMessageThread();

    // Created and destroyed in the constructor's and destructor's own order: JUCE first up, last down.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceRuntime;
    std::unique_ptr<ClapMessageThread> messageThread;
    std::vector<Client> clients;
    std::vector<int> registeredFds;
    clap_id timerId = CLAP_INVALID_ID;
    bool timerRegistered = false;

    JUCE_DECLARE_NON_COPYABLE (ClapEventLoop)
};
} // namespace quillet::clap
