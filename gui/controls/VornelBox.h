#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vornel
{
/** The framework's drop-down list bound to a choice parameter; item ids are the choice index
    + 1. While its list is in use, and for 50 to 150 ms after it closes, the parameter does not
    overwrite the selection, so the owner can write the user's choice first. A right click (or
    ctrl-click) opens the parameter-lock menu (ids 5 to 8). Message thread only.
*/
class VornelBox : public juce::ComboBox,
                  public juce::ActionBroadcaster,
                  public juce::MultiTimer
{
public:
    /** The timers that hold the selection: the press timer looks every 100 ms whether the list
        has closed, then the settle timer waits 50 ms more. */
    static constexpr int pressTimer = 1, settleTimer = 2;

    /** Message thread; allocates. */
    VornelBox();
    ~VornelBox() override;

    /** Binds the choice parameter (null: unbound, lock off), sizes the box 101 x 20 at (0, 0)
        and shows the parameter's choice. Message thread. */
    void setParameter (juce::RangedAudioParameter* parameter);
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    /** Selects the parameter's choice without notification. Unless forced, nothing while the
        list is open or just closed. Message thread. */
    void syncFromParameter (bool force);

    /** The normalised parameter value for the current selection; 0 while unbound. Message thread. */
    float getNormalisedValue() const;

    /** Adds an item; nothing for an empty text or id 0. Message thread. */
    void addItemWithImage (const juce::String& text, int itemId);

    /** Repaints the box. */
    void clearArrowImages();

    /** Sets the lock flag; the padlock shows while the box is visible, bound and locked. */
    void setLocked (bool shouldBeLocked);
    bool isLocked() const noexcept { return locked; }
    bool isLockEnabled() const noexcept { return lockEnabled; }

    /** The lock menu (ids 5 to 8), rebuilt from the lock flag; empty while unbound. */
    void rebuildContextMenu();
    const juce::PopupMenu& getContextMenu() const noexcept { return menu; }

    /** Carries out a lock-menu choice; 0 (dismissed) and other ids do nothing. */
    void handleMenuResult (int result);

    juce::ImageComponent& getLockIndicator() noexcept { return lockIndicator; }

    /** True while the selection is held against parameter changes (the list was just used). */
    bool isHoldingSelection() const noexcept { return isTimerRunning (pressTimer) || isTimerRunning (settleTimer); }

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void lookAndFeelChanged() override;
    juce::MouseCursor getMouseCursor() override;
    void timerCallback (int timerID) override;

private:
    bool lockEnabled = false;
    bool locked = false;
    juce::ImageComponent lockIndicator;
    juce::Image lockImage;
    juce::PopupMenu menu;
    int lastSyncedId = -1;
    juce::RangedAudioParameter* parameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornelBox)
};
} // namespace vornel
