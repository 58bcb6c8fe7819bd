// The links menu: its items in order, each with an icon, each opening its address through the
// one launcher.

#include <gtest/gtest.h>

#include "editor/menus/LinksMenu.h"
#include "editor/menus/MenuTestSupport.h"

TEST (LinksMenu, ItemsOpenTheirAddressesThroughTheLauncher)
{
    juce::DrawablePath logo;
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    logo.setPath (square);

    const auto menu = quillet::linksmenu::build (&logo);
    EXPECT_EQ (menutest::describe (menu),
               juce::String (quillet::linksmenu::siteText) + ",-,Join our Discord server,Follow us on Instagram,"
               "Follow us on Bluesky,Follow us on Facebook,Watch us on Youtube");

    menutest::RecordingLauncher launcher;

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
