#pragma once

// Walking menus without showing them.

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillet::test
{
/** How much of each item describeMenu writes. */
enum class MenuDetail
{
    texts,   ///< "text", with "*" when ticked and "(disabled)" when disabled
    ids      ///< "text:id", then "(icon)" when it has an image, "*" and "(disabled)" as above
};

/** The menu as text: the items joined with ",", a submenu as "text[...]" and a separator as "-". */
inline juce::String describeMenu (const juce::PopupMenu& menu, MenuDetail detail = MenuDetail::texts)
{
    juce::StringArray parts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            parts.add ("-");
        else if (item.subMenu != nullptr)
            parts.add (item.text + "[" + describeMenu (*item.subMenu, detail) + "]");
        else if (detail == MenuDetail::ids)
            parts.add (item.text + ":" + juce::String (item.itemID) + (item.image != nullptr ? "(icon)" : "")
                       + (item.isTicked ? "*" : "") + (item.isEnabled ? "" : "(disabled)"));
        else
            parts.add (item.text + (item.isTicked ? "*" : "") + (item.isEnabled ? "" : "(disabled)"));
    }

    return parts.joinIntoString (",");
}

/** The item reached through the texts of its submenus and its own text; null when missing. */
inline const juce::PopupMenu::Item* findMenuItem (const juce::PopupMenu& menu, const juce::StringArray& path)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator || item.text != path[0])
            continue;

        if (path.size() == 1)
            return &item;

        if (item.subMenu == nullptr)
            return nullptr;

        juce::StringArray rest (path);
        rest.remove (0);
        return findMenuItem (*item.subMenu, rest);
    }

    return nullptr;
}

/** The ticked texts of one submenu, joined with ","; "(missing)" when there is no such submenu. */
inline juce::String tickedMenuTexts (const juce::PopupMenu& menu, const juce::StringArray& path)
{
    const auto* submenu = findMenuItem (menu, path);

    if (submenu == nullptr || submenu->subMenu == nullptr)
        return "(missing)";

    juce::StringArray ticked;

    for (juce::PopupMenu::MenuItemIterator it (*submenu->subMenu); it.next();)
        if (it.getItem().isTicked)
            ticked.add (it.getItem().text);

    return ticked.joinIntoString (",");
}
} // namespace quillet::test
