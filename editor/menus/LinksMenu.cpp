/*
 * Builds the logo menu from the site entry plus one fixed table of social pages, and lists the
 * same addresses for other code. Each item carries its own action holding a copy of its address,
 * which it opens through the external launcher, so no menu result id needs handling.
 */
#include "editor/menus/LinksMenu.h"

#include "editor/menus/MenuIcons.h"
#include "platform/ExternalLauncher.h"

namespace quillet::linksmenu
{
const char* const siteText = "www.corvane.example";

namespace
{
    struct Link
    {
        const char* text;
        const char* address;
        // A factory rather than a drawable, so each build makes fresh icons for the menu items to
        // own.
        std::unique_ptr<juce::Drawable> (*icon)();
    };

    const Link socialLinks[] = {
        { "Join our Discord server", "https://discord.example/invite/corvane", menuicons::discord },
        { "Follow us on Instagram", "https://www.instagram.example/corvane", menuicons::instagram },
        { "Follow us on Bluesky", "https://bsky.example/profile/corvane", menuicons::bluesky },
        { "Follow us on Facebook", "https://www.facebook.example/corvane", menuicons::facebook },
        { "Watch us on Youtube", "https://www.youtube.example/@corvane", menuicons::youtube },
    };

    constexpr const char* siteAddress = "https://www.corvane.example";

    juce::PopupMenu::Item makeItem (const juce::String& text, const juce::String& address, std::unique_ptr<juce::Drawable> icon)
    {
        juce::PopupMenu::Item item (text);
        item.image = std::move (icon);
        // The address is captured by value because the item outlives the call that made it.
        item.action = [address] { vornel::ExternalLauncher::openLink (address); };
        return item;
    }
}

juce::StringArray getAddresses()
{
    // The site comes first, matching the first item of build, and the social pages follow in table
    // order.
    juce::StringArray addresses { siteAddress };

    for (const auto& link : socialLinks)
        addresses.add (link.address);

    return addresses;
}

juce::PopupMenu build()
{
    juce::PopupMenu menu;
    menu.addItem (makeItem (siteText, siteAddress, menuicons::logo()));
    menu.addSeparator();

    for (const auto& link : socialLinks)
        menu.addItem (makeItem (link.text, link.address, link.icon()));

    return menu;
}
} // namespace quillet::linksmenu
