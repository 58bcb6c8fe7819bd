#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include "editor/controls/FxLockIconButton.h"
#include "editor/controls/FxModulatedVornelKnob.h"
#include "editor/controls/FxRandomIconButton.h"
#include "editor/controls/OrbStyleSyncButton.h"
#include "editor/controls/ParameterToggleButton.h"
#include "editor/controls/QuilletIconButton.h"
#include "editor/controls/TapCountControl.h"
#include "editor/controls/TapPattern.h"
#include "editor/lfo/EnvelopePanelButton.h"
#include "editor/lfo/QuilletLfoPage.h"
#include "gui/controls/VornelLabel.h"
#include "gui/controls/VornelButton.h"
#include "gui/controls/VornelKnob.h"
#include "gui/look/TamselGraphicsEffect.h"
#include "gui/presets/ComboboxSubmenu.h"
#include "gui/windows/AboutWindow.h"
#include "gui/windows/NotificationWindow.h"
#include "gui/windows/VornelTopBox.h"
#include "gui/windows/VornelTopNotificationAmount.h"
#include "gui/panels/SettingsSidePanel.h"
#include "settings/PluginPaths.h"

#include <functional>

class QuilletProcessor;
class QuilletEditor;

/** The plug-in's whole user interface, always 480 x 460 in its own coordinates and scaled by the
    editor's transform. It owns every control of the window; a 55 ms timer reads the processor
    back into the controls. User actions reach the processor by these roads:
    - through this window as the listener of every knob, button and box: a knob drag is one
      gesture around its writes, a toggle click one gesture around a write of 1 or 0, and a preset
      chosen in the selector is loaded here;
    - by gestures of the controls' own: a knob's typed value, the tap-pattern editor, the tap-count
      control and the LFO destination box write their parameters themselves;
    - by the window's actions: the randomiser, the pattern's lock and random buttons, the lock
      messages, the menus and the preset bar's save and delete;
    - past the host parameters: the LFO waveform editors write drawn points and shapes straight
      into the processor's waveform records.
    It keeps the locked parameters of the controls and of the processor in step and switches
    between the CTRL page and the three LFO pages. Message thread only.
*/
class QuilletPluginWindow : public juce::Component,
                            public juce::MultiTimer,
                            public juce::Slider::Listener,
                            public juce::Button::Listener,
                            public juce::ChangeListener,
                            public juce::ActionListener,
                            public juce::OpenGLRenderer
{
public:
    static constexpr int refreshTimer = 0;
    static constexpr int lockDisplayTimer = 1;
    static constexpr int lockDisplayDelayMs = 1000;

    /** Builds the top bar and starts the refresh. Allocates. */
    QuilletPluginWindow (QuilletProcessor& processor, QuilletEditor& editor);
    ~QuilletPluginWindow() override;

    /** A press on the window itself tells every knob to hide its edit-value bubble. */
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Timer 0: the refresh tick; timer 1: the lock display one second after opening. */
    void timerCallback (int timerID) override;

    /** A bound knob's move, drag start and drag end: the write and the gesture around it. */
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    /** A bound toggle's click: one gesture around a write of 1 or 0. Unbound buttons act through
        their own click callbacks. */
    void buttonClicked (juce::Button*) override;

    /** The preset selector's choice: loads the file, then shows every knob and toggle at once. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** The widgets' lock messages: "LockParameterUpdate", "LockParameterAll", "unLockParameterAll". */
    void actionListenerCallback (const juce::String& message) override;

    void newOpenGLContextCreated() override {}
    void renderOpenGL() override {}
    void openGLContextClosing() override {}

    //==============================================================================
    /** Shows page 0 (CTRL) or 1..3 (the LFO pages); other values are clamped. */
    void setControlPage (int page);
    /** The page shown: -1 before the first setControlPage, then 0..3. */
    int getCurrentPage() const noexcept { return currentPage; }

    /** Shows the processor's locked parameters in the controls and caches the lock text. */
    void refreshLockDisplay();
    /** Whether the processor's locked parameter names hold the parameter. */
    bool isParameterLocked (const juce::AudioProcessorParameter& parameter) const;
    /** Changes the list only; the lock text follows when the caller joins it. */
    void setParameterLocked (const juce::AudioProcessorParameter& parameter, bool lock);
    /** Every parameter but the bypass, or none; updates the text and the display. */
    void setAllParametersLocked (bool lock);
    /** The lock choice of every control goes into the list ("LockParameterUpdate"). */
    void syncLocksFromControls();
    /** Locks or unlocks the tap pattern by TapPatternActions' rule (the tap count, the steps, every
        tap level and every pan flip together), then updates the text and the display. */
    void setTapPatternLocked (bool lock);

    /** "Echo Tap Count" is locked. */
    bool isTapCountLocked() const;
    /** TapPatternActions' test: the tap count, the steps, all 64 tap levels and all 64 pan flips
        are locked. */
    bool isTapPatternLocked() const;

    /** Rebuilds the brightness/contrast effect from the processor's settings, installs or removes it. */
    void updateBrightnessContrast();
    const TamselGraphicsEffect& getBrightnessContrastEffect() const noexcept { return brightnessContrast; }

    /** The optional accelerated drawing; attached to the editor when "QZ-AccelerateGUI" is on. */
    juce::OpenGLContext& getOpenGLContext() noexcept { return openGLContext; }

    //==============================================================================
    /** The echo panel's controls. The knobs and labels in panel order: TIME, SWING, TAIL, TONE,
        DUCKING, MIX. */
    static constexpr int numEchoKnobs = 6;
    FxModulatedVornelKnob& getEchoKnob (int index) noexcept { return *echoKnobs[juce::jlimit (0, numEchoKnobs - 1, index)]; }
    vornel::VornelLabel* getEchoLabel (int index) const noexcept { return labelList[index]; }
    OrbStyleSyncButton& getSyncOrb() noexcept { return syncOrb; }
    ParameterToggleButton& getPingPongToggle() noexcept { return pingPongToggle; }
    ParameterToggleButton& getPendulumToggle() noexcept { return pendulumToggle; }
    TapPattern& getTapPattern() noexcept { return tapPattern; }
    TapCountControl& getTapCountControl() noexcept { return tapCountControl; }
    FxLockIconButton& getPatternLockButton() noexcept { return patternLockButton; }
    FxRandomIconButton& getPatternRandomButton() noexcept { return patternRandomButton; }

    /** The page buttons (0 CTRL, 1..3 the LFO pages) and the LFO pages (0..2); null before the
        echo panel is built. */
    static constexpr int numPageButtons = 4, numLfoPages = 3;
    EnvelopePanelButton* getPageButton (int index) const noexcept { return juce::isPositiveAndBelow (index, numPageButtons) ? pageButtons[index].get() : nullptr; }
    QuilletLfoPage* getLfoPage (int index) const noexcept { return juce::isPositiveAndBelow (index, numLfoPages) ? lfoPages[index].get() : nullptr; }

    /** The pattern lock button's click: locks or unlocks the whole tap pattern as it now shows. */
    void toggleTapPatternLock();
    // Menus and the settings side panel (QuilletPluginWindowMenus.cpp).

    /** The links button's click: the links menu at the button; its items' own actions run. */
    void showLinksMenu();
    /** Fills the settings menu afresh from the current settings. */
    void buildSettingsMenu();
    /** Opens the settings side panel, or closes it when it is open. */
    void toggleSettingsPanel();
    /** The side panel's callbacks: the current menu, a row's behaviour and its close. */
    juce::PopupMenu getSettingsMenu();
    static vornel::SettingsSidePanel::Behaviour getSettingsItemBehaviour (const juce::StringArray& path, const juce::PopupMenu::Item& item);
    /** Deletes the panel and hands the keyboard focus to the options button when it shows. */
    void closeSettingsPanel();
    /** Called by the editor when its size changes: an open panel's "Window Size" row that states
        another size is rebuilt in place, so a size dragged with the grip shows at once. */
    void refreshWindowSizeRow();
    /** The settings menu's toggles; noticesWereOn is the tick the menu showed. */
    void toggleNotifications (bool noticesWereOn);
    void toggleSwapMouseButtons();
    void toggleGuiAcceleration();
    /** Resizes the editor to the scale (truncated) and stores it. */
    void setWindowScale (double scale);
    /** The randomizer: every knob whose parameter is not locked gets a random value. */
    void randomizeUnlockedParameters();

    // The preset bar's save and delete and the notifications button
    // (QuilletPluginWindowPresets.cpp, QuilletPluginWindowNotifications.cpp).

    /** The dialogs the preset actions ask through: the native ones unless replaced (a test
        without a display answers them itself). Each answers once through its callback, on the
        message thread, possibly after the window has gone. */
    struct PresetDialogs
    {
        /** Asks for the file to save into, starting at initial; an empty file when cancelled. */
        std::function<void (const juce::File& initial, std::function<void (const juce::File&)> chosen)> chooseSaveFile;
        /** Asks whether the named preset should go to the recycle bin; true for OK. */
        std::function<void (const juce::String& presetName, std::function<void (bool)> confirmed)> confirmDelete;
        /** Asks whether the existing file of the named preset should be replaced; true for OK. */
        std::function<void (const juce::String& presetName, std::function<void (bool)> confirmed)> confirmReplace;
        /** Tells the user why something did not happen. */
        std::function<void (const juce::String& title, const juce::String& message)> showMessage;
    };
    PresetDialogs& getPresetDialogs() noexcept { return presetDialogs; }

    /** The save button: the save dialog, starting in the user folder (made when missing), then
        the save into the chosen file with the preset extension added; an existing file is
        replaced only after the user agrees. */
    void savePresetAs();
    /** The delete button: the confirmation, then the current preset into the recycle bin. */
    void confirmDeletePreset();
    /** The notifications button: fills the notification window and shows it. Reads the
        global settings; allocates. */
    void refreshNotificationWindow();

    vornel::SettingsSidePanel* getSettingsPanel() const noexcept { return settingsPanel.get(); }
    const juce::PopupMenu& getLinksMenu() const noexcept { return linksMenu; }
    vornel::VornelButton& getLinksButton() noexcept { return linksButton; }
    PluginPaths& getPaths() noexcept { return paths; }

    /** The locked parameter text as the last lock display showed it. */
    const juce::String& getLockTextCache() const noexcept { return lockTextCache; }

    //==============================================================================
    /** The top bar's controls. */
    vornel::ComboboxSubmenu& getPresetSelector() noexcept { return presetSelector; }
    QuilletIconButton& getPreviousButton() noexcept { return previousButton; }
    QuilletIconButton& getNextButton() noexcept { return nextButton; }
    QuilletIconButton& getSaveButton() noexcept { return saveButton; }
    QuilletIconButton& getDeleteButton() noexcept { return deleteButton; }
    QuilletIconButton& getRandomizerButton() noexcept { return randomizerButton; }
    QuilletIconButton& getNotificationsButton() noexcept { return notificationsButton; }
    QuilletIconButton& getOptionsButton() noexcept { return optionsButton; }
    vornel::VornelButton& getBypassButton() noexcept { return bypassButton; }
    vornel::VornelTopBox& getPresetAreaBox() noexcept { return presetAreaBox; }
    vornel::VornelTopBox& getToolsAreaBox() noexcept { return toolsAreaBox; }
    vornel::VornelTopNotificationAmount& getUnreadBadge() noexcept { return unreadBadge; }

    /** The two overlays, hidden until shown; they lie above every control. */
    AboutWindow& getAboutWindow() noexcept { return aboutWindow; }
    vornel::NotificationWindow& getNotificationWindow() noexcept { return notificationWindow; }

    /** Every parameter knob and every parameter toggle that the refresh, the preset load and the
        lock operations walk, in window order. They point at members and own nothing. */
    const juce::Array<vornel::VornelKnob*>& getKnobList() const noexcept { return knobList; }
    const juce::Array<vornel::VornelButton*>& getToggleList() const noexcept { return toggleList; }

private:
    void buildTopBar();
    void buildEchoPanel();
    void setupEchoKnob (FxModulatedVornelKnob& knob, juce::AudioProcessorParameter* parameter, const juce::String& text,
                        juce::Colour colour, int x, int y);
    void setupEchoToggle (ParameterToggleButton& button, juce::RangedAudioParameter* parameter, const juce::String& text,
                          juce::Rectangle<int> bounds, juce::Colour colour);
    void buildLinksButton();
    void refresh();
    void repaintSyncedKnobs();
    void syncControlsFromParameters();
    void refreshEchoPanel();
    void buildLfoPages();
    void buildPageButtons();
    void showPage (int page);
    void refreshLfoPages();
    void applyPendulumDimming();
    void writeLockText (const juce::StringArray& names);
    void installNativeDialogs();
    void launchSaveDialog (const juce::File& initial, std::function<void (const juce::File&)> chosen);
    void showAlert (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                    const juce::StringArray& buttons, std::function<void (int)> answered);
    void tieSaveDialog (juce::FileChooserDialogBox& box);
    void closeOpenDialogs();
    void saveChosenPreset (const juce::File& file);
    void writePreset (const juce::File& target);
    void reportMissingPreset (const juce::String& path);
    void deleteConfirmedPreset (const juce::String& path);

    juce::OpenGLContext openGLContext;
    AboutWindow aboutWindow;
    vornel::NotificationWindow notificationWindow;
    juce::ImageComponent background;
    TamselGraphicsEffect brightnessContrast;
    juce::String lockTextCache;
    juce::Label nameLabel;

    /** A knob whose value text follows a sync switch as well as its own value: the switch leaves
        the knob's value as it was, so the refresh repaints the knob when the switch turns. */
    struct SyncedKnob
    {
        juce::AudioProcessorParameter* sync = nullptr;
        juce::Component* knob = nullptr;
        bool lastState = false;   // the switch as the last refresh saw it
    };

    // TIME under "Echo Sync", then each LFO page's rate under its LFO's sync.
    SyncedKnob syncedKnobs[1 + numLfoPages];
    std::unique_ptr<juce::Drawable> logo;
    juce::Array<vornel::VornelKnob*> knobList;
    FxModulatedVornelKnob timeKnob, toneKnob, mixKnob, tailKnob, swingKnob, duckingKnob;
    FxModulatedVornelKnob* const echoKnobs[numEchoKnobs] { &timeKnob, &swingKnob, &tailKnob, &toneKnob, &duckingKnob, &mixKnob };
    vornel::VornelButton linksButton;
    vornel::VornelTopBox presetAreaBox, toolsAreaBox;
    vornel::VornelTopNotificationAmount unreadBadge;
    vornel::ComboboxSubmenu presetSelector;
    QuilletIconButton previousButton, nextButton, saveButton, deleteButton, randomizerButton,
                      notificationsButton, optionsButton;
    vornel::VornelButton bypassButton;
    juce::PopupMenu linksMenu, settingsMenu;
    std::unique_ptr<vornel::SettingsSidePanel> settingsPanel;
    PluginPaths paths { "Quillet", "Corvane" };
    std::unique_ptr<EnvelopePanelButton> pageButtons[numPageButtons];
    std::unique_ptr<QuilletLfoPage> lfoPages[numLfoPages];
    int currentPage = -1;
    juce::Array<vornel::VornelButton*> toggleList;
    ParameterToggleButton pingPongToggle, pendulumToggle;
    OrbStyleSyncButton syncOrb;
    juce::OwnedArray<vornel::VornelLabel> labelList;
    TapPattern tapPattern;
    TapCountControl tapCountControl;
    FxLockIconButton patternLockButton;
    FxRandomIconButton patternRandomButton;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::Array<juce::Component::SafePointer<juce::AlertWindow>> openAlerts;
    PresetDialogs presetDialogs;
    juce::Random random;
    QuilletProcessor& processor;
    QuilletEditor& editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilletPluginWindow)
};
