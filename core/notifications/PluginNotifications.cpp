#include "notifications/PluginNotifications.h"

#include "notifications/NotificationDocument.h"
#include "NotificationsEndpoint.h"
#include "notifications/ScrambledText.h"

namespace vornel
{
namespace
{
   #ifdef JucePlugin_VersionString
    const char* const productVersion = JucePlugin_VersionString;
   #else
    const char* const productVersion = "1.0.0";
   #endif

    constexpr int connectionTimeoutMs = 5000;
    constexpr int maximumRedirects = 5;
    constexpr int cacheWriteBufferBytes = 16384;
    constexpr double freshCacheHours = 36.0;

    // A cancelled request returns within one network poll (under a second); the
    // thread is only killed if it somehow outlives this.
    constexpr int stopTimeoutMs = 3000;

    juce::String endpointOfTheBuild()
    {
        return unscramble (quillet::endpoint::scrambledNotificationsUrl,
                           (size_t) quillet::endpoint::scrambledNotificationsUrlLength);
    }

    /** Abandons the request once the worker has been told to exit. */
    struct ExitWatcher : public juce::WebInputStream::Listener
    {
        explicit ExitWatcher (const juce::Thread& t) : thread (t) {}

        bool postDataSendProgress (juce::WebInputStream&, int, int) override
        {
            return ! thread.threadShouldExit();
        }

        const juce::Thread& thread;
    };
}

PluginNotifications::PluginNotifications (const juce::String& name)
    : PluginNotifications (name, endpointOfTheBuild())
{
}

PluginNotifications::PluginNotifications (const juce::String& name, const juce::String& endpointText)
    : juce::Thread ("CorvanePN"),
      productName (name),
      endpoint (endpointText.trim()),
      paths (name, "Corvane")
{
    publish ({});
}

PluginNotifications::~PluginNotifications()
{
    signalThreadShouldExit();
    notify();

    {
        const juce::ScopedLock sl (requestLock);

        if (activeRequest != nullptr)
            activeRequest->cancel();
    }

    stopThread (stopTimeoutMs);
}

//==============================================================================
bool PluginNotifications::hasUsableEndpoint() const
{
    return endpoint.startsWithIgnoreCase ("https://") || endpoint.startsWithIgnoreCase ("http://");
}

void PluginNotifications::checkNotifications()
{
    if (isThreadRunning())
        return;

    publish ({});

    paths.loadGlobalSettings();
    paths.loadProductSettings();

    if (! paths.getGlobalBool (PluginPaths::noticesKey, true))
        return;

    const juce::File cacheFile (paths.notificationCacheFile());

    if (! cacheFile.existsAsFile())
    {
        cacheFile.create();
    }
    else
    {
        const auto modified = cacheFile.getLastModificationTime().toMilliseconds();
        const auto ageHours = (double) (juce::Time::currentTimeMillis() - modified) * 0.001 / 3600.0;

        if (ageHours <= freshCacheHours)
            parseCache();
    }

    // Without an endpoint there is nothing to ask; the cache alone speaks.
    if (hasUsableEndpoint())
        startThread();
}

int PluginNotifications::getNumNotifications() const
{
    const juce::ScopedLock sl (lock);
    return currentList != nullptr ? (int) currentList->size() : 0;
}

NotificationEntryList PluginNotifications::getNotifications() const
{
    const NotificationEntryList* list = nullptr;

    {
        const juce::ScopedLock sl (lock);
        list = currentList;
    }

    return list != nullptr ? *list : NotificationEntryList();
}

//==============================================================================
void PluginNotifications::run()
{
    juce::String text;

    if (! download (text) || threadShouldExit())
        return;

    // The server reports failures in its text; such an answer never replaces the cache.
    if (text.containsIgnoreCase ("error"))
        return;

    writeCache (text);
    parseCache();
}

bool PluginNotifications::download (juce::String& text)
{
    // The same POST that URL::createInputStream makes, but with the stream in our
    // hands, so that the destructor can cancel it while it connects or reads.
    std::unique_ptr<juce::WebInputStream> stream;

    {
        const juce::ScopedLock sl (requestLock);

        if (threadShouldExit())
            return false;

        stream = std::make_unique<juce::WebInputStream> (juce::URL (endpoint + productName + ".qzn"), true);
        activeRequest = stream.get();
    }

    stream->withConnectionTimeout (connectionTimeoutMs).withNumRedirectsToFollow (maximumRedirects);

    ExitWatcher watcher (*this);
    const auto ok = stream->connect (&watcher) && ! stream->isError() && readAnswer (*stream, text);

    {
        const juce::ScopedLock sl (requestLock);
        activeRequest = nullptr;
    }

    return ok;
}

bool PluginNotifications::readAnswer (juce::WebInputStream& stream, juce::String& text)
{
    // Read at most one byte past the limit: a larger answer is refused, not truncated.
    juce::MemoryBlock answer;
    char buffer[8192];

    while (! threadShouldExit())
    {
        const auto read = stream.read (buffer, (int) sizeof (buffer));

        if (read <= 0)
            break;

        if (answer.getSize() + (size_t) read > (size_t) NotificationDocument::maximumAnswerBytes)
            return false;

        answer.append (buffer, (size_t) read);
    }

    // An answer that broke off is a failed download, not a shorter document.
    if (threadShouldExit() || stream.isError())
        return false;

    text = juce::String::createStringFromData (answer.getData(), (int) answer.getSize());
    return true;
}

void PluginNotifications::writeCache (const juce::String& text)
{
    const juce::File cacheFile (paths.notificationCacheFile());
    juce::TemporaryFile temporary (cacheFile, juce::TemporaryFile::useHiddenFile);
    bool written = false;

    {
        juce::FileOutputStream out (temporary.getFile(), cacheWriteBufferBytes);

        if (out.openedOk())
        {
            written = out.writeText (text, false, false, "\r\n");
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    // A partly written file would replace a good cache with a broken one.
    if (written && ! threadShouldExit())
        temporary.overwriteTargetFileWithTemporary();
}

void PluginNotifications::parseCache()
{
    auto result = NotificationDocument::parseFile (juce::File (paths.notificationCacheFile()),
                                                   productVersion, rememberedKind);

    if (threadShouldExit())
        return;

    for (auto& entry : result.entries)
        entry.link = NotificationEntry::makeSafeLink (entry.link);

    unseen = result.raisesUnseen ? 1 : 0;
    publish (std::move (result.entries));
}

void PluginNotifications::publish (NotificationEntryList entries)
{
    auto list = std::make_unique<const NotificationEntryList> (std::move (entries));

    const juce::ScopedLock sl (lock);
    publishedLists.push_back (std::move (list));
    currentList = publishedLists.back().get();
}
} // namespace vornel
