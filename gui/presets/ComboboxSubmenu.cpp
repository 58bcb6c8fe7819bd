#include "gui/presets/ComboboxSubmenu.h"

#include "platform/ExternalLauncher.h"
#include "state/PresetFileFormat.h"

#include <algorithm>
#include <filesystem>

namespace vornel
{
namespace
{
    constexpr int deferredRebuildMs = 1000;

    juce::String fileNamePart (const juce::String& path)
    {
        return path.substring (path.lastIndexOfChar (juce::File::getSeparatorChar()) + 1);
    }

    /** The folder with every link and ".." resolved, so a folder reached twice by different
        routes is recognised. */
    juce::String canonicalPath (const juce::File& folder)
    {
        std::error_code error;
        const auto resolved = std::filesystem::canonical (std::filesystem::path (folder.getFullPathName().toStdString()), error);
        return error ? folder.getFullPathName() : juce::String (resolved.string());
    }

    void sortPresetFiles (juce::Array<juce::File>& files)
    {
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
        {
            const auto order = ComboboxSubmenu::comparePresetFileNames (a.getFullPathName(), b.getFullPathName());

            // Names equal but for letter case still come out in one fixed order.
            return order != 0 ? order < 0 : a.getFullPathName() < b.getFullPathName();
        });
    }

    void showMenuResult (int result, ComboboxSubmenu* selector)
    {
        if (selector != nullptr && result != 0)
            selector->selectItem (result);
    }
}

ComboboxSubmenu::ComboboxSubmenu (const juce::String& productName, const juce::String& makerName)
    : paths (productName, makerName)
{
    addAndMakeVisible (presetLabel);
    presetLabel.setJustificationType (juce::Justification::centred);
    presetLabel.setFont (juce::Font (14.0f));
    presetLabel.setColour (juce::Label::textColourId, juce::Colour (0xffd2d2d2));
    presetLabel.setInterceptsMouseClicks (false, false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    presetMenu.setLookAndFeel (&getLookAndFeel());
}

ComboboxSubmenu::~ComboboxSubmenu()
{
    stopTimer();
}

juce::String ComboboxSubmenu::getDisplayName (const juce::String& path)
{
    const auto i = path.lastIndexOfChar (juce::File::getSeparatorChar());
    const auto j = path.lastIndexOfChar ('.');

    // A file named only ".qzp" has an empty name.
    return i + 1 <= j ? path.substring (i + 1, j) : path.substring (i + 1);
}

int ComboboxSubmenu::comparePresetFileNames (const juce::String& a, const juce::String& b)
{
    return fileNamePart (a).compareNatural (fileNamePart (b), false);
}

void ComboboxSubmenu::rebuildMenu (bool deferred)
{
    if (deferred)
    {
        currentItemId = -1;
        updateTicks();
        startTimer (deferredRebuildMs);
        return;
    }

    // Ids follow the files on disk, so they move when files come or go: the current item is
    // found again by its file, never kept by its number.
    const auto currentPath = getCurrentPresetPath();

    presetMenu.clear();
    presetPaths.clear();
    nextItemId = 1;

    const auto root = paths.presetsFolder();
    juce::StringArray ancestors { canonicalPath (root) };
    addSubFolders (root, presetMenu, ancestors);
    addPresetFiles (root, presetMenu);

    presetMenu.addSeparator();
    presetMenu.addItem (revealItemId, TRANS ("Open presets folder"), true, false);
    menuBuilt = true;

    if (currentPath.isNotEmpty())
    {
        currentItemId = presetPaths.indexOf (currentPath) + 1;
        updateTicks();
    }
}

void ComboboxSubmenu::addSubFolders (const juce::File& folder, juce::PopupMenu& menu, juce::StringArray& ancestors)
{
    auto folders = folder.findChildFiles (juce::File::findDirectories, false, "*");
    sortPresetFiles (folders);

    for (auto child : folders)
    {
        if (child.isSymbolicLink() && child.getLinkedTarget().isDirectory())
            child = child.getLinkedTarget();

        if (! child.isDirectory())
            continue;

        // A link back to a folder on the way down would nest for ever.
        const auto identity = canonicalPath (child);

        if (ancestors.contains (identity))
            continue;

        ancestors.add (identity);
        juce::PopupMenu submenu;
        addSubFolders (child, submenu, ancestors);
        addPresetFiles (child, submenu);
        ancestors.removeString (identity);

        menu.addSubMenu (child.getFileName(), submenu, true);
    }
}

void ComboboxSubmenu::addPresetFiles (const juce::File& folder, juce::PopupMenu& menu)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + quillet::presetfile::extension);
    sortPresetFiles (files);

    for (const auto& file : files)
    {
        const auto path = file.getFullPathName();
        menu.addItem (nextItemId, getDisplayName (path), true, nextItemId == currentItemId);
        presetPaths.add (path);
        ++nextItemId;
    }
}

void ComboboxSubmenu::timerCallback()
{
    stopTimer();
    rebuildMenu (false);
}

juce::String ComboboxSubmenu::getCurrentPresetPath() const
{
    if (currentItemId < 1 || currentItemId > nextItemId - 1)
        return {};

    return presetPaths[currentItemId - 1];
}

void ComboboxSubmenu::selectItem (int itemId)
{
    if (itemId == revealItemId)
    {
        ExternalLauncher::revealFolder (paths.presetsFolder());
        return;
    }

    // The path the chosen item had when the menu was shown; its id may name another file once
    // the folder is scanned again.
    if (! juce::isPositiveAndBelow (itemId - 1, nextItemId - 1))
        return;

    const auto path = presetPaths[itemId - 1];
    rebuildMenu (false);
    choose (path);
}

void ComboboxSubmenu::selectPrevious()
{
    step (-1);
}

void ComboboxSubmenu::selectNext()
{
    step (1);
}

void ComboboxSubmenu::step (int delta)
{
    // Stepped from a fresh scan, so a step never lands on a file that has gone.
    rebuildMenu (false);

    const auto lastId = nextItemId - 1;

    if (lastId < 1)
        return;

    // With no current item (-1) a step forward starts at the first item, not at id 0.
    auto id = currentItemId < 0 && delta > 0 ? 1 : currentItemId + delta;

    if (id < 1)
        id = lastId;
    else if (id > lastId)
        id = 1;

    choose (presetPaths[id - 1]);
}

void ComboboxSubmenu::choose (const juce::String& path)
{
    // Needs a menu built just now. A file that is not listed any more, or that went between
    // the scan and here, selects nothing.
    const auto id = presetPaths.indexOf (path) + 1;

    if (id == 0 || ! juce::File (path).existsAsFile())
    {
        if (onPresetMissing != nullptr)
            onPresetMissing (path);

        return;
    }

    currentItemId = id;
    setPreset (path, false);
    sendChangeMessage();
}

void ComboboxSubmenu::setPreset (const juce::String& pathOrName, bool rebuildFirst)
{
    // Built before the look-up, so the very first preset shown finds its item.
    if (rebuildFirst || ! menuBuilt)
        rebuildMenu (false);

    if (pathOrName == "Init")
    {
        // No file of that name is listed: no item is current, so deleting or saving over
        // never acts on another preset.
        presetLabel.setText ("Init", juce::dontSendNotification);
        currentItemId = 0;
    }
    else
    {
       #if JUCE_WINDOWS
        const auto text = pathOrName.replaceCharacter ('/', '\\');
       #else
        const auto& text = pathOrName;
       #endif

        // A name that is not a path (such as "(Init)") is shown as it is and never becomes a
        // file relative to the working folder.
        if (! juce::File::isAbsolutePath (text))
        {
            presetLabel.setText (getDisplayName (text), juce::dontSendNotification);
        }
        else
        {
            const juce::File file (text);
            const auto fullPath = file.getFullPathName();
            presetLabel.setText (getDisplayName (fullPath), juce::dontSendNotification);

            if (file.existsAsFile())
                currentItemId = presetPaths.indexOf (fullPath, false) + 1;
        }
    }

    updateTicks();
}

void ComboboxSubmenu::updateTicks()
{
    for (juce::PopupMenu::MenuItemIterator it (presetMenu, true); it.next();)
        if (auto& item = it.getItem(); item.subMenu == nullptr && item.itemID != revealItemId && ! item.isSeparator)
            item.isTicked = item.itemID == currentItemId;
}

void ComboboxSubmenu::setMenuLookAndFeel (juce::LookAndFeel* menuLookAndFeel)
{
    presetLabel.setLookAndFeel (menuLookAndFeel);
    presetMenu.setLookAndFeel (menuLookAndFeel);
}

void ComboboxSubmenu::mouseDown (const juce::MouseEvent&)
{
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withMinimumWidth (getWidth())
                             .withMaximumNumColumns (2)
                             .withStandardItemHeight (24);

    presetMenu.showMenuAsync (options, juce::ModalCallbackFunction::forComponent (showMenuResult, this));
}

void ComboboxSubmenu::lookAndFeelChanged()
{
    presetMenu.setLookAndFeel (&getLookAndFeel());
}

void ComboboxSubmenu::resized()
{
    presetLabel.setBounds (getLocalBounds());
}
} // namespace vornel
