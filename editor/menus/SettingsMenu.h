#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/panels/SettingsSidePanel.h"

#include <functional>

class PluginPaths;
class QuilletProcessor;

/** The settings menu that the side panel shows, the panel's per-item behaviour, and the
    settings writes of its global toggles. The menu is built afresh for every request, its
    ticks read from the settings at build time; every item carries its own action.
    Message thread only; building and the actions allocate, the actions write settings files.
*/
class SettingsMenu
{
public:
    /** What the items ask of the window; each must be set. */
    struct WindowActions
    {
        std::function<void (bool noticesWereOn)> toggleNotifications;
        std::function<void()> toggleSwapMouseButtons;
        std::function<void()> toggleGuiAcceleration;
        std::function<void (double scale)> setWindowScale;
        std::function<void()> updateBrightnessContrast;
        std::function<void()> showAbout;
    };

    // Labels the behaviour table recognises.
    static constexpr const char* globalSettingsText = "Global Settings";
    static constexpr const char* clearBufferText = "Clear Buffer";
    static constexpr const char* clipText = "Clip";
    static constexpr const char* bypassButtonText = "Bypass Button";
    static constexpr const char* notificationsText = "Notifications";
    static constexpr const char* swapMouseButtonsText = "Swap Mouse Buttons";
    static constexpr const char* guiAccelerationText = "GUI Acceleration";
    static constexpr const char* graphicsControlsText = "Graphics Controls";
    static constexpr const char* brightnessText = "Brightness";
    static constexpr const char* contrastText = "Contrast";
    static constexpr const char* resetText = "Reset";
    static constexpr const char* windowSizeText = "Window Size";
    static constexpr const char* clipboardText = "Clipboard";
    static constexpr const char* copyStateText = "Copy Settings";
    static constexpr const char* pasteStateText = "Paste Settings";
    static constexpr const char* websiteText = "Visit Website";
    static constexpr const char* aboutText = "About Quillet";

    /** The web page the website item opens. */
    static constexpr const char* websiteAddress = "https://www.corvane.example/quillet";

    /** The brightness and contrast steps, as their labels give them. */
    static constexpr int numGraphicsSteps = 13;
    static const float graphicsSteps[numGraphicsSteps];

    /** Builds the whole menu. Reads the global settings through paths, and sets the
        processor's GUI-acceleration flag from them. */
    static juce::PopupMenu build (QuilletProcessor& processor, PluginPaths& paths, const WindowActions& window);

    /** The side panel's behaviour callback: how a click on item, inside the submenus of path,
        acts on the panel. Compares texts exactly. */
    static vornel::SettingsSidePanel::Behaviour getItemBehaviour (const juce::StringArray& path, const juce::PopupMenu::Item& item);

    /** The settings writes behind the global toggles. */
    static void storeNoticesSwitch (PluginPaths& paths, bool noticesWereOn);
    static bool toggleSwapMouseButtons (QuilletProcessor& processor, PluginPaths& paths);
    static bool toggleGuiAcceleration (QuilletProcessor& processor, PluginPaths& paths);

    /** The item of the window-size submenu (0: 0.75, 1: 1.0, 2: 1.25) that a scale ticks; -1 for none. */
    static int getTickedWindowSize (double scale) noexcept;

    /** The window size as the "Window Size" row states it: the scale in whole percent ("86%"). */
    static juce::String getWindowSizeText (double scale);

private:
    static juce::PopupMenu buildClearBufferMenu (QuilletProcessor&);
    static juce::PopupMenu buildClipMenu (QuilletProcessor&);
    static juce::PopupMenu buildGraphicsMenu (QuilletProcessor&, const WindowActions&);
    static juce::PopupMenu buildWindowSizeMenu (QuilletProcessor&, const WindowActions&);
};
