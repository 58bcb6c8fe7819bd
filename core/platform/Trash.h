#pragma once

#include <juce_core/juce_core.h>

/** Moving files to the system's recycle bin, so that the user can restore them. */
namespace vornel::platform
{
/** Moves a file to the recycle bin. On Linux that is the freedesktop.org home trash
    ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash): the file goes to its "files"
    folder under a free name and an "info/<name>.trashinfo" record keeps where it came from
    and when, so file managers can put it back. Elsewhere the system's own bin, through JUCE.

    False, leaving the file where it is, when it is not an existing file or cannot be moved.
    Message thread; touches the disk and allocates. */
bool moveToTrash (const juce::File& file);

/** The home trash folder the Linux road uses (not created here). */
juce::File getHomeTrashFolder();

/** A path as a trash record's Path line holds it: UTF-8 bytes, every byte other than
    letters, digits, "-", "_", ".", "~" and "/" written as %XX. */
juce::String percentEncodePath (const juce::String& path);
} // namespace vornel::platform
