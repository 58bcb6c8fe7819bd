#pragma once

#include <juce_core/juce_core.h>

#include "notifications/NotificationEntry.h"
#include "settings/PluginPaths.h"

namespace vornel
{
/** The background service that fetches the maker's news document, keeps it as the
    cache file Quillet.qzn and publishes the notification entries for the window.

    One per plug-in instance. checkNotifications publishes what a fresh cache holds
    and starts the worker "CorvanePN", which makes one request, caches a good answer
    and publishes its entries. Published lists are never changed or freed while the
    service lives, so a reader may copy one after leaving the lock.
*/
class PluginNotifications : public juce::Thread
{
public:
    /** A service asking the notifications endpoint of the build settings; a build
        without one never makes a request. Message thread; allocates. */
    explicit PluginNotifications (const juce::String& productName);

    /** A service asking the given endpoint instead (the product name and ".qzn" are
        appended). Anything but an http or https address makes no request. */
    PluginNotifications (const juce::String& productName, const juce::String& endpoint);

    /** Tells the worker to stop, cancels its request and waits a bounded time. Message thread. */
    ~PluginNotifications() override;

    /** Publishes the cached entries when the cache is fresh and starts the worker,
        unless notices are switched off or the worker already runs. Message thread;
        reads the settings files and the cache. */
    void checkNotifications();

    /** The number of entries in the latest list. Any thread; takes the lock; no allocation. */
    int getNumNotifications() const;

    /** A copy of the latest list, taken outside the lock. Any thread; allocates. */
    NotificationEntryList getNotifications() const;

    /** The lock that guards the latest list, and the latest list itself (never null;
        read it under the lock, copy it after). Any thread. */
    const juce::CriticalSection& getLock() const noexcept { return lock; }
    const NotificationEntryList* getCurrentList() const noexcept { return currentList; }

    /** 1 after a parse that found an update whose kind asks for the badge, else 0.
        Written by the parsing thread; read and cleared by the window. */
    std::atomic<int> unseen { 0 };

    /** The worker: one request, the cache write and the parse. */
    void run() override;

private:
    bool download (juce::String& text);
    bool readAnswer (juce::WebInputStream& stream, juce::String& text);
    void writeCache (const juce::String& text);
    void parseCache();
    void publish (NotificationEntryList entries);
    bool hasUsableEndpoint() const;

    const juce::String productName;
    const juce::String endpoint;
    const juce::String rememberedKind;
    PluginPaths paths;

    juce::CriticalSection lock;
    std::vector<std::unique_ptr<const NotificationEntryList>> publishedLists;
    const NotificationEntryList* currentList = nullptr;

    // The request in flight, so that the destructor can cancel it.
    juce::CriticalSection requestLock;
    juce::WebInputStream* activeRequest = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginNotifications)
};
} // namespace vornel
