#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "settings/PluginPaths.h"

#include <functional>

namespace vornel
{
/** The preset selector: shows the current preset's name and, when clicked, a pop-up menu of the
    preset files below the presets folder, one submenu per sub-folder, and an item that reveals
    the folder. Choosing or stepping makes an item current and sends a change message; the
    listener loads the file. The selector only lists and selects files, it never opens them.

    Message thread only. Building the menu scans the folder tree synchronously and allocates.
*/
class ComboboxSubmenu : public juce::Component,
                        public juce::ChangeBroadcaster,
                        private juce::Timer
{
public:
    /** The id of the "Open presets folder" item. */
    static constexpr int revealItemId = 99999;

    /** Reads nothing from disk; the menu is built by the first setPreset or step. */
    explicit ComboboxSubmenu (const juce::String& productName = "Quillet", const juce::String& makerName = "Corvane");
    ~ComboboxSubmenu() override;

    /** Rebuilds the menu now, or after 1000 ms when deferred (the current item is cleared at
        once, so nothing names a file that may be gone). A rebuild now keeps the current item
        on its file, whatever id the file gets; a current file that has gone leaves no item
        current. */
    void rebuildMenu (bool deferred);

    /** The menu's result handler, for an id of the menu as last built: reveals the folder for
        revealItemId; else the folder is scanned again and the item's file, when it is still
        there, becomes current and a change message goes out. A file gone since the menu was
        built selects nothing: the shown name stays, and so does the current item unless its
        own file went too; onPresetMissing is told. */
    void selectItem (int itemId);

    /** Called on the message thread with the path of a chosen or stepped-to preset whose file
        has gone; the menu has been rebuilt by then. */
    std::function<void (const juce::String& path)> onPresetMissing;

    /** The full path of the current item, or empty when no item is current. */
    juce::String getCurrentPresetPath() const;

    /** Step to the previous or next item of a fresh scan, wrapping at both ends; nothing when
        no preset exists. */
    void selectPrevious();
    void selectNext();

    /** Shows a preset chosen elsewhere (a full path, "Init" or a name such as "(Init)") and finds
        its item; sends no change message. */
    void setPreset (const juce::String& pathOrName, bool rebuildFirst);

    /** Gives the label and the menu this look-and-feel. */
    void setMenuLookAndFeel (juce::LookAndFeel* menuLookAndFeel);

    /** The menu as last built (what a click shows). */
    const juce::PopupMenu& getPresetMenu() const noexcept { return presetMenu; }

    /** The text the selector shows. */
    juce::String getShownName() const { return presetLabel.getText(); }

    /** The current item's id: -1 after construction and during a deferred rebuild, 0 when the
        shown preset is not listed. */
    int getCurrentItemId() const noexcept { return currentItemId; }

    /** The name a preset path shows: its file name without the last extension. */
    static juce::String getDisplayName (const juce::String& path);

    /** Orders preset paths by file name, naturally (Preset 2 before Preset 10) and ignoring case. */
    static int comparePresetFileNames (const juce::String& a, const juce::String& b);

    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void resized() override;

private:
    void timerCallback() override;

    void addSubFolders (const juce::File& folder, juce::PopupMenu& menu, juce::StringArray& ancestors);
    void addPresetFiles (const juce::File& folder, juce::PopupMenu& menu);
    void step (int delta);
    void choose (const juce::String& path);
    void updateTicks();

    juce::Label presetLabel;
    juce::PopupMenu presetMenu;
    juce::StringArray presetPaths;
    int nextItemId = 1;
    int currentItemId = -1;
    bool menuBuilt = false;
    PluginPaths paths;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboboxSubmenu)
};
} // namespace vornel
