// JUCE's X11 declarations: JUCE loads Xlib itself and sets no transient link of its own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "gui/windows/DialogPlacement.h"

namespace vornel::dialogplacement
{
namespace
{
#if JUCE_LINUX || JUCE_BSD
using juce::X11Symbols;

bool hasProperty (::Display* display, ::Window window, Atom property)
{
    const juce::XWindowSystemUtilities::GetXProperty read (display, window, property, 0, 1, false, AnyPropertyType);
    return read.success && read.actualType != None;
}

// The window manager marks each top-level window it manages with WM_STATE; an embedded plug-in
// window sits somewhere below one. A window it has not marked yet is the one inside its frame
// (the child of the root); with no window manager, the child of the root itself.
::Window topLevelClient (::Display* display, ::Window window)
{
    auto* x = X11Symbols::getInstance();
    const auto wmState = x->xInternAtom (display, "WM_STATE", True);
    const auto wmCheck = x->xInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True);
    ::Window below = window;

    for (int depth = 0; depth < 64; ++depth)
    {
        if (wmState != None && hasProperty (display, window, wmState))
            return window;

        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return window;

        if (children != nullptr)
            x->xFree (children);

        if (parent == 0 || parent == root)
        {
            const auto framed = below != window && wmCheck != None && hasProperty (display, root, wmCheck);
            return framed ? below : window;
        }

        below = window;
        window = parent;
    }

    return window;
}
#endif

// Where the owner is on the screen. JUCE keeps one parent position for every embedded window
// and learns it only from the window's own moves, so for a window inside a host's it asks the
// server where the window is.
juce::Rectangle<int> screenAreaOf (const juce::Component& owner)
{
    const auto fromJuce = owner.getScreenBounds();

#if JUCE_LINUX || JUCE_BSD
    auto* peer = owner.getPeer();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (peer == nullptr || display == nullptr)
        return fromJuce;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x = X11Symbols::getInstance();
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    ::Window child = 0;
    int rootX = 0, rootY = 0;

    if (x->xTranslateCoordinates (display, window, x->xDefaultRootWindow (display), 0, 0, &rootX, &rootY, &child) == 0)
        return fromJuce;

    const auto windowOrigin = juce::Desktop::getInstance().getDisplays().physicalToLogical (juce::Point<int> (rootX, rootY));
    return peer->getComponent().getLocalArea (&owner, owner.getLocalBounds()) + windowOrigin;
#else
    return fromJuce;
#endif
}
} // namespace

void placeOver (juce::Component& dialog, const juce::Component& owner)
{
    if (! owner.isShowing())
        return;

    const auto ownerArea = screenAreaOf (owner);
    auto area = dialog.getBounds().withCentre (ownerArea.getCentre());

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (ownerArea))
        area = area.constrainedWithin (display->userArea.reduced (12));

    dialog.setBounds (area);
}

bool keepAbove (juce::Component& dialog, const juce::Component& owner)
{
#if JUCE_LINUX || JUCE_BSD
    auto* dialogPeer = dialog.getPeer();
    auto* ownerPeer = owner.getPeer();

    if (dialogPeer == nullptr || ownerPeer == nullptr || dialogPeer == ownerPeer || ! dialog.isOnDesktop())
        return false;

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return false;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto dialogWindow = (::Window) (juce::pointer_sized_uint) dialogPeer->getNativeHandle();
    auto ownerWindow = topLevelClient (display, (::Window) (juce::pointer_sized_uint) ownerPeer->getNativeHandle());

    if (ownerWindow == dialogWindow)
        return false;

    auto* x = X11Symbols::getInstance();
    x->xChangeProperty (display, dialogWindow, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*> (&ownerWindow), 1);
    x->xFlush (display);
    return true;
#else
    juce::ignoreUnused (dialog, owner);
    return false;
#endif
}

void tieTo (juce::Component& dialog, const juce::Component& owner)
{
    placeOver (dialog, owner);
    keepAbove (dialog, owner);
}
} // namespace vornel::dialogplacement
