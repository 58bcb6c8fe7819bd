/*
 * Works out where presets are saved and which presets may be deleted, and keeps the processor and
 * the preset selector in step after a save or a delete. Saves go to the User folder, created on
 * demand, unless the current preset already exists outside Factory, and saved names end in the
 * preset extension. Deletion needs a path that resolves to a regular file below the presets
 * folder, and sends the file to the trash. Once a file is gone, forgetGonePreset resets the
 * processor and the selector wherever they still name it.
 */
#include "editor/menus/PresetFileActions.h"

#include "gui/presets/ComboboxSubmenu.h"
#include "platform/Trash.h"
#include "processor/QuilletProcessor.h"
#include "state/PresetFileFormat.h"

#include <filesystem>

namespace quillet::presetfiles
{
namespace
{
    juce::File fileOf (const juce::String& path)
    {
        // A relative or empty path gives the empty File, which callers treat as no file.
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    // The path with every link and "." or ".." resolved; empty when it cannot be resolved.
    std::filesystem::path canonical (const juce::String& path)
    {
        std::error_code error;
        auto resolved = std::filesystem::canonical (std::filesystem::u8path (path.toStdString()), error);
        // Failures such as a missing file give an empty path rather than throwing.
        return error ? std::filesystem::path() : resolved;
    }

    bool liesBelow (const std::filesystem::path& file, const std::filesystem::path& folder)
    {
        const auto relative = file.lexically_relative (folder);
        // A path outside the folder starts with "..", the folder itself gives ".", and both are
        // rejected. For example, /p/User/A checked against /p gives User/A and passes.
        return ! relative.empty() && *relative.begin() != ".." && relative != ".";
    }

    bool namesFile (const juce::String& name, const juce::File& file)
    {
        return juce::File::isAbsolutePath (name) && juce::File (name) == file;
    }

    juce::File firstFreeName (const juce::File& folder)
    {
        constexpr int lastTried = 9999;
        const auto named = [&folder] (int n) { return folder.getChildFile ("Preset " + juce::String (n) + presetfile::extension); };

        // Tries Preset 1 through Preset 9998, then falls back to the name Preset 9999 whether or
        // not that file exists.
        for (int n = 1; n < lastTried; ++n)
            if (! named (n).exists())
                return named (n);

        return named (lastTried);
    }
}

juce::File prepareUserFolder (const juce::File& presetsFolder)
{
    const auto user = presetsFolder.getChildFile ("User");

    // The result of createDirectory is not checked; the isDirectory test below decides which
    // folder is used.
    if (! user.exists())
        user.createDirectory();

    // A plain file of that name may be a preset the user wants: it stays where it is.
    return user.isDirectory() ? user : presetsFolder;
}

juce::File proposeSaveFile (const juce::File& presetsFolder, const juce::String& currentPath)
{
    const auto factory = presetsFolder.getChildFile ("Factory");
    const auto user = prepareUserFolder (presetsFolder);
    const auto current = fileOf (currentPath);

    // A copy named "(Init)" could never be deleted and would read as the initial preset.
    if (current == juce::File() || current.getFileNameWithoutExtension() == presetfile::initPresetName)
        return firstFreeName (user);

    // A factory preset is saved as a same-named copy in User rather than over the factory file.
    if (current.isAChildOf (factory))
        return withPresetExtension (user.getChildFile (current.getFileName()));

    // An existing file outside Factory is saved in place. A current path whose file is gone falls
    // through to User under its old name.
    if (current.existsAsFile())
        return withPresetExtension (current);

    return withPresetExtension (user.getChildFile (current.getFileName()));
}

juce::File withPresetExtension (const juce::File& chosen)
{
    const juce::String extension (presetfile::extension);
    const auto name = chosen.getFileName();

    // A file with no name, or one already ending in the exact extension, is returned unchanged.
    if (name.isEmpty() || name.endsWith (extension))
        return chosen;

    // The menu lists only the exact extension on a disk that tells letter case apart.
    if (name.endsWithIgnoreCase (extension))
        return chosen.getSiblingFile (name.dropLastCharacters (extension.length()) + extension);

    // Otherwise the extension is appended to the whole name, so My.txt keeps .txt and gains the
    // extension after it.
    return chosen.getSiblingFile (name + extension);
}

juce::String savePresetAs (QuilletProcessor& processor, vornel::ComboboxSubmenu& selector, const juce::File& chosen)
{
    const auto path = withPresetExtension (chosen).getFullPathName();

    // An empty chosen file gives an empty path, so nothing is saved and no error text is returned.
    if (path.isEmpty())
        return {};

    const auto error = processor.savePresetFile (path);

    // Only a successful save points the selector and the processor's current name at the new path;
    // the error text is returned either way.
    if (error.isEmpty())
    {
        selector.setPreset (path, true);
        processor.setCurrentPresetName (path);
    }

    return error;
}

juce::String describeBlockedFolder (const juce::File& target)
{
    // Walks up from the target's parent while no folder exists there, and reports the first plain
    // file found on the way. The loop ends at the root, whose parent is itself.
    for (auto folder = target.getParentDirectory(); ! folder.isDirectory(); folder = folder.getParentDirectory())
    {
        if (folder.existsAsFile())
            return "A file stands where a folder is needed: \"" + folder.getFullPathName()
                 + "\". Move or rename that file, or save somewhere else.";

        if (folder == folder.getParentDirectory())
            break;
    }

    return {};
}

bool isDeletablePreset (const juce::String& path, const juce::File& presetsFolder)
{
    // Blank text, the (Init) name and relative paths are refused before the disk is touched.
    if (path.trim().isEmpty() || path == "(Init)" || ! juce::File::isAbsolutePath (path))
        return false;

    const auto file = canonical (path);
    const auto folder = canonical (presetsFolder.getFullPathName());

    // Comparing canonical paths means links and ".." segments count by where they resolve. A
    // resolved stem of (Init) is refused here too.
    if (file.empty() || folder.empty() || file.stem() == "(Init)")
        return false;

    std::error_code error;
    return std::filesystem::is_regular_file (file, error) && liesBelow (file, folder);
}

DeleteResult deletePreset (const juce::String& path, const juce::File& presetsFolder)
{
    if (! isDeletablePreset (path, presetsFolder))
        return DeleteResult::refused;

    // Refusal, a move to the trash and a failed move come back as three distinct results.
    return vornel::platform::moveToTrash (juce::File (path)) ? DeleteResult::moved : DeleteResult::failed;
}

void forgetGonePreset (QuilletProcessor& processor, vornel::ComboboxSubmenu& selector, const juce::String& path)
{
    const auto gone = fileOf (path);

    // Nothing happens for a path that is not absolute, or whose file still exists.
    if (gone == juce::File() || gone.existsAsFile())
        return;

    const auto processorNamedIt = namesFile (processor.getCurrentPresetName(), gone);

    // A processor that names the gone file falls back to the untitled name, which the selector is
    // then given.
    if (processorNamedIt)
        processor.setCurrentPresetName (presetfile::untitledPresetName);

    // The selector has no current item once its file is gone, yet may still show its name.
    if (processorNamedIt || namesFile (selector.getCurrentPresetPath(), gone))
        selector.setPreset (processor.getCurrentPresetName(), false);
}
} // namespace quillet::presetfiles
