#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vornel
{
/** The framework's image button: one picture when off, another when on, optionally bound to an
    on/off parameter. A toggle flips at the press; an action button shows its "on" picture from
    the press until 80 ms after the release. The wheel turns it on (up) and off (down). A right
    click (or ctrl-click) on a bound button opens the parameter-lock menu instead of clicking.

    It never writes its parameter: its Button::Listener (the window) does, and its
    ActionListener gets the lock messages. Message thread only.
*/
class VornelButton : public juce::ImageButton,
                     public juce::ActionBroadcaster,
                     private juce::Timer
{
public:
    /** Message thread; allocates. */
    VornelButton();
    ~VornelButton() override;

    /** Set-up of a toggle bound to a parameter (or an unbound toggle when it is null): placed
        at (x, y), sized to the normal image over the image scale, toggling at the press and
        showing the parameter's state. Message thread. */
    void setupWithParameter (juce::RangedAudioParameter* parameter, const juce::Image& normal,
                             const juce::Image& toggled, int x, int y);

    /** Set-up of an action button: placed at (x, y), clicking at the press, not toggling.
        The listener may be null. Message thread. */
    void setupWithoutParameter (const juce::Image& normal, const juce::Image& toggled,
                                int x, int y, juce::Button::Listener* listener);

    /** The two pictures, scaled to the button's size with their proportions kept. Message thread. */
    void setButtonImages (const juce::Image& normal, const juce::Image& toggled, float opacity);

    /** 1, 2 or 3 (anything else is 1): the button becomes its image size divided by it. */
    void setImageScale (int scale);
    int getImageScale() const noexcept { return imageScale; }

    /** Adds either listener when not null (and not yet added). Message thread. */
    void addListeners (juce::Button::Listener* buttonListener, juce::ActionListener* actionListener);

    /** Switches the lock feature on (placing the padlock in the parent, or in the button while it
        has none) or off (which leaves it locked and hidden). Message thread. */
    void placeLockIndicator (bool enabled);

    /** Sets the lock flag; without the lock feature the button stays locked. Message thread. */
    void setLocked (bool shouldBeLocked);
    bool isLocked() const noexcept { return locked; }
    bool isLockEnabled() const noexcept { return lockEnabled; }

    /** Shows the parameter's state without notifying anyone; nothing while unbound. Message thread. */
    void syncFromParameter();

    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    void setSwapMouseButtons (bool shouldSwap) noexcept { swapMouseButtons = shouldSwap; }
    bool getSwapMouseButtons() const noexcept { return swapMouseButtons; }

    /** The lock menu (ids 1 to 4), rebuilt from the lock flag; empty while the lock is off.
        Message thread; allocates. */
    void rebuildContextMenu();
    const juce::PopupMenu& getContextMenu() const noexcept { return menu; }

    /** Carries out a lock-menu choice; 0 (dismissed) and other ids do nothing. Message thread. */
    void handleMenuResult (int result);

    juce::ImageComponent& getLockIndicator() noexcept { return lockIndicator; }

    /** True while an action button's release timer runs. */
    bool isReleaseTimerRunning() const noexcept { return isTimerRunning(); }

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void lookAndFeelChanged() override;

protected:
    /** Draws the toggled picture while the toggle state is on, else the normal one; hover and
        press change nothing. */
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The picture for the current toggle state. */
    juce::Image getStateImage() const;

private:
    void timerCallback() override;
    void showLockMenu();

    int imageScale = 1;
    int imageWidth = 1, imageHeight = 1;
    juce::ImageComponent lockIndicator;
    juce::Image lockImage;
    juce::PopupMenu menu;
    bool lockEnabled = false;
    bool locked = false;
    bool swapMouseButtons = false;
    juce::RangedAudioParameter* parameter = nullptr;
    float imageOpacity = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornelButton)
};
} // namespace vornel
