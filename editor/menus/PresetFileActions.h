#pragma once

#include <juce_core/juce_core.h>

class QuilletProcessor;
namespace vornel { class ComboboxSubmenu; }

/** What the preset bar's save and delete buttons do to the files below the presets folder,
    apart from the dialogs that ask the user. Message thread; all of it touches the disk.
*/
namespace quillet::presetfiles
{
/** The file a save dialog starts with: the same name in "User" for a current preset in
    "Factory", the current preset itself when it exists, otherwise its name (or nothing)
    in "User". currentPath is the selector's current path, possibly empty. */
juce::File proposeSaveFile (const juce::File& presetsFolder, const juce::String& currentPath);

/** Saves the state into the file chosen in the save dialog. An empty choice (a cancelled
    dialog) does nothing and gives an empty text. On success the selector rebuilds its menu
    and shows the file, and the processor's current preset name becomes its path; on failure
    the processor's error text comes back and nothing else changes. */
juce::String savePresetAs (QuilletProcessor& processor, vornel::ComboboxSubmenu& selector, const juce::File& chosen);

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
} // namespace quillet::presetfiles
