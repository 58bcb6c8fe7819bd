/*
 * Builds the popup menu that the settings side panel shows, and tells the panel how a click on
 * each item behaves. The menu is read from the processor's flags and the global settings file at
 * build time. Each item's action captures a raw processor pointer and copies of the window's
 * callbacks, so it never refers back to the WindowActions it was built from. Processor settings
 * are written and then saved through saveSettings; the global toggles go through PluginPaths by
 * loading, setting and saving, in that order. getItemBehaviour matches by exact label, so a
 * renamed label must change in both places.
 */
#include "editor/menus/SettingsMenu.h"

#include "editor/menus/MenuIcons.h"
#include "platform/ExternalLauncher.h"
#include "processor/QuilletProcessor.h"
#include "settings/PluginPaths.h"

using Behaviour = vornel::SettingsSidePanel::Behaviour;

const float SettingsMenu::graphicsSteps[numGraphicsSteps] = {
    -0.3f, -0.25f, -0.2f, -0.15f, -0.1f, -0.05f, 0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f
};

namespace
{
    // Keys in the global settings file. QuilletPluginWindow's constructor reads the acceleration
    // key by its literal, so the two spellings must match.
    constexpr const char* lhMouseKey = "QZ-LHMouse";
    constexpr const char* accelerateKey = "QZ-AccelerateGUI";

    // The item keeps JUCE's default ID; a pick runs the item's own action.
    juce::PopupMenu::Item makeItem (const juce::String& text, bool ticked, std::function<void()> action)
    {
        juce::PopupMenu::Item item (text);
        item.isTicked = ticked;
        item.action = std::move (action);
        return item;
    }

    // Rounds to whole percent first, so float error in value * 100 never shows (0.15f gives 15,
    // not 14.99...).
    juce::String stepLabel (float value)
    {
        const auto percent = juce::roundToInt (value * 100.0f);
        // Only a positive value gets an explicit "+"; a negative one already carries its minus,
        // and zero carries no sign.
        return (percent > 0 ? "+" : "") + juce::String (percent) + "%";
    }

    // The clear and clip flags are read by the audio thread: exchanged, then saved.
    void setFlags (QuilletProcessor& processor, std::atomic<bool>& a, bool valueA, std::atomic<bool>& b, bool valueB)
    {
        // Both flags are written before the single save, so the saved settings always hold a pair
        // from the same choice.
        a.exchange (valueA);
        b.exchange (valueB);
        processor.saveSettings();
    }
}

// Three exclusive choices are built from two flags. "Off" is ticked only when both flags are
// false; if both are stored true, both Host items tick. "Bypass Button" is an independent on/off
// toggle.
juce::PopupMenu SettingsMenu::buildClearBufferMenu (QuilletProcessor& p)
{
    auto* processor = &p;
    // The flags are read once, so the ticks show the state at build time; the menu is rebuilt for
    // every request.
    const auto onStart = p.clearOnStart.load(), onReset = p.clearOnReset.load();

    juce::PopupMenu menu;
    menu.addItem (makeItem ("Off", ! onStart && ! onReset, [processor]
                            { setFlags (*processor, processor->clearOnStart, false, processor->clearOnReset, false); }));
    menu.addItem (makeItem ("Host Playback", onStart, [processor]
                            { setFlags (*processor, processor->clearOnStart, true, processor->clearOnReset, false); }));
    menu.addItem (makeItem ("Host Reset", onReset, [processor]
                            { setFlags (*processor, processor->clearOnStart, false, processor->clearOnReset, true); }));
    menu.addSeparator();
    menu.addItem (makeItem (bypassButtonText, p.clearOnBypass.load(), [processor]
                            {
                                // Flips the flag's value at click time, not the value read at
                                // build time, so a menu built earlier still toggles from the real
                                // state.
                                processor->clearOnBypass.exchange (! processor->clearOnBypass.load());
                                processor->saveSettings();
                            }));
    return menu;
}

// Same pattern as the clear-buffer menu: "Off" is ticked only when neither clip flag is set.
juce::PopupMenu SettingsMenu::buildClipMenu (QuilletProcessor& p)
{
    auto* processor = &p;
    const auto soft = p.softClip.load(), hard = p.hardClip.load();

    juce::PopupMenu menu;
    menu.addItem (makeItem ("Off", ! soft && ! hard, [processor]
                            { setFlags (*processor, processor->softClip, false, processor->hardClip, false); }));
    menu.addItem (makeItem ("Soft Clip", soft, [processor]
                            { setFlags (*processor, processor->softClip, true, processor->hardClip, false); }));
    menu.addItem (makeItem ("Hard Clip", hard, [processor]
                            { setFlags (*processor, processor->softClip, false, processor->hardClip, true); }));
    return menu;
}

// stepsMenu takes a pointer to a VornelProcessor member, so one loop serves both brightness and
// contrast. The item actions copy the processor pointer, the member, the value and update, so they
// outlive this call.
juce::PopupMenu SettingsMenu::buildGraphicsMenu (QuilletProcessor& p, const WindowActions& window)
{
    auto* processor = &p;
    const auto update = window.updateBrightnessContrast;

    auto stepsMenu = [&] (float VornelProcessor::* field)
    {
        juce::PopupMenu steps;

        // The tick uses exact float equality, so a stored value that is not one of the thirteen
        // steps ticks no item.
        for (const auto value : graphicsSteps)
            steps.addItem (makeItem (stepLabel (value), std::equal_to<float>() (p.*field, value), [processor, field, value, update]
                                     {
                                         // The value is stored and saved before update runs, so
                                         // the window applies the value that was just written.
                                         processor->*field = value;
                                         processor->saveSettings();
                                         update();
                                     }));
        return steps;
    };

    juce::PopupMenu menu;
    menu.addSubMenu (brightnessText, stepsMenu (&VornelProcessor::brightness));
    menu.addSubMenu (contrastText, stepsMenu (&VornelProcessor::contrast));
    menu.addSeparator();
    // Reset is never ticked; it sets both values to 0.0, which is the "0%" step of each submenu.
    menu.addItem (makeItem (resetText, false, [processor, update]
                            {
                                processor->brightness = 0.0f;
                                processor->contrast = 0.0f;
                                processor->saveSettings();
                                update();
                            }));
    return menu;
}

// Bands with tolerance around the three sizes. 0.86 ticks 0 (75%); 1.0 and 1.005 tick 1; 1.6 ticks
// 2 (125%). Below 0.5 or above 2.0 gives -1, which ticks nothing.
int SettingsMenu::getTickedWindowSize (double s) noexcept
{
    if (s >= 0.5 && s < 0.99)   return 0;
    if (s >= 0.99 && s <= 1.01) return 1;
    if (s > 1.01 && s <= 2.0)   return 2;
    return -1;
}

juce::String SettingsMenu::getWindowSizeText (double scale)
{
    // For example, 0.864 becomes 86.4, rounds to 86 and reads "86%".
    return juce::String (juce::roundToInt (scale * 100.0)) + "%";
}

juce::PopupMenu SettingsMenu::buildWindowSizeMenu (QuilletProcessor& p, const WindowActions& window)
{
    struct Size { const char* text; double scale; };
    const Size sizes[] = { { "75%", 0.75 }, { "100%", 1.0 }, { "125%", 1.25 } };

    // The ticked index is compared against the loop index below; -1 matches no item.
    const auto ticked = getTickedWindowSize (p.windowScale);
    const auto setScale = window.setWindowScale;

    juce::PopupMenu menu;

    for (int i = 0; i < 3; ++i)
    {
        const auto scale = sizes[i].scale;
        // The item only calls the window's setWindowScale; it does not write processor.windowScale
        // itself.
        menu.addItem (makeItem (sizes[i].text, i == ticked, [setScale, scale] { setScale (scale); }));
    }

    return menu;
}

juce::PopupMenu SettingsMenu::build (QuilletProcessor& p, PluginPaths& paths, const WindowActions& window)
{
    auto* processor = &p;
    juce::PopupMenu menu;

    juce::PopupMenu global;
    global.addSubMenu (clearBufferText, buildClearBufferMenu (p));
    global.addSubMenu (clipText, buildClipMenu (p));
    menu.addSubMenu (globalSettingsText, global, true, quillet::menuicons::settings());
    menu.addSeparator();

    juce::PopupMenu clipboard;
    clipboard.addItem (makeItem (copyStateText, false, [processor] { processor->copyStateToClipboard(); }));
    clipboard.addItem (makeItem (pasteStateText, false, [processor] { processor->pasteStateFromClipboard(); }));
    menu.addSubMenu (clipboardText, clipboard);
    menu.addSeparator();

    // Loads the global file before reading it, so the notifications tick follows what is stored.
    paths.loadGlobalSettings();
    const auto noticesOn = paths.getGlobalBool (PluginPaths::noticesKey, true);
    const auto toggleNotifications = window.toggleNotifications;
    // The action passes the state shown at build time; storeNoticesSwitch then writes its
    // opposite.
    menu.addItem (makeItem (notificationsText, noticesOn, [toggleNotifications, noticesOn] { toggleNotifications (noticesOn); }));
    menu.addItem (makeItem (swapMouseButtonsText, p.swapMouseButtons, window.toggleSwapMouseButtons));
    menu.addSeparator();

    // Overwrites the processor's flag from the global file on every build, so the tick follows the
    // stored setting.
    p.guiAcceleration = paths.getGlobalBool (accelerateKey, false);
    menu.addItem (makeItem (guiAccelerationText, p.guiAcceleration, window.toggleGuiAcceleration));
    menu.addSubMenu (graphicsControlsText, buildGraphicsMenu (p, window));

    // The side panel shows a submenu's shortcut text as its row's value: the size the window has,
    // which the three ticks only bracket (a stored 2 or a size dragged with the grip).
    juce::PopupMenu::Item windowSize (windowSizeText);
    windowSize.itemID = 0;
    windowSize.subMenu = std::make_unique<juce::PopupMenu> (buildWindowSizeMenu (p, window));
    // Shows the current scale in whole percent, even when no tick matches.
    windowSize.shortcutKeyDescription = getWindowSizeText (p.windowScale);
    menu.addItem (std::move (windowSize));
    menu.addSeparator();

    // Opens the product's web page through the platform launcher.
    menu.addItem (makeItem (websiteText, false, [] { vornel::ExternalLauncher::openLink (websiteAddress); }));
    menu.addItem (makeItem (aboutText, false, window.showAbout));
    return menu;
}

// path lists the labels of the open submenus from the outside in. For example, ["Graphics
// Controls", "Brightness"] has "Brightness" as its last entry and yields choice.
Behaviour SettingsMenu::getItemBehaviour (const juce::StringArray& path, const juce::PopupMenu::Item& item)
{
    const auto& text = item.text;

    // An empty path means a top-level item: the three global switches act as toggles, and every
    // other top-level item closes the panel.
    if (path.isEmpty())
        return (text == notificationsText || text == swapMouseButtonsText || text == guiAccelerationText)
                   ? Behaviour::toggleSwitch : Behaviour::closePanel;

    const auto& last = path[path.size() - 1];

    // Inside "Clear Buffer" the three modes are choices, while "Bypass Button" is a toggle.
    if (last == clearBufferText)
        return text == bypassButtonText ? Behaviour::toggleSwitch : Behaviour::choice;

    if (last == clipText || last == brightnessText || last == contrastText || last == windowSizeText)
        return Behaviour::choice;

    // Reset keeps the panel open; the steps in the two inner submenus are handled above.
    if (last == graphicsControlsText)
        return text == resetText ? Behaviour::stayOpen : Behaviour::closePanel;

    // Anything else, such as the clipboard items, closes the panel.
    return Behaviour::closePanel;
}

void SettingsMenu::storeNoticesSwitch (PluginPaths& paths, bool noticesWereOn)
{
    paths.loadGlobalSettings();
    // Writes the inverse of the state the item showed: noticesWereOn true stores 0.
    paths.setGlobalInt (PluginPaths::noticesKey, noticesWereOn ? 0 : 1);
    paths.saveGlobalSettings();
}

bool SettingsMenu::toggleSwapMouseButtons (QuilletProcessor& processor, PluginPaths& paths)
{
    paths.loadGlobalSettings();
    // The flag is flipped before it is written, so the stored value and the return value agree.
    processor.swapMouseButtons = ! processor.swapMouseButtons;
    paths.setGlobalInt (lhMouseKey, processor.swapMouseButtons ? 1 : 0);
    paths.saveGlobalSettings();
    return processor.swapMouseButtons;
}

bool SettingsMenu::toggleGuiAcceleration (QuilletProcessor& processor, PluginPaths& paths)
{
    // Flipped before the load; the load and save only touch the file's value for accelerateKey.
    processor.guiAcceleration = ! processor.guiAcceleration;
    paths.loadGlobalSettings();
    paths.setGlobalInt (accelerateKey, processor.guiAcceleration ? 1 : 0);
    paths.saveGlobalSettings();
    return processor.guiAcceleration;
}
