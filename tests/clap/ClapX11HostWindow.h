#pragma once

// A host's own top-level X window, for the tests that embed the plug-in's window under Xvfb.
// Include after gtest: Xlib's macros (None, Bool) clash with it.

#include <X11/Xlib.h>

namespace quillet::claptest
{
/** X errors reported while a HostWindow lives. Like a desktop host, the tests keep X errors
    from ending the process: a plug-in's window code may ask a server without a window
    manager for atoms it does not have. */
inline int xErrors = 0;

inline int countXError (Display*, XErrorEvent*)
{
    ++xErrors;
    return 0;
}

/** The number of child windows of an X window. */
inline unsigned int childCount (Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return 0;

    if (children != nullptr)
        XFree (children);

    return count;
}

/** The host's own top-level X window on the display the test runs under. */
struct HostWindow
{
    explicit HostWindow (const char* displayName)
        : display (XOpenDisplay (displayName))
    {
        if (display == nullptr)
            return;

        previousHandler = XSetErrorHandler (countXError);
        const auto screen = DefaultScreen (display);
        window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, 800, 700, 0,
                                      BlackPixel (display, screen), WhitePixel (display, screen));
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~HostWindow()
    {
        if (display == nullptr)
            return;

        XDestroyWindow (display, window);
        XCloseDisplay (display);
        XSetErrorHandler (previousHandler);
    }

    Display* display = nullptr;
    Window window = 0;
    XErrorHandler previousHandler = nullptr;
};
} // namespace quillet::claptest
