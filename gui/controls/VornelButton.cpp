/*
 * Implements an image button that either toggles a bound on/off parameter or acts as a momentary
 * action button, and carries a padlock badge and a lock menu. The set-up methods size the button
 * from its normal image and image scale and, when a parameter is given, show its state and enable
 * the lock. A press goes through mouseDown: a menu click goes to showLockMenu, then
 * showControlMenu, then handleMenuResult, which hands the choice to applyLockChoice; any other
 * press goes to the image button. An action button is switched on at the press and switched off by
 * the timer 80 ms after the release. The lockEnabled and locked flags, set by placeLockIndicator
 * and setLocked, decide in visibilityChanged whether the badge shows.
 */
#include "gui/controls/VornelButton.h"

#include "gui/controls/ControlMenu.h"
#include "gui/controls/LockImage.h"
#include "gui/controls/LockMenu.h"

namespace vornel
{
namespace
{
    // Lock menu items are numbered from here. The same base goes to addParameterLockSubmenu and to
    // applyLockChoice, so the two must agree.
    constexpr int firstLockId = 1;
    constexpr int releaseHoldMs = 80;
}

VornelButton::VornelButton()
    : juce::ImageButton (juce::String())
{
    lockImage = decodeLockImage();
    prepareLockIndicator (lockIndicator, lockImage);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The destructor clears this again, so the menu keeps no pointer to a look and feel once the
    // button is gone.
    menu.setLookAndFeel (&getLookAndFeel());
}

VornelButton::~VornelButton()
{
    stopTimer();
    menu.setLookAndFeel (nullptr);
}

void VornelButton::setupWithParameter (juce::RangedAudioParameter* parameterToBind, const juce::Image& normal,
                                       const juce::Image& toggled, int x, int y)
{
    setBounds (x, y, 50, 50);
    setButtonImages (normal, toggled, 1.0f);
    setClickingTogglesState (true);
    setTriggeredOnMouseDown (true);

    if (parameterToBind != nullptr)
    {
        placeLockIndicator (true);
        parameter = parameterToBind;
        // Values above 0.5 count as on, so exactly 0.5 shows off.
        setToggleState (parameter->getValue() > 0.5f, juce::dontSendNotification);
        setTitle (parameter->getName (50));
    }
    else
    {
        parameter = nullptr;
    }

    // For example, a 60 x 40 normal image with scale 2 gives a 30 x 20 button; any other scale
    // falls back to 1.
    imageScale = (imageScale == 2 || imageScale == 3) ? imageScale : 1;
    setBounds (getX(), getY(), imageWidth / imageScale, imageHeight / imageScale);
    menu.setLookAndFeel (&getLookAndFeel());
}

void VornelButton::setupWithoutParameter (const juce::Image& normal, const juce::Image& toggled,
                                          int x, int y, juce::Button::Listener* listener)
{
    // Toggling is not switched on here, so mouseDown and mouseUp treat the button as an action
    // button.
    setBounds (x, y, 50, 50);
    setButtonImages (normal, toggled, 1.0f);
    addListeners (listener, nullptr);
    setTriggeredOnMouseDown (true);
}

void VornelButton::setButtonImages (const juce::Image& normal, const juce::Image& toggled, float opacity)
{
    imageOpacity = opacity;
    // The toggled picture goes in the down slot, which getStateImage returns while the toggle
    // state is on. The over slot is left empty. A hit-test threshold of 0 makes the whole bounds
    // clickable.
    setImages (true, true, true,
               normal, opacity, juce::Colours::transparentBlack,
               {}, opacity, juce::Colours::transparentBlack,
               toggled, opacity, juce::Colours::transparentBlack,
               0.0f);
    // Kept for setImageScale and set-up sizing; an invalid image gives 0, so the button would be
    // sized 0 x 0.
    imageWidth = normal.isValid() ? normal.getWidth() : 0;
    imageHeight = normal.isValid() ? normal.getHeight() : 0;
}

void VornelButton::setImageScale (int scale)
{
    imageScale = (scale >= 1 && scale <= 3) ? scale : 1;
    setSize (imageWidth / imageScale, imageHeight / imageScale);
}

void VornelButton::addListeners (juce::Button::Listener* buttonListener, juce::ActionListener* actionListener)
{
    // The button's list ignores a listener that is already there.
    if (buttonListener != nullptr)
        addListener (buttonListener);

    if (actionListener != nullptr)
        addActionListener (actionListener);
}

void VornelButton::placeLockIndicator (bool enabled)
{
    lockEnabled = enabled;

    if (! enabled)
    {
        // Turning the feature off forces the locked state and hides the badge.
        locked = true;
        lockIndicator.setVisible (false);
        return;
    }

    if (auto* parent = getParentComponent())
    {
        // The badge becomes a sibling placed 2 px inside the button's corner, in parent
        // coordinates, so it does not follow later moves of the button.
        parent->addChildComponent (lockIndicator);
        lockIndicator.setBounds (getX() + 2, getY() + 2, 13, 13);
    }
    else
    {
        addChildComponent (lockIndicator);
        lockIndicator.setBounds (2, 2, 13, 13);
    }
}

void VornelButton::setLocked (bool shouldBeLocked)
{
    locked = lockEnabled ? shouldBeLocked : true;

    if (lockEnabled)
    {
        lockIndicator.setVisible (shouldBeLocked);
        // Raised above its siblings without taking keyboard focus.
        lockIndicator.toFront (false);
        // Rechecks visibility, so a hidden button keeps its badge hidden even though the line
        // above just showed it.
        visibilityChanged();
    }
}

void VornelButton::syncFromParameter()
{
    if (parameter != nullptr)
        setToggleState (parameter->getValue() > 0.5f, juce::dontSendNotification);
}

void VornelButton::visibilityChanged()
{
    lockIndicator.setVisible (isVisible() && lockEnabled && locked);
}

void VornelButton::lookAndFeelChanged()
{
    menu.setLookAndFeel (&getLookAndFeel());
}

//==============================================================================
void VornelButton::rebuildContextMenu()
{
    // Cleared and refilled on every open, so the items reflect the current lock flag.
    menu.clear();

    if (lockEnabled)
        addParameterLockSubmenu (*this, menu, false, locked, firstLockId);
}

void VornelButton::showLockMenu()
{
    rebuildContextMenu();
    // The SafePointer drops the result if the button was deleted while the menu was open.
    showControlMenu (*this, menu, [safe = juce::Component::SafePointer<VornelButton> (this)] (int result)
    {
        if (safe != nullptr)
            safe->handleMenuResult (result);
    });
}

void VornelButton::handleMenuResult (int result)
{
    applyLockChoice (*this, result, firstLockId);
}

//==============================================================================
void VornelButton::mouseDown (const juce::MouseEvent& e)
{
    // The current global modifiers are read rather than those in the event.
    auto mods = juce::ModifierKeys::getCurrentModifiers();

    // With swapped buttons, a left press can count as the menu click and a right press as a normal
    // one.
    if (swapMouseButtons)
        mods = withSwappedMouseButtons (mods);

    if (isMenuClick (mods))
    {
        // A menu click never clicks or toggles the button.
        if (lockEnabled)
            showLockMenu();

        return;
    }

    if (! getClickingTogglesState())
        setToggleState (true, juce::dontSendNotification);

    // Set up to trigger on mouse down, so the click fires here, at the press.
    juce::ImageButton::mouseDown (e);
}

void VornelButton::mouseUp (const juce::MouseEvent& e)
{
    const auto mods = juce::ModifierKeys::getCurrentModifiers();

    if (! isMenuClick (mods) && ! getClickingTogglesState())
        startTimer (releaseHoldMs);

    juce::ImageButton::mouseUp (e);
}

void VornelButton::timerCallback()
{
    setToggleState (false, juce::dontSendNotification);
    // Stops itself, so the hold fires once.
    stopTimer();
}

void VornelButton::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto dx = (double) wheel.deltaX, dy = (double) wheel.deltaY;

    // Wheel deltas within 0.01 of zero do nothing. For example, dy = 0.2 turns the button on and
    // dx = 0.05 turns it off, each notifying listeners.
    if (dy > 0.01 || dx < -0.01)
        setToggleState (true, juce::sendNotification);
    else if (dy < -0.01 || dx > 0.01)
        setToggleState (false, juce::sendNotification);
}

//==============================================================================
juce::Image VornelButton::getStateImage() const
{
    return getToggleState() ? getDownImage() : getNormalImage();
}

void VornelButton::paintButton (juce::Graphics& g, bool, bool)
{
    auto image = getStateImage();

    if (! image.isValid())
        return;

    // Scaled to fit with its proportions kept, centred, as the image button lays it out.
    const int iw = image.getWidth(), ih = image.getHeight();
    int w = getWidth(), h = getHeight();
    // For example, a 40 x 20 image in a 30 x 30 button has imageRatio 0.5 and destRatio 1, so h
    // becomes 15, w stays 30 and the image is drawn at (0, 7).
    const float imageRatio = (float) ih / (float) iw;
    // jmax keeps a zero-width button from dividing by zero.
    const float destRatio = (float) h / (float) juce::jmax (1, w);

    if (imageRatio > destRatio)
        w = juce::roundToInt ((float) h / imageRatio);
    else
        h = juce::roundToInt ((float) w * imageRatio);

    const int x = (getWidth() - w) / 2, y = (getHeight() - h) / 2;
    // A transparent overlay leaves the picture unchanged apart from the stored opacity.
    getLookAndFeel().drawImageButton (g, &image, x, y, w, h,
                                      juce::Colours::transparentBlack, imageOpacity, *this);
}
} // namespace vornel
