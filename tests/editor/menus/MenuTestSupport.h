#pragma once

// Walking menus without showing them, and a launcher that records instead of starting programs.

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/ExternalLauncher.h"

namespace menutest
{
/** The menu as text: items "name" (with "*" when ticked), submenus "name[...]", separators "-". */
inline juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            parts.add ("-");
        else if (item.subMenu != nullptr)
            parts.add (item.text + "[" + describe (*item.subMenu) + "]");
        else
            parts.add (item.text + (item.isTicked ? "*" : "") + (item.isEnabled ? "" : "(disabled)"));
    }

    return parts.joinIntoString (",");
}

/** The item reached through the texts of its submenus and its own text; null when missing. */
inline const juce::PopupMenu::Item* find (const juce::PopupMenu& menu, const juce::StringArray& path)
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
        return find (*item.subMenu, rest);
    }

    return nullptr;
}

/** The ticked texts of one submenu, joined with ",". */
inline juce::String ticks (const juce::PopupMenu& menu, const juce::StringArray& path)
{
    const auto* submenu = find (menu, path);

    if (submenu == nullptr || submenu->subMenu == nullptr)
        return "(missing)";

    juce::StringArray ticked;

    for (juce::PopupMenu::MenuItemIterator it (*submenu->subMenu); it.next();)
        if (it.getItem().isTicked)
            ticked.add (it.getItem().text);

    return ticked.joinIntoString (",");
}

/** Records the argument lists of every program the launcher would start. */
struct RecordingLauncher
{
    RecordingLauncher()
    {
        vornel::ExternalLauncher::setRunnerForTesting ([this] (const juce::StringArray& arguments)
        {
            calls.add (arguments[arguments.size() - 1]);
            return true;
        });
    }

    ~RecordingLauncher() { vornel::ExternalLauncher::setRunnerForTesting ({}); }

    juce::StringArray calls;
};
} // namespace menutest
