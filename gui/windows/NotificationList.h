#pragma once

#include "gui/windows/NotificationIcons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vornel
{
/** The list inside the notification window: one 64-pixel row per notification, in the order
    they were added. Message thread only. */
class NotificationList : public juce::Component
{
public:
    /** One row: the kind's icon, a bold title over its text, and an optional web link that a
        click opens in the default browser. Message thread only. */
    class NotificationEntry : public juce::Component
    {
    public:
        NotificationEntry() = default;

        /** Fills the row: the text, the link, the cursor and the kind's icon. Allocates. */
        void setContent (const juce::String& title, const juce::String& text,
                         const juce::String& link, const juce::String& kind);

        /** Whether a click opens the link: only a plain http or https address. Does not allocate. */
        bool hasUsableLink() const;

        /** Marks the row as the list's last (no separator under it). */
        void setLast (bool last);

        bool isLastEntry() const noexcept { return isLast; }
        bool isHoveredEntry() const noexcept { return isHovered; }
        const juce::String& getLink() const noexcept { return link; }
        NotificationIcon getIcon() const noexcept { return iconType; }
        const juce::AttributedString& getContent() const noexcept { return content; }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        bool isLast = true;
        bool isHovered = false;
        juce::AttributedString content;
        std::unique_ptr<juce::Drawable> icon;
        juce::String link;
        NotificationIcon iconType = NotificationIcon::newspaper;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationEntry)
    };

    /** The height of every row. */
    static constexpr int entryHeight = 64;

    NotificationList() = default;

    /** Appends a row below the others and grows the list to hold it. Allocates. */
    void addEntry (const juce::String& title, const juce::String& text,
                   const juce::String& link, const juce::String& kind);

    /** Deletes every row; the list keeps its size until it is next laid out. */
    void clearEntries();

    int getNumEntries() const noexcept { return entries.size(); }
    NotificationEntry* getEntry (int index) const noexcept { return entries[index]; }

    /** Rows follow the list's width, so a list sized after its rows were added still fills it. */
    void resized() override;

private:
    juce::OwnedArray<NotificationEntry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationList)
};
} // namespace vornel
