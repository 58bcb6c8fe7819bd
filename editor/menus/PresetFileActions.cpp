#include "editor/menus/PresetFileActions.h"

#include "gui/presets/ComboboxSubmenu.h"
#include "platform/Trash.h"
#include "processor/QuilletProcessor.h"

#include <filesystem>

namespace quillet::presetfiles
{
namespace
{
    juce::File fileOf (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    // The path with every link and "." or ".." resolved; empty when it cannot be resolved.
    std::filesystem::path canonical (const juce::String& path)
    {
        std::error_code error;
        auto resolved = std::filesystem::canonical (std::filesystem::u8path (path.toStdString()), error);
        return error ? std::filesystem::path() : resolved;
    }

    bool liesBelow (const std::filesystem::path& file, const std::filesystem::path& folder)
    {
        const auto relative = file.lexically_relative (folder);
        return ! relative.empty() && *relative.begin() != ".." && relative != ".";
    }
}

juce::File proposeSaveFile (const juce::File& presetsFolder, const juce::String& currentPath)
{
    const auto factory = presetsFolder.getChildFile ("Factory");
    const auto user = presetsFolder.getChildFile ("User");
    const auto current = fileOf (currentPath);

    if (current == juce::File())
        return user;

    if (current.isAChildOf (factory))
        return user.getChildFile (current.getFileName());

    if (current.existsAsFile())
        return current;

    return user.getChildFile (current.getFileName());
}

juce::String savePresetAs (QuilletProcessor& processor, vornel::ComboboxSubmenu& selector, const juce::File& chosen)
{
    const auto path = chosen.getFullPathName();

    if (path.isEmpty())
        return {};

    const auto error = processor.savePresetFile (path);

    if (error.isEmpty())
    {
        selector.setPreset (path, true);
        processor.setCurrentPresetName (path);
    }

    return error;
}

bool isDeletablePreset (const juce::String& path, const juce::File& presetsFolder)
{
    if (path.trim().isEmpty() || path == "(Init)" || ! juce::File::isAbsolutePath (path))
        return false;

    const auto file = canonical (path);
    const auto folder = canonical (presetsFolder.getFullPathName());

    if (file.empty() || folder.empty() || file.stem() == "(Init)")
        return false;

    std::error_code error;
    return std::filesystem::is_regular_file (file, error) && liesBelow (file, folder);
}

DeleteResult deletePreset (const juce::String& path, const juce::File& presetsFolder)
{
    if (! isDeletablePreset (path, presetsFolder))
        return DeleteResult::refused;

    return vornel::platform::moveToTrash (juce::File (path)) ? DeleteResult::moved : DeleteResult::failed;
}
} // namespace quillet::presetfiles
