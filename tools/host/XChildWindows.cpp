#include "XChildWindows.h"

#include <X11/Xlib.h>

bool HasChildWindows(unsigned long window)
{
    // A connection of its own: the platform plugin's may not be Xlib's.
    static Display* display = XOpenDisplay(nullptr);
    if (!display || window == 0)
        return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return false;
    if (children)
        XFree(children);
    return count > 0;
}
