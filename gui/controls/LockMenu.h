#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vornel
{
/** The texts a control sends its listener after a lock choice. */
namespace lockMessages
{
    /** The control's own lock flag has changed. */
    inline constexpr const char* update = "LockParameterUpdate";
    /** The user asked to lock every parameter; no flag has changed yet. */
    inline constexpr const char* lockAll = "LockParameterAll";
    /** The user asked to unlock every parameter; no flag has changed yet. */
    inline constexpr const char* unlockAll = "unLockParameterAll";
}

/** The lock items' result ids start at a control's first id: knobs and buttons use 1, boxes 5. */
enum class LockChoice
{
    none,
    lock,       ///< first id
    unlock,     ///< first id + 1
    lockAll,    ///< first id + 2
    unlockAll   ///< first id + 3
};

/** Which lock choice a menu result is for a control whose lock items start at firstId. */
LockChoice getLockChoice (int result, int firstId) noexcept;

/** The closed (locked) or open padlock icon, its black replaced by the given colour.
    Message thread; allocates. Null when the picture is missing. */
std::unique_ptr<juce::Drawable> makeLockIcon (bool closed, juce::Colour colour);

/** Adds the lock items for a control: "Unlock" (closed padlock) when locked, else "Lock" (open
    padlock), a separator, "Lock All" and "Unlock All". As a "Parameter Lock" submenu, or straight
    into the menu. The icons take the control's Label::textColourId colour. Message thread; allocates. */
void addParameterLockSubmenu (juce::Component& control, juce::PopupMenu& menu, bool asSubmenu,
                              bool isLocked, int firstId);

/** Carries out a lock choice on a control with setLocked and sendActionMessage (the knob, the
    button and the box): "Lock" and "Unlock" change its flag, then report it; the two "All"
    choices only report. Returns false when the result is not a lock choice. Message thread. */
template <typename Control>
bool applyLockChoice (Control& control, int result, int firstId)
{
    switch (getLockChoice (result, firstId))
    {
        case LockChoice::lock:      control.setLocked (true);  control.sendActionMessage (lockMessages::update); return true;
        case LockChoice::unlock:    control.setLocked (false); control.sendActionMessage (lockMessages::update); return true;
        case LockChoice::lockAll:   control.sendActionMessage (lockMessages::lockAll);   return true;
        case LockChoice::unlockAll: control.sendActionMessage (lockMessages::unlockAll); return true;
        case LockChoice::none:      break;
    }

    return false;
}
} // namespace vornel
