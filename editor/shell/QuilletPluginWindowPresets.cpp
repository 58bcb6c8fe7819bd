// The preset bar's save and delete buttons: the dialogs that ask the user, and what their
// answers do to the files below the presets folder.

#include "editor/shell/QuilletPluginWindow.h"

#include "editor/menus/PresetFileActions.h"
#include "editor/shell/QuilletEditor.h"
#include "gui/windows/DialogPlacement.h"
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

template <typename Type>
juce::Array<Type*> findChildrenOfType (juce::Component& parent)
{
    juce::Array<Type*> found;

    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child))
            found.add (typed);

        found.addArray (findChildrenOfType<Type> (*child));
    }

    return found;
}
} // namespace

void QuilletPluginWindow::installNativeDialogs()
{
    presetDialogs.chooseSaveFile = [this] (const juce::File& initial, std::function<void (const juce::File&)> chosen)
    {
        if (canShowDialogs())
            launchSaveDialog (initial, std::move (chosen));
    };

    presetDialogs.confirmDelete = [this] (const juce::String& presetName, std::function<void (bool)> confirmed)
    {
        if (canShowDialogs())
            showAlert (juce::MessageBoxIconType::QuestionIcon, deleteTitle, deleteQuestion + presetName + "?",
                       { "OK", "Cancel" }, [confirmed] (int result) { confirmed (result == 1); });
    };

    presetDialogs.confirmReplace = [this] (const juce::String& presetName, std::function<void (bool)> confirmed)
    {
        if (canShowDialogs())
            showAlert (juce::MessageBoxIconType::WarningIcon, replaceTitle,
                       "A preset named \"" + presetName + "\" already exists. Replace it?",
                       { "Replace", "Cancel" }, [confirmed] (int result) { confirmed (result == 1); });
    };

    presetDialogs.showMessage = [this] (const juce::String& title, const juce::String& message)
    {
        if (canShowDialogs())
            showAlert (juce::MessageBoxIconType::NoIcon, title, message, { "OK" }, [] (int) {});
    };
}

void QuilletPluginWindow::showAlert (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                     const juce::StringArray& buttons, std::function<void (int)> answered)
{
    // Built here rather than by JUCE's showAsync, so that it is tied to the editor before it
    // first shows and this window can close it when it goes.
    std::unique_ptr<juce::AlertWindow> alert (getLookAndFeel().createAlertWindow (title, message, buttons[0], buttons[1],
                                                                                  buttons[2], icon, buttons.size(), &editor));
    vornel::dialogplacement::tieTo (*alert, editor);

    openAlerts.removeIf ([] (const auto& open) { return open == nullptr; });
    openAlerts.add (alert.get());
    alert->enterModalState (true, juce::ModalCallbackFunction::create (std::move (answered)), true);
    alert.release();
}

void QuilletPluginWindow::closeOpenDialogs()
{
    fileChooser.reset();

    for (auto& open : openAlerts)
        open.deleteAndZero();

    openAlerts.clear();
}

void QuilletPluginWindow::launchSaveDialog (const juce::File& initial, std::function<void (const juce::File&)> chosen)
{
    // On Linux JUCE's own dialog, since the system's (zenity, kdialog) runs in a process of its
    // own that cannot be kept with the editor; elsewhere the system's, owned by the editor.
   #if JUCE_LINUX || JUCE_BSD
    constexpr bool systemDialog = false;
    juce::Component* parent = nullptr;
   #else
    constexpr bool systemDialog = true;
    juce::Component* parent = &editor;
   #endif

    // The window keeps the last dialog; a new save replaces it.
    fileChooser = std::make_unique<juce::FileChooser> (saveDialogTitle, initial,
                                                       juce::String ("*") + quillet::presetfile::extension,
                                                       systemDialog, false, parent);

    // No overwrite warning of the dialog's own: it sees the name as typed, before the extension
    // is added, so the window asks about the file really written (saveChosenPreset).
    const auto dialogFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;

    fileChooser->launchAsync (dialogFlags, [chosen] (const juce::FileChooser& chooser) { chosen (chooser.getResult()); });

    // JUCE's own dialog is modal and centred on the screen by now; it moves over the editor.
    if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()))
        tieSaveDialog (*box);
}

void QuilletPluginWindow::tieSaveDialog (juce::FileChooserDialogBox& box)
{
    vornel::dialogplacement::tieTo (box, editor);

    // The dialog's own folder prompt opens on the desktop too, as soon as its button is clicked.
    for (auto* button : findChildrenOfType<juce::TextButton> (box))
    {
        if (button->getButtonText() != TRANS ("New Folder"))
            continue;

        button->onClick = [openPrompt = button->onClick, safeEditor = juce::Component::SafePointer<QuilletEditor> (&editor)]
        {
            openPrompt();
            auto* prompt = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());

            if (prompt != nullptr && safeEditor != nullptr)
                vornel::dialogplacement::tieTo (*prompt, *safeEditor);
        };
    }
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
