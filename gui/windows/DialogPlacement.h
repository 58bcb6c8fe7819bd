#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeping a dialog that opens as its own desktop window with the plug-in window that asked for
    it. JUCE centres such a dialog on the screen and, on Linux, leaves the window manager free to
    stack it below the host, where a modal dialog would leave the plug-in dead to every click.
    Message thread only.
*/
namespace vornel::dialogplacement
{
/** Centres a dialog on the desktop over the owner, within the user area of the display the owner
    is on. The dialog keeps its own size, so it stays whole over a small window. */
void placeOver (juce::Component& dialog, const juce::Component& owner);

/** Asks the window manager to keep the dialog's window above the top-level window that holds
    the owner, a host's window when the owner is embedded in one: WM_TRANSIENT_FOR on X11. False
    when either has no window or the platform has no such link. */
bool keepAbove (juce::Component& dialog, const juce::Component& owner);

/** placeOver and keepAbove. Best before the dialog first shows, so that the window manager
    places it there from the start. */
void tieTo (juce::Component& dialog, const juce::Component& owner);
} // namespace vornel::dialogplacement
