#pragma once
// A connection of the library's own to the X server, one per window drawn into, so that each draws
// without waiting on others and reads its own events (size changes, finished shared-memory puts).
// Xlib is set up thread-safe (XInitThreads); one error handler, shared by all connections, notes the
// resources that turned out bad instead of ending the process.

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

namespace playsdk {

class X11Connection {
public:
    // Nullptr when there is no display to connect to.
    static std::unique_ptr<X11Connection> open();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;
    // Gives the error handler back; for the library's unloading, when no port draws any more.
    static void shutdown();

    Display* display() const { return display_; }
    bool shmUsable() const { return shmUsable_; }
    // The event type of a finished XShmPutImage.
    int completionEvent() const { return completionEvent_; }

    // A window id that X could know of: non-zero and within the 29 bits of an XID.
    static bool looksLikeWindow(uint64_t handle) { return handle != 0 && handle <= 0x1FFFFFFFu; }

    // Size and visual of a live window; false when the id names no window.
    bool describeWindow(Window window, XWindowAttributes* attributes);

    // Errors seen for a resource since it was last cleared.
    bool hadError(XID resource);
    void clearError(XID resource);

private:
    explicit X11Connection(Display* display);
    void probeShm();
    static int OnXError(Display* display, XErrorEvent* event);
    void noteError(XID resource);

    Display* display_ = nullptr;
    bool shmUsable_ = false;
    int completionEvent_ = -1;
    std::mutex errorMutex_;
    std::set<XID> badResources_;
    int errorCount_ = 0;
};

}  // namespace playsdk
