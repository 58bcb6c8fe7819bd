// The preset bar's save and delete buttons: the dialogs that ask the user, and what their
// answers do to the files below the presets folder.

#include "editor/shell/QuilletPluginWindow.h"

#include "editor/menus/PresetFileActions.h"
#include "processor/QuilletProcessor.h"
#include "state/PresetFileFormat.h"

namespace presetfiles = quillet::presetfiles;

namespace
{
constexpr const char* saveDialogTitle = "Save Preset";
constexpr const char* saveErrorTitle = "Save Preset";
constexpr const char* replaceTitle = "Replace Preset";
constexpr const char* loadTitle = "Load Preset";
constexpr const char* deleteTitle = "Delete Preset";
constexpr const char* deleteQuestion = "Move this preset to the trash: ";
constexpr const char* notDeletableText = "Only presets saved in the presets folder can be deleted.";
constexpr const char* moveFailedText = "The preset could not be moved to the trash. It has been left where it is.";

// JUCE's dialogs centre themselves on a display and crash without one; a window with no
// display to show them on treats every question as cancelled.
bool canShowDialogs()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

void QuilletPluginWindow::installNativeDialogs()
{
    presetDialogs.chooseSaveFile = [this] (const juce::File& initial, std::function<void (const juce::File&)> chosen)
    {
        if (canShowDialogs())
            launchSaveDialog (initial, std::move (chosen));
    };

    presetDialogs.confirmDelete = [] (const juce::String& presetName, std::function<void (bool)> confirmed)
    {
        if (! canShowDialogs())
            return;

        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, deleteTitle,
                                            deleteQuestion + presetName + "?", "OK", "Cancel", nullptr,
                                            juce::ModalCallbackFunction::create ([confirmed] (int result)
                                                                                 { confirmed (result == 1); }));
    };

    presetDialogs.confirmReplace = [] (const juce::String& presetName, std::function<void (bool)> confirmed)
    {
        if (! canShowDialogs())
            return;

        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, replaceTitle,
                                            "A preset named \"" + presetName + "\" already exists. Replace it?",
                                            "Replace", "Cancel", nullptr,
                                            juce::ModalCallbackFunction::create ([confirmed] (int result)
                                                                                 { confirmed (result == 1); }));
    };

    presetDialogs.showMessage = [] (const juce::String& title, const juce::String& message)
    {
        if (canShowDialogs())
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, message);
    };
}

void QuilletPluginWindow::launchSaveDialog (const juce::File& initial, std::function<void (const juce::File&)> chosen)
{
    // The window keeps the last dialog; a new save replaces it.
    fileChooser = std::make_unique<juce::FileChooser> (saveDialogTitle, initial,
                                                       juce::String ("*") + quillet::presetfile::extension);

    // No overwrite warning of the dialog's own: it sees the name as typed, before the extension
    // is added, so the window asks about the file really written (saveChosenPreset).
    const auto dialogFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;

    fileChooser->launchAsync (dialogFlags, [chosen] (const juce::FileChooser& chooser) { chosen (chooser.getResult()); });
}

void QuilletPluginWindow::savePresetAs()
{
    const auto initial = presetfiles::proposeSaveFile (paths.presetsFolder(), presetSelector.getCurrentPresetPath());
    juce::Component::SafePointer<QuilletPluginWindow> safe (this);

    presetDialogs.chooseSaveFile (initial, [safe] (const juce::File& file)
    {
        if (safe != nullptr)
            safe->saveChosenPreset (file);
    });
}

void QuilletPluginWindow::saveChosenPreset (const juce::File& file)
{
    // A cancelled dialog gives an empty file, which saves and shows nothing.
    if (file == juce::File())
        return;

    const auto target = presetfiles::withPresetExtension (file);

    if (! target.existsAsFile())
    {
        writePreset (target);
        return;
    }

    juce::Component::SafePointer<QuilletPluginWindow> safe (this);

    presetDialogs.confirmReplace (target.getFileNameWithoutExtension(), [safe, target] (bool confirmed)
    {
        if (confirmed && safe != nullptr)
            safe->writePreset (target);
    });
}

void QuilletPluginWindow::writePreset (const juce::File& target)
{
    const auto error = presetfiles::savePresetAs (processor, presetSelector, target);

    if (error.isEmpty())
        return;

    const auto reason = presetfiles::describeBlockedFolder (target);
    presetDialogs.showMessage (saveErrorTitle, reason.isEmpty() ? error : error + ".\n\n" + reason);
}

void QuilletPluginWindow::reportMissingPreset (const juce::String& path)
{
    // The folder was just scanned again: the current preset's own file may be one of those gone.
    presetfiles::forgetGonePreset (processor, presetSelector, processor.getCurrentPresetName());
    presetDialogs.showMessage (loadTitle, "The preset \"" + vornel::ComboboxSubmenu::getDisplayName (path)
                                              + "\" is no longer there, so nothing was loaded. The list of presets has been refreshed.");
}

void QuilletPluginWindow::confirmDeletePreset()
{
    const auto path = presetSelector.getCurrentPresetPath();

    // "(Init)" and anything outside the presets folder never reach the question.
    if (! presetfiles::isDeletablePreset (path, paths.presetsFolder()))
    {
        presetDialogs.showMessage (deleteTitle, notDeletableText);
        return;
    }

    juce::Component::SafePointer<QuilletPluginWindow> safe (this);

    presetDialogs.confirmDelete (juce::File (path).getFileNameWithoutExtension(), [safe, path] (bool confirmed)
    {
        if (confirmed && safe != nullptr)
            safe->deleteConfirmedPreset (path);
    });
}

void QuilletPluginWindow::deleteConfirmedPreset (const juce::String& path)
{
    // Checked again: the file may have changed while the question was open.
    const auto result = presetfiles::deletePreset (path, paths.presetsFolder());

    if (result == presetfiles::DeleteResult::refused)
        presetDialogs.showMessage (deleteTitle, notDeletableText);
    else if (result == presetfiles::DeleteResult::failed)
        presetDialogs.showMessage (deleteTitle, moveFailedText);

    // A file still there (the trash refused it) stays the current preset, so a second press can
    // try again; the menu is rebuilt at once around it.
    if (juce::File (path).existsAsFile())
    {
        presetSelector.rebuildMenu (false);
        return;
    }

    // Neither the box nor a saved state names a file that is gone; the values stay.
    presetfiles::forgetGonePreset (processor, presetSelector, path);
    presetSelector.rebuildMenu (true);
}
