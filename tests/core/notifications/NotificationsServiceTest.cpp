// The notifications service against a server of the test's own on 127.0.0.1: what
// reaches the cache file and what is published, for good, failed, slow, refused
// and hostile answers, and with notices switched off.

#include <gtest/gtest.h>

#include "notifications/NotificationDocument.h"
#include "notifications/PluginNotifications.h"
#include "NotificationsEndpoint.h"
#include "NotificationsTestServer.h"

using quillet::test::LoopbackNewsServer;
using vornel::PluginNotifications;

namespace
{
    // This is the upper bound on waiting for the worker thread in each check.
    constexpr int workerTimeoutMs = 10000;

    // Unlike the document test's helper, this one closes the root with an end tag.
    juce::String newsDocument (const juce::String& version, const juce::String& kind)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CorvaneNews latestVersion=\"" + version
             + "\" updateKind=\"" + kind + "\">\n</CorvaneNews>\n";
    }

    // Every instance and test share this one cache path, which is why SetUp deletes the file
    // first.
    juce::File cacheFile()
    {
        return juce::File (PluginPaths ("Quillet", "Corvane").notificationCacheFile());
    }

    // The setting is saved to the global settings file, so a PluginNotifications created
    // afterwards sees it.
    void setNotices (bool on)
    {
        PluginPaths paths ("Quillet", "Corvane");
        paths.loadGlobalSettings();
        paths.setGlobalInt (PluginPaths::noticesKey, on ? 1 : 0);
        paths.saveGlobalSettings();
    }

    // The line ends and back-dated modification time make the file look like an earlier download
    // of a given age. A failed ASSERT here only leaves this helper, not the calling test.
    void writeCache (const juce::String& text, double ageHours)
    {
        const auto file = cacheFile();
        ASSERT_TRUE (file.replaceWithText (text, false, false, "\r\n"));
        ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (ageHours)));
    }

    juce::String readCache() { return cacheFile().loadFileAsString(); }

    juce::StringArray titles (const PluginNotifications& service)
    {
        juce::StringArray result;

        for (const auto& entry : service.getNotifications())
            result.add (entry.title);

        return result;
    }

    class NotificationsService : public testing::Test
    {
    protected:
        // Each test starts with no cache and with notices switched on.
        void SetUp() override
        {
            cacheFile().deleteFile();
            setNotices (true);
        }

        /** Checks, waits for the worker and returns the service for inspection. */
        static std::unique_ptr<PluginNotifications> checkAgainst (const juce::String& endpoint)
        {
            auto service = std::make_unique<PluginNotifications> ("Quillet", endpoint);
            service->checkNotifications();
            // EXPECT rather than ASSERT because the function returns a value; the service is
            // returned even if the worker outlives the wait.
            EXPECT_TRUE (service->waitForThreadToExit (workerTimeoutMs));
            return service;
        }
    };

    // A fresh cache from an earlier download, announcing a smaller update.
    const auto earlierCache = newsDocument ("1.1.0", "minor-notify").replace ("\n", "\r\n");
}

TEST_F (NotificationsService, GoodDocumentIsCachedAndPublished)
{
    LoopbackNewsServer server ({ newsDocument ("1.2.0", "major-notify") });
    ASSERT_TRUE (server.isListening());

    const auto service = checkAgainst (server.getEndpoint());

    EXPECT_EQ (server.getRequestCount(), 1);
    // The service posts to a path built from the product name under the endpoint.
    EXPECT_EQ (server.getLastRequestLine(), "POST /news/Quillet.qzn HTTP/1.1");

    // Stored with "\r\n" line ends and nothing else changed.
    EXPECT_EQ (readCache(), newsDocument ("1.2.0", "major-notify").replace ("\n", "\r\n"));

    const auto entries = service->getNotifications();
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (service->getNumNotifications(), 1);
    EXPECT_EQ (entries[0].title, "New Version Available: v.1.2.0");
    EXPECT_EQ (entries[0].kind, "major-notify");
    // The published link is the document's account page.
    EXPECT_EQ (entries[0].link, vornel::NotificationDocument::accountPageLink());
    // The kind has the marker and nothing was remembered, so there is one unseen entry.
    EXPECT_EQ (service->unseen.load(), 1);
}

TEST_F (NotificationsService, AnswersDecideWhetherTheCacheIsReplaced)
{
    // Each answer arrives over an earlier fresh cache, whose update entry the check
    // publishes first; a refused answer leaves that cache and that list in place.
    juce::String nestedEntities = "<?xml version=\"1.0\"?><!DOCTYPE CorvaneNews [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c)
        nestedEntities << "<!ENTITY " << juce::String::charToString (c) << " \""
                       << juce::String::repeatedString ("&" + juce::String::charToString (c - 1) + ";", 10) << "\">";
    nestedEntities << "]><CorvaneNews latestVersion=\"2.&j;\" updateKind=\"&j;-notify\"/>";

    const auto oversized = "<CorvaneNews latestVersion=\"3.0\" updateKind=\"x-notify\">"
                         + juce::String::repeatedString ("<!-- padding -->", 20000) + "</CorvaneNews>";
    // 20000 comments of 16 characters push the answer past maximumAnswerBytes.
    ASSERT_GT (oversized.length(), vornel::NotificationDocument::maximumAnswerBytes);

    // Long enough that the connection breaks off while the body is being read.
    const auto large = "<CorvaneNews latestVersion=\"4.0\" updateKind=\"x-notify\">"
                     + juce::String::repeatedString ("<!-- padding -->", 8000) + "</CorvaneNews>";

    const struct
    {
        const char* name;
        juce::String answer;
        bool cached;
        juce::StringArray published;
        int unseen;
        // breakOff makes the server drop the connection part-way through the body.
        bool breakOff = false;
    } cases[] = {
        { "same version", newsDocument ("1.0.0", "x-notify"), true, {}, 0 },
        { "newer without marker", newsDocument ("2.0", "major"), true, { "New Version Available: v.2.0" }, 0 },
        { "error text", "<CorvaneNews latestVersion=\"9.0\" updateKind=\"x-notify\"/><!-- Internal Error -->", false,
          { "New Version Available: v.1.1.0" }, 1 },
        { "plain ERROR", "ERROR", false, { "New Version Available: v.1.1.0" }, 1 },
        { "web page", "<html><body>Moved to a new home</body></html>", true, {}, 0 },
        { "empty answer", "", true, {}, 0 },
        { "other root", "<News latestVersion=\"2.0\"/>", true, {}, 0 },
        { "nested entities", nestedEntities, true, {}, 0 },
        { "oversized", oversized, false, { "New Version Available: v.1.1.0" }, 1 },
        { "large", large, true, { "New Version Available: v.4.0" }, 1 },
        { "broken off", large, false, { "New Version Available: v.1.1.0" }, 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A one-hour-old cache counts as fresh, so its v.1.1.0 entry is published before the
        // answer arrives.
        writeCache (earlierCache, 1.0);

        LoopbackNewsServer server ({ c.answer, 0, c.breakOff });
        ASSERT_TRUE (server.isListening());
        const auto service = checkAgainst (server.getEndpoint());

        EXPECT_EQ (server.getRequestCount(), 1);
        // Accepted answers, even ones that yield no entry, replace the cache and clear the earlier
        // entry. Refused ones keep the earlier cache and its entry, so unseen stays 1.
        EXPECT_EQ (readCache(), c.cached ? c.answer.replace ("\n", "\r\n") : earlierCache);
        EXPECT_EQ (titles (*service), c.published);
        EXPECT_EQ (service->unseen.load(), c.unseen);

        // A later instance reads whatever was cached under the same rules, at once.
        PluginNotifications later ("Quillet", {});
        later.checkNotifications();
        EXPECT_FALSE (later.isThreadRunning());
        EXPECT_EQ (titles (later), c.published);
    }
}

TEST_F (NotificationsService, FailedConnectionLeavesTheCacheAlone)
{
    writeCache (earlierCache, 2.0);
    const auto modified = cacheFile().getLastModificationTime();

    // findClosedPort gives a port with no listener, so the connection fails.
    const auto service = checkAgainst ("http://127.0.0.1:" + juce::String (LoopbackNewsServer::findClosedPort()) + "/news/");

    EXPECT_EQ (readCache(), earlierCache);
    // An unchanged modification time shows the file was not rewritten, not merely rewritten with
    // the same text.
    EXPECT_EQ (cacheFile().getLastModificationTime(), modified);
    EXPECT_EQ (titles (*service), juce::StringArray ("New Version Available: v.1.1.0"));
    // The two-hour-old cache is still fresh, so its entry stays published.
    EXPECT_EQ (service->unseen.load(), 1);
}

TEST_F (NotificationsService, ClosingDuringASlowDownloadDoesNotWaitForTheServer)
{
    writeCache (earlierCache, 2.0);

    // The server waits 20000 ms before answering.
    LoopbackNewsServer server ({ newsDocument ("5.0", "x-notify"), 20000 });
    ASSERT_TRUE (server.isListening());

    auto service = std::make_unique<PluginNotifications> ("Quillet", server.getEndpoint());
    service->checkNotifications();
    // Waiting for the request guarantees that the worker is blocked mid-download when the service
    // is destroyed.
    ASSERT_TRUE (server.waitForRequest (workerTimeoutMs));
    EXPECT_TRUE (service->isThreadRunning());
    // The cached entry is already published while the download is still pending.
    EXPECT_EQ (titles (*service), juce::StringArray ("New Version Available: v.1.1.0"));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Destruction has to cancel the pending request rather than wait for the answer.
    service.reset();
    const auto closingMs = juce::Time::getMillisecondCounterHiRes() - start;

    // Far below the server's 20 s and the 5 s connection time-out: the request is cancelled.
    EXPECT_LT (closingMs, 2500.0);
    EXPECT_EQ (readCache(), earlierCache);
}

TEST_F (NotificationsService, NoticesSwitchedOffFetchNothingAndLeaveTheCache)
{
    LoopbackNewsServer server ({ newsDocument ("1.2.0", "major-notify") });
    ASSERT_TRUE (server.isListening());
    // Notices are switched off only after the server is up, so any request would still be counted.
    setNotices (false);

    for (const bool withCache : { false, true })
    {
        SCOPED_TRACE (withCache ? "with a cache" : "without a cache");

        if (withCache)
            writeCache (earlierCache, 1.0);

        // The time is taken before the service exists, so any rewrite during construction or the
        // check would show.
        const auto modified = cacheFile().getLastModificationTime();
        PluginNotifications service ("Quillet", server.getEndpoint());
        service.checkNotifications();

        EXPECT_FALSE (service.isThreadRunning());
        // With notices off, even a fresh cache is not published.
        EXPECT_EQ (service.getNumNotifications(), 0);
        EXPECT_EQ (service.unseen.load(), 0);
        EXPECT_EQ (cacheFile().existsAsFile(), withCache);

        if (withCache)
        {
            EXPECT_EQ (readCache(), earlierCache);
            EXPECT_EQ (cacheFile().getLastModificationTime(), modified);
        }
    }

    // The 50 ms give any stray request time to reach the server before the count is read.
    juce::Thread::sleep (50);
    EXPECT_EQ (server.getRequestCount(), 0);
}

TEST_F (NotificationsService, CacheIsReadAtOnceOnlyWhileFresh)
{
    // The freshness limit lies between 35.9 and 40 hours.
    const struct { double ageHours; int entries; } cases[] = { { 10.0, 1 }, { 35.9, 1 }, { 40.0, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ageHours);
        writeCache (newsDocument ("1.2.0", "major-notify"), c.ageHours);

        // No endpoint: only the cache speaks, and no worker starts.
        PluginNotifications service ("Quillet", {});
        service.checkNotifications();

        EXPECT_FALSE (service.isThreadRunning());
        EXPECT_EQ (service.getNumNotifications(), c.entries);
        // Each published entry here counts as unseen, since the kind carries the marker.
        EXPECT_EQ (service.unseen.load(), c.entries);
    }
}

TEST_F (NotificationsService, MissingCacheIsCreatedEmptyAndNothingIsPublished)
{
    ASSERT_FALSE (cacheFile().exists());

    PluginNotifications service ("Quillet", {});
    EXPECT_EQ (service.getNumNotifications(), 0);
    // A list exists even before the first check.
    ASSERT_NE (service.getCurrentList(), nullptr);

    service.checkNotifications();
    EXPECT_TRUE (cacheFile().existsAsFile());
    // The check creates the missing cache as an empty file, and an empty cache publishes nothing.
    EXPECT_EQ (cacheFile().getSize(), 0);
    EXPECT_EQ (service.getNumNotifications(), 0);
}

TEST_F (NotificationsService, CacheThatIsNotAFileIsIgnored)
{
    // A cache path that is a folder, or a link to an endless device, is neither read nor a crash.
    ASSERT_TRUE (cacheFile().createDirectory());
    {
        PluginNotifications service ("Quillet", {});
        service.checkNotifications();
        EXPECT_EQ (service.getNumNotifications(), 0);
    }
    ASSERT_TRUE (cacheFile().deleteRecursively());

    // The symbolic link points at a device that never ends; overwriting is allowed in case a file
    // is already there.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (cacheFile(), true));
    {
        PluginNotifications service ("Quillet", {});
        service.checkNotifications();
        EXPECT_EQ (service.getNumNotifications(), 0);
    }
    // deleteFile removes the link itself.
    ASSERT_TRUE (cacheFile().deleteFile());
}

TEST_F (NotificationsService, EndpointsOtherThanWebAddressesAreNeverAsked)
{
    // A 40-hour-old cache is stale, so nothing is published, and every case below must leave it
    // untouched.
    writeCache (earlierCache, 40.0);

    // Empty and blank endpoints, and endpoints with other schemes, start no worker.
    for (auto* endpoint : { "", "   ", "file:///tmp/", "ftp://127.0.0.1/" })
    {
        PluginNotifications service ("Quillet", endpoint);
        service.checkNotifications();
        EXPECT_FALSE (service.isThreadRunning()) << endpoint;
        EXPECT_EQ (readCache(), earlierCache);
    }
}

TEST_F (NotificationsService, DefaultBuildAsksNoServer)
{
    // The product's own service uses the build's endpoint, which the default build leaves empty.
    PluginNotifications service ("Quillet");
    service.checkNotifications();

    // The lack of a worker is only checked when the build's endpoint length is zero. Either way,
    // SetUp removed the cache, so nothing is published at once.
    if (quillet::endpoint::scrambledNotificationsUrlLength == 0)
    {
        EXPECT_FALSE (service.isThreadRunning());
    }

    EXPECT_EQ (service.getNumNotifications(), 0);
}
