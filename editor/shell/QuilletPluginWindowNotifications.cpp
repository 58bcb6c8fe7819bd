// The notifications button: the service's entries, or a placeholder, in the notification window.

#include "editor/shell/QuilletPluginWindow.h"

#include "processor/QuilletProcessor.h"

namespace
{
// A link of "#" makes an entry that opens nothing.
constexpr const char* noLink = "#";
constexpr const char* placeholderKind = "notice";

constexpr const char* noticesOffTitle = "Notifications are switched off";
constexpr const char* noticesOffText = "Switch them on in the settings menu to hear about updates and news.";
constexpr const char* nothingNewTitle = "No new notifications";
constexpr const char* nothingNewText = "You are up to date. Updates and news will show here.";
} // namespace

void QuilletPluginWindow::refreshNotificationWindow()
{
    notificationWindow.clearEntries();

    paths.loadGlobalSettings();

    if (! paths.getGlobalBool (PluginPaths::noticesKey, true))
    {
        // The badge stays as it is: nothing was read.
        notificationWindow.addEntry (noticesOffTitle, noticesOffText, noLink, placeholderKind);
        notificationWindow.showNotifications();
        return;
    }

    auto& service = processor.notifications;

    // One copy of the latest list, so that a list published meanwhile cannot leave the window empty.
    const auto entries = service.getNotifications();

    for (const auto& entry : entries)
        notificationWindow.addEntry (entry.title, entry.text, entry.link, entry.kind);

    if (entries.empty())
        notificationWindow.addEntry (nothingNewTitle, nothingNewText, noLink, placeholderKind);

    notificationWindow.showNotifications();

    unreadBadge.setAmount (0);
    service.unseen = 0;
}
