/*
 * A combo box whose selected item stands for a bound parameter's value, with a padlock indicator
 * and a lock context menu. Item ids are the parameter's denormalised value plus one:
 * syncFromParameter writes that id, and getNormalisedValue turns it back into a normalised value.
 * The lock menu's ids start at 5. After a press, one timer checks every 100 ms until no popup is
 * open, then a second timer runs once after 50 ms.
 */
#include "gui/controls/VornelBox.h"

#include "gui/controls/ControlMenu.h"
#include "gui/controls/LockImage.h"
#include "gui/controls/LockMenu.h"

namespace vornel
{
namespace
{
    constexpr int firstLockId = 5;
}

VornelBox::VornelBox()
    : juce::ComboBox (juce::String())
{
    lockImage = decodeLockImage();
    prepareLockIndicator (lockIndicator, lockImage);
    addChildComponent (lockIndicator);
    lockIndicator.setBounds (2, 2, 13, 13);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    menu.setLookAndFeel (&getLookAndFeel());
}

VornelBox::~VornelBox()
{
    // Both timers stop, and the menu drops its look-and-feel pointer, before the box is destroyed.
    stopTimer (pressTimer);
    stopTimer (settleTimer);
    menu.setLookAndFeel (nullptr);
}

void VornelBox::setParameter (juce::RangedAudioParameter* parameterToBind)
{
    parameter = parameterToBind;
    locked = false;
    setBounds (0, 0, 101, 20);
    setJustificationType (juce::Justification::centred);
    setScrollWheelEnabled (true);

    lockEnabled = parameter != nullptr;

    if (! lockEnabled)
        lockIndicator.setVisible (false);

    visibilityChanged();

    // -1 matches no item id, so the forced sync below always writes the selection.
    lastSyncedId = -1;
    syncFromParameter (true);

    lockIndicator.setVisible (false);
    menu.setLookAndFeel (&getLookAndFeel());
}

void VornelBox::syncFromParameter (bool force)
{
    if (parameter == nullptr)
        return;

    // Unless forced, a selection in progress or an open popup is not overwritten by the
    // parameter's value.
    if (! force && (isHoldingSelection() || isPopupActive()))
        return;

    // For example, a parameter at value 2 gives id 3; ids start at 1 because a ComboBox uses id 0
    // for no selection.
    const int id = juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue())) + 1;

    // The repaint is skipped when the box already shows the id it last wrote.
    if (getSelectedId() == id && lastSyncedId == id)
        return;

    lastSyncedId = id;
    setSelectedId (id, juce::dontSendNotification);
    repaint();
}

float VornelBox::getNormalisedValue() const
{
    if (parameter == nullptr)
        return 0.0f;

    const auto& range = parameter->getNormalisableRange();
    // id - 1 is snapped to a legal value first; for example, id 3 on a linear 0 to 4 range gives
    // 2, then 0.5.
    return range.convertTo0to1 (range.snapToLegalValue ((float) (getSelectedId() - 1)));
}

void VornelBox::addItemWithImage (const juce::String& text, int itemId)
{
    if (text.isNotEmpty() && itemId != 0)
        addItem (text, itemId);
}

void VornelBox::clearArrowImages()
{
    repaint();
}

void VornelBox::setLocked (bool shouldBeLocked)
{
    locked = shouldBeLocked;

    if (lockEnabled)
    {
        lockIndicator.setVisible (shouldBeLocked);
        visibilityChanged();
    }
    else
    {
        lockIndicator.setVisible (false);
    }
}

void VornelBox::visibilityChanged()
{
    // The padlock shows only while the box is visible, locking is enabled and the box is locked.
    lockIndicator.setVisible (isVisible() && lockEnabled && locked);
}

void VornelBox::lookAndFeelChanged()
{
    juce::ComboBox::lookAndFeelChanged();
    // The lock menu stays drawn with the box's current look-and-feel.
    menu.setLookAndFeel (&getLookAndFeel());
}

juce::MouseCursor VornelBox::getMouseCursor()
{
    return juce::MouseCursor::PointingHandCursor;
}

//==============================================================================
void VornelBox::rebuildContextMenu()
{
    menu.clear();

    if (lockEnabled)
        addParameterLockSubmenu (*this, menu, false, locked, firstLockId);
}

void VornelBox::handleMenuResult (int result)
{
    applyLockChoice (*this, result, firstLockId);
}

void VornelBox::mouseDown (const juce::MouseEvent& e)
{
    const auto mods = juce::ModifierKeys::getCurrentModifiers();

    // A menu click opens the lock menu only when a parameter is bound; without one it falls
    // through to the normal combo press.
    if (isMenuClick (mods) && lockEnabled)
    {
        rebuildContextMenu();
        // The SafePointer lets a result that arrives after the box is deleted be dropped.
        showControlMenu (*this, menu, [safe = juce::Component::SafePointer<VornelBox> (this)] (int result)
        {
            if (safe != nullptr)
                safe->handleMenuResult (result);
        });
        return;
    }

    startTimer (pressTimer, 100);
    juce::ComboBox::mouseDown (e);
}

void VornelBox::timerCallback (int timerID)
{
    if (timerID == pressTimer)
    {
        // While the popup stays open this timer keeps firing, and the settle timer starts only
        // once the popup is gone.
        if (isPopupActive())
            return;

        startTimer (settleTimer, 50);
        stopTimer (pressTimer);
    }
    else if (timerID == settleTimer)
    {
        stopTimer (settleTimer);
    }
}
} // namespace vornel
