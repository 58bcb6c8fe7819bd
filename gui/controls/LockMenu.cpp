/*
 * Builds and reads back the parameter-lock part of a control's context menu.
 * addParameterLockSubmenu gives its items the ids firstId to firstId + 3, and getLockChoice maps a
 * result back through the same offsets, so the two must change together. makeLockIcon draws the
 * padlock in the control's text colour.
 */
#include "gui/controls/LockMenu.h"

#if QUILLET_HAS_RESOURCES
 #include <QuilletBinaryData.h>
#endif

namespace vornel
{
LockChoice getLockChoice (int result, int firstId) noexcept
{
    // Zero (the menu was dismissed) or a negative result is never a lock choice, whatever firstId
    // is.
    if (result <= 0)
        return LockChoice::none;

    switch (result - firstId)
    {
        case 0: return LockChoice::lock;
        case 1: return LockChoice::unlock;
        case 2: return LockChoice::lockAll;
        case 3: return LockChoice::unlockAll;
        // For example, with firstId 5, results 1 to 4 belong to other items and give none.
        default: return LockChoice::none;
    }
}

std::unique_ptr<juce::Drawable> makeLockIcon (bool closed, juce::Colour colour)
{
   #if QUILLET_HAS_RESOURCES
    auto icon = closed ? juce::Drawable::createFromImageData (QuilletBinary::lock_svg, (size_t) QuilletBinary::lock_svgSize)
                       : juce::Drawable::createFromImageData (QuilletBinary::unlock_svg, (size_t) QuilletBinary::unlock_svgSize);

    if (icon != nullptr)
        icon->replaceColour (juce::Colours::black, colour);

    return icon;
   #else
    juce::ignoreUnused (closed, colour);
    return {};
   #endif
}

void addParameterLockSubmenu (juce::Component& control, juce::PopupMenu& menu, bool asSubmenu,
                              bool isLocked, int firstId)
{
    const auto colour = control.findColour (juce::Label::textColourId);

    juce::PopupMenu own;
    auto& target = asSubmenu ? own : menu;

    juce::PopupMenu::Item stateItem (isLocked ? "Unlock" : "Lock");
    // A locked control offers Unlock at firstId + 1, and an unlocked one offers Lock at firstId,
    // so only one of those two ids is ever in the menu.
    stateItem.itemID = isLocked ? firstId + 1 : firstId;
    stateItem.image = makeLockIcon (isLocked, colour);
    target.addItem (std::move (stateItem));

    target.addSeparator();
    target.addItem (firstId + 2, "Lock All");
    target.addItem (firstId + 3, "Unlock All");

    if (asSubmenu)
        menu.addSubMenu ("Parameter Lock", own, true);
}
} // namespace vornel
