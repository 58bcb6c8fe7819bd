#pragma once

#include <juce_core/juce_core.h>

class QuilletProcessor;
namespace vornel { class ComboboxSubmenu; }

/** What the preset bar's save and delete buttons do to the files below the presets folder,
    apart from the dialogs that ask the user. Message thread; all of it touches the disk.
*/
namespace quillet::presetfiles
{
/** The folder new presets are saved into: "User" below the presets folder, made when it is
    missing. When something other than a folder holds that name (a file left by an older save),
    it is left untouched and the presets folder itself is used, so saving keeps working. */
juce::File prepareUserFolder (const juce::File& presetsFolder);

/** The file a save dialog starts with: the same name in the user folder for a current preset in
    "Factory", the current preset itself when it exists, otherwise its name in the user folder;
    with no current preset (or the "(Init)" one) the first free "Preset N" there. Always ends in
    the preset extension. Makes the user folder when it is missing (prepareUserFolder).
    currentPath is the selector's current path, possibly empty. */
juce::File proposeSaveFile (const juce::File& presetsFolder, const juce::String& currentPath);

/** The file a save writes for the name chosen in the dialog: the name gets the preset extension
    when it lacks it (one that differs only in letter case is replaced), so that the selector
    lists what was saved. An empty file stays empty. */
juce::File withPresetExtension (const juce::File& chosen);

/** Saves the state into the chosen file, with the preset extension added when missing. An empty
    choice (a cancelled dialog) does nothing and gives an empty text. On success the selector
    rebuilds its menu and shows the file, and the processor's current preset name becomes its
    path; on failure the processor's error text comes back and nothing else changes. Does not
    ask before replacing a file: the caller does. */
juce::String savePresetAs (QuilletProcessor& processor, vornel::ComboboxSubmenu& selector, const juce::File& chosen);

/** Why a save into target cannot work when a file stands where one of its folders must be:
    a sentence naming that file, else empty. */
juce::String describeBlockedFolder (const juce::File& target);

/** True only for an existing regular file strictly below the presets folder, once both are
    resolved through links and "..", and never for the "(Init)" preset. */
bool isDeletablePreset (const juce::String& path, const juce::File& presetsFolder);

enum class DeleteResult
{
    refused, ///< not a preset that may be deleted; nothing was touched
    moved,   ///< in the recycle bin
    failed   ///< could not be moved; the file is where it was
};

/** Moves a deletable preset to the recycle bin. */
DeleteResult deletePreset (const juce::String& path, const juce::File& presetsFolder);

/** After the file at path has gone (deleted from the window or from outside): when the processor
    names it as its current preset, the name becomes the untitled one, so a saved state or a
    reopened window never names the gone file; when the processor or the selector named it, the
    selector shows the processor's name again. The values stay. Nothing happens while the file
    is still there. The caller rebuilds the selector's menu, which drops the gone item. */
void forgetGonePreset (QuilletProcessor& processor, vornel::ComboboxSubmenu& selector, const juce::String& path);
} // namespace quillet::presetfiles
