// The main window's menus: the links menu behind the logo, the settings menu shown in the side
// panel with the panel's callbacks, and the global toggles and window size the menu sets.

#include "editor/shell/QuilletPluginWindow.h"

#include "editor/menus/KnobRandomiser.h"
#include "editor/menus/LinksMenu.h"
#include "editor/menus/SettingsMenu.h"
#include "editor/shell/QuilletEditor.h"
#include "gui/look/VornelLookAndFeel.h"
#include "processor/QuilletProcessor.h"

void QuilletPluginWindow::buildLinksButton()
{
    // An invisible button over the logo and the name.
    linksButton.setupWithoutParameter ({}, {}, 0, 0, nullptr);
    linksButton.setBounds (0, 0, nameLabel.getWidth() + 35, 46);
    linksButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    linksButton.setTitle ("Links");
    linksButton.onClick = [this] { showLinksMenu(); };
    addAndMakeVisible (linksButton);

    linksMenu = quillet::linksmenu::build();
}

void QuilletPluginWindow::showLinksMenu()
{
    linksMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&linksButton).withStandardItemHeight (24));
}

void QuilletPluginWindow::buildSettingsMenu()
{
    SettingsMenu::WindowActions actions;
    juce::Component::SafePointer<QuilletPluginWindow> safe (this);

    // The menu's copies outlive the window inside the side panel's rows: every action checks.
    actions.toggleNotifications = [safe] (bool wasOn) { if (safe != nullptr) safe->toggleNotifications (wasOn); };
    actions.toggleSwapMouseButtons = [safe] { if (safe != nullptr) safe->toggleSwapMouseButtons(); };
    actions.toggleGuiAcceleration = [safe] { if (safe != nullptr) safe->toggleGuiAcceleration(); };
    actions.setWindowScale = [safe] (double scale) { if (safe != nullptr) safe->setWindowScale (scale); };
    actions.updateBrightnessContrast = [safe] { if (safe != nullptr) safe->updateBrightnessContrast(); };
    actions.showAbout = [safe] { if (safe != nullptr) safe->aboutWindow.show(); };

    settingsMenu = SettingsMenu::build (processor, paths, actions);
    settingsMenu.setLookAndFeel (processor.lookAndFeel.get());
}

juce::PopupMenu QuilletPluginWindow::getSettingsMenu()
{
    buildSettingsMenu();
    return settingsMenu;
}

vornel::SettingsSidePanel::Behaviour QuilletPluginWindow::getSettingsItemBehaviour (const juce::StringArray& path,
                                                                                   const juce::PopupMenu::Item& item)
{
    return SettingsMenu::getItemBehaviour (path, item);
}

void QuilletPluginWindow::toggleSettingsPanel()
{
    if (settingsPanel != nullptr)
    {
        settingsPanel.reset();
        return;
    }

    juce::PopupMenu::dismissAllActiveMenus();

    for (auto* knob : knobList)
        knob->hideEditBubbleLater();

    juce::Component::SafePointer<QuilletPluginWindow> safe (this);

    settingsPanel = std::make_unique<vornel::SettingsSidePanel> (
        [safe] { return safe != nullptr ? safe->getSettingsMenu() : juce::PopupMenu(); },
        &QuilletPluginWindow::getSettingsItemBehaviour,
        [] (int) {},
        [safe] { if (safe != nullptr) safe->closeSettingsPanel(); });

    settingsPanel->attachTo (*this);
    settingsPanel->setBounds (0, 0, QuilletEditor::designWidth, QuilletEditor::designHeight);
    settingsPanel->resized();
    settingsPanel->toFront (false);
    settingsPanel->toFront (true);
}

void QuilletPluginWindow::closeSettingsPanel()
{
    settingsPanel.reset();

    // The panel held the keyboard focus; left alone, JUCE would pass it to the window's first
    // focusable child, the invisible links button over the logo.
    if (optionsButton.isShowing())
        optionsButton.grabKeyboardFocus();
}

void QuilletPluginWindow::refreshWindowSizeRow()
{
    if (settingsPanel == nullptr)
        return;

    const auto shown = SettingsMenu::getWindowSizeText (processor.windowScale);
    juce::String focused;
    bool stale = false;

    for (int i = 0; i < settingsPanel->getNumRows(); ++i)
    {
        const auto* row = settingsPanel->getRow (i);
        stale = stale || (row->hasSubmenu && row->getButtonText() == SettingsMenu::windowSizeText && row->valueText != shown);

        if (row->hasKeyboardFocus (false))
            focused = row->getButtonText();
    }

    if (! stale)
        return;

    // Rebuilt in place, as after a click on a row that keeps the panel open.
    auto& viewport = settingsPanel->getViewport();
    const auto y = viewport.getViewPositionY();
    settingsPanel->rebuild (focused);
    viewport.setViewPosition (0, y);
}

void QuilletPluginWindow::toggleNotifications (bool noticesWereOn)
{
    SettingsMenu::storeNoticesSwitch (paths, noticesWereOn);
}

void QuilletPluginWindow::toggleSwapMouseButtons()
{
    const auto swap = SettingsMenu::toggleSwapMouseButtons (processor, paths);

    for (auto* knob : knobList)
        knob->setSwapMouseButtons (swap);

    for (auto* toggle : toggleList)
        toggle->setSwapMouseButtons (swap);
}

void QuilletPluginWindow::toggleGuiAcceleration()
{
    // The context drives the editor, the window's topmost ancestor (see the constructor).
    if (SettingsMenu::toggleGuiAcceleration (processor, paths))
        openGLContext.attachTo (editor);
    else
        openGLContext.detach();
}

void QuilletPluginWindow::setWindowScale (double scale)
{
    processor.windowScale = scale;
    editor.setSize ((int) (QuilletEditor::designWidth * scale), (int) (QuilletEditor::designHeight * scale));
    processor.saveSettings();
}

void QuilletPluginWindow::randomizeUnlockedParameters()
{
    quillet::knobrandomiser::randomize (processor, knobList, random);
}
