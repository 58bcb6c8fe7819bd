// The links menu: its items in order, each with an icon that shows on the light menu, each
// opening its address through the one launcher.

#include <gtest/gtest.h>

#include "editor/menus/LinksMenu.h"
#include "support/MenuRender.h"
#include "support/MenuText.h"
#include "support/RecordingLauncher.h"
#include "gui/look/VornelLookAndFeel.h"

TEST (LinksMenu, ItemsOpenTheirAddressesThroughTheLauncher)
{
    const auto menu = quillet::linksmenu::build();
    EXPECT_EQ (quillet::test::describeMenu (menu),
               juce::String (quillet::linksmenu::siteText) + ",-,Join our Discord server,Follow us on Instagram,"
               "Follow us on Bluesky,Follow us on Facebook,Watch us on Youtube");

    quillet::test::RecordingLauncher launcher;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            continue;

        EXPECT_NE (item.image, nullptr) << item.text;
        EXPECT_NE (item.itemID, 0) << item.text;   // JUCE offers an item with id 0 for no click
        ASSERT_TRUE (item.action != nullptr) << item.text;
        item.action();
    }

    const auto addresses = quillet::linksmenu::getAddresses();
    EXPECT_EQ (launcher.calls, addresses);

    for (const auto& address : addresses)
        EXPECT_TRUE (vornel::ExternalLauncher::isSafeWebLink (address) && address.startsWith ("https://")) << address;
}

TEST (LinksMenu, EveryIconShowsInDarkGreyOnTheLightMenu)
{
    vornel::VornelLookAndFeel lf;
    constexpr float scale = 2.0f;
    const auto rendered = quillet::test::renderMenu (quillet::linksmenu::build(), lf, scale);
    EXPECT_TRUE (guitest::matchesReference (rendered.image, "links-menu@2x"));

    ASSERT_EQ (rendered.texts.size(), 6);
    EXPECT_EQ (rendered.texts[0], quillet::linksmenu::siteText);

    // The logo's ring and feather as well as each social mark: a fair share of their square
    // (28 x 28 pixels here).
    for (int i = 0; i < rendered.texts.size(); ++i)
        EXPECT_GT (quillet::test::countDarkPixels (rendered.image, rendered.iconAreas[(size_t) i]), 100) << rendered.texts[i];
}
