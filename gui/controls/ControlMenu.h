#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vornel
{
/** Receives a menu's result: the chosen item id, or 0 when the menu was dismissed. */
using MenuResultHandler = std::function<void (int result)>;

/** Shows a control's context menu asynchronously at the mouse position with an item height
    of 24, targeted at the control. The handler should hold only a weak reference to the
    control. Nothing is shown while the control is not on screen (no window to open it in,
    as in a headless host): the handler is then never called. Message thread; allocates. */
void showControlMenu (juce::Component& target, juce::PopupMenu& menu, MenuResultHandler onResult);

/** Replaces the showing of control menus, so tests can capture the menu and answer it.
    An empty function restores the real menus. Message thread. */
using ControlMenuShower = std::function<void (juce::Component& target, juce::PopupMenu& menu,
                                              MenuResultHandler onResult)>;
void setControlMenuShowerForTesting (ControlMenuShower shower);
} // namespace vornel

namespace vornel
{
/** Left-handed mode: a right-button press becomes a left-button press, and every other press
    (left, middle or none) a right-button press. Keys are kept. */
juce::ModifierKeys withSwappedMouseButtons (juce::ModifierKeys mods) noexcept;
} // namespace vornel

namespace vornel
{
/** A button or box press that asks for the context menu: the right button or ctrl held,
    on every platform. */
inline bool isMenuClick (juce::ModifierKeys mods) noexcept { return mods.isRightButtonDown() || mods.isCtrlDown(); }
} // namespace vornel
