// The notifications button in a real window: the placeholder while notices are off (the badge
// left alone), the service's entries or the placeholder while they are on (the badge and the
// unseen flag cleared), and the About item of the settings menu. The service reads only its
// cache file here; no request leaves the machine.

#include "support/EditorFixture.h"
#include "support/MenuText.h"
#include "support/RecordingLauncher.h"
#include "support/TestHome.h"

#include "editor/menus/SettingsMenu.h"
#include "notifications/NotificationDocument.h"

using namespace quillet::test;

namespace
{
void setNotices (bool on)
{
    PluginPaths paths ("Quillet", "Corvane");
    paths.loadGlobalSettings();
    paths.setGlobalInt (PluginPaths::noticesKey, on ? 1 : 0);
    paths.saveGlobalSettings();
}

/** A fresh cache as an earlier download left it, or none. */
void writeCache (const juce::String& document)
{
    const juce::File cache (PluginPaths ("Quillet", "Corvane").notificationCacheFile());
    cache.deleteFile();

    if (document.isNotEmpty())
    {
        ASSERT_TRUE (cache.replaceWithText (document, false, false, "\r\n"));
    }
}

/** A processor built with notices on over the given cache, and its window. */
struct NoticesOn : EditorFixture
{
    explicit NoticesOn (const juce::String& cachedDocument)
    {
        processor.reset();
        setNotices (true);
        writeCache (cachedDocument);
        processor = std::make_unique<QuilletProcessor>();
    }
};

struct ShownEntry { juce::String text, link; };

std::vector<ShownEntry> shownEntries (QuilletPluginWindow& window)
{
    std::vector<ShownEntry> shown;
    auto& list = window.getNotificationWindow().getList();

    for (int i = 0; i < list.getNumEntries(); ++i)
        shown.push_back ({ list.getEntry (i)->getContent().getText(), list.getEntry (i)->getLink() });

    return shown;
}

void clickBell (QuilletPluginWindow& window)
{
    Mouse (window.getNotificationsButton()).click (5.0f, 5.0f);
    juce::ModifierKeys::currentModifiers = {};
}

class PluginWindowNotifications : public ::testing::Test
{
protected:
    void SetUp() override { quillet::test::clearMakerFolder(); }
    void TearDown() override { quillet::test::clearMakerFolder(); }
};
} // namespace

TEST_F (PluginWindowNotifications, WithNoticesOffThePlaceholderShowsAndTheBadgeStays)
{
    EditorFixture f;
    auto& window = f.openEditor().getWindow();
    window.getUnreadBadge().setAmount (1);
    f.processor->notifications.unseen = 1;

    // Stale entries of an earlier opening go.
    window.getNotificationWindow().addEntry ("Old", "old", "#", "");
    clickBell (window);

    EXPECT_TRUE (window.getNotificationWindow().isVisible());
    const auto shown = shownEntries (window);
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_TRUE (shown[0].text.contains ("switched off"));
    EXPECT_EQ (shown[0].link, "#");
    EXPECT_EQ (window.getUnreadBadge().getAmount(), 1);
    EXPECT_EQ (f.processor->notifications.unseen.load(), 1);
}

TEST_F (PluginWindowNotifications, WithNoticesOnTheServiceEntriesShowAndTheBadgeClears)
{
    const auto update = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<CorvaneNews latestVersion=\"99.0.0\" updateKind=\"major-notify\">\n</CorvaneNews>\n";

    const struct { const char* name; juce::String cache; juce::String title; juce::String link; } cases[] = {
        { "an update", update, "New Version Available: v.99.0.0", vornel::NotificationDocument::accountPageLink() },
        { "nothing published", {}, "No new notifications", "#" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NoticesOn f (c.cache);
        auto& window = f.openEditor().getWindow();
        window.getUnreadBadge().setAmount (1);
        f.processor->notifications.unseen = 1;

        clickBell (window);

        EXPECT_TRUE (window.getNotificationWindow().isVisible());
        const auto shown = shownEntries (window);
        ASSERT_EQ (shown.size(), 1u);
        EXPECT_TRUE (shown[0].text.startsWith (c.title)) << shown[0].text;
        EXPECT_EQ (shown[0].link, c.link);
        EXPECT_EQ (window.getUnreadBadge().getAmount(), 0);
        EXPECT_EQ (window.getUnreadBadge().getBounds(), juce::Rectangle<int> (396, 10, 11, 16));
        EXPECT_EQ (f.processor->notifications.unseen.load(), 0);

        // The button shows the window open at the next tick.
        window.timerCallback (QuilletPluginWindow::refreshTimer);
        EXPECT_TRUE (window.getNotificationsButton().getToggleState());
    }
}

TEST_F (PluginWindowNotifications, TheAboutItemShowsTheAboutWindow)
{
    EditorFixture f;
    auto& window = f.openEditor().getWindow();
    ASSERT_FALSE (window.getAboutWindow().isVisible());

    const auto menu = window.getSettingsMenu();
    const auto* about = quillet::test::findMenuItem (menu, { SettingsMenu::aboutText });
    ASSERT_NE (about, nullptr);
    about->action();

    EXPECT_TRUE (window.getAboutWindow().isVisible());
    EXPECT_EQ (window.getAboutWindow().getBounds(), window.getLocalBounds());
}
