#pragma once
// The library's own X connection, shared by every port. Xlib is used thread-safely (XInitThreads);
// an error handler notes the windows that turned out bad instead of ending the process.

#include <X11/Xlib.h>

#include <cstdint>
#include <mutex>
#include <set>

namespace playsdk {

class X11Connection {
public:
    // Nullptr when there is no display to connect to.
    static X11Connection* instance();
    // Gives the error handler back and closes the connection; for the library's unloading, when no port
    // draws any more.
    static void shutdown();

    Display* display() const { return display_; }
    bool shmUsable() const { return shmUsable_; }

    // A window id that X could know of: non-zero and within the 29 bits of an XID.
    static bool looksLikeWindow(uint64_t handle) { return handle != 0 && handle <= 0x1FFFFFFFu; }

    // Size and visual of a live window; false when the id names no window.
    bool describeWindow(Window window, XWindowAttributes* attributes);

    // Errors seen for a resource since it was last cleared.
    bool hadError(XID resource);
    void clearError(XID resource);

private:
    X11Connection(Display* display);
    void probeShm();
    static int OnXError(Display* display, XErrorEvent* event);

    Display* display_ = nullptr;
    bool shmUsable_ = false;
    std::mutex errorMutex_;
    std::set<XID> badResources_;
    int errorCount_ = 0;
};

}  // namespace playsdk
