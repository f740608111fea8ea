/*
 * Climbs from a window through its X parents and deletes the XdndAware property on each, ending at
 * the given top level or below the root.
 */
#include "XDropSite.h"

#include <X11/Xlib.h>

void ForgoDropSites(unsigned long window, unsigned long topLevel)
{
    // A connection of its own: the platform plugin's may not be Xlib's.
    static Display* display = XOpenDisplay(nullptr);
    if (!display || window == 0)
        return;
    const Atom aware = XInternAtom(display, "XdndAware", False);
    for (Window at = window; at != 0;) {
        XDeleteProperty(display, at, aware);
        if (at == topLevel)
            break;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, at, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        at = parent == root ? 0 : parent;
    }
    // Xlib buffers the deletions, and nothing later in this function would send them.
    XFlush(display);
}
