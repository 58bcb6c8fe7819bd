/*
 * Stacks notification rows from the top, each one entryHeight tall, and owns them. Adding a row
 * grows the list to fit it. Layout re-places every row at the list's current width.
 */
#include "gui/windows/NotificationList.h"

namespace vornel
{
void NotificationList::addEntry (const juce::String& title, const juce::String& text,
                                 const juce::String& link, const juce::String& kind)
{
    auto* entry = entries.add (std::make_unique<NotificationEntry>());
    addAndMakeVisible (entry);

    const auto n = entries.size();
    entry->setBounds (0, entryHeight * (n - 1), getWidth(), entryHeight);
    entry->setContent (title, text, link, kind);
    setBounds (0, 0, getWidth(), entryHeight * n);

    // A new row always starts as the last one, so the row before it is unmarked and now draws its
    // separator. For example, adding a third row unmarks index 1.
    if (n >= 2)
        entries[n - 2]->setLast (false);
}

void NotificationList::clearEntries()
{
    entries.clear();
}

void NotificationList::resized()
{
    for (int i = 0; i < entries.size(); ++i)
        entries[i]->setBounds (0, entryHeight * i, getWidth(), entryHeight);
}
} // namespace vornel
