/*
 * Opens connections to the X server and enters each in a process-wide map, so that the one Xlib
 * error handler can pass an error to the object that owns the display. Errors are noted by
 * resource id: a caller clears the id, makes a request that waits for its reply, then asks whether
 * the id was noted. The first completed trial of shared memory is remembered for later
 * connections. The registry mutex guards the map and that result, errorMutex_ each connection's
 * own notes.
 */
#include "X11Connection.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <map>

namespace playsdk {

namespace {
// The open connections, for the shared error handler to find the one an error belongs to.
std::mutex g_registryMutex;
// Plain pointers, not owners: the constructor enters a connection and the destructor takes it out.
std::map<Display*, X11Connection*> g_connections;
bool g_handlerInstalled = false;
XErrorHandler g_previousHandler = nullptr;
// Whether the server lets us attach shared memory: -1 not yet known.
int g_shmKnown = -1;
}  // namespace

std::unique_ptr<X11Connection> X11Connection::open() {
    static std::once_flag once;
    // Xlib wants this before its other calls; call_once also makes a second thread wait until it
    // is done.
    std::call_once(once, [] { XInitThreads(); });
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::X11Connection(Display* display) : display_(display) {
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        // Entered before probeShm() runs, because the probe learns of a refused attach only
        // through OnXError finding this object.
        g_connections[display_] = this;
        if (!g_handlerInstalled) {
            g_previousHandler = XSetErrorHandler(&X11Connection::OnXError);
            g_handlerInstalled = true;
        }
    }
    probeShm();
}

X11Connection::~X11Connection() {
    // Errors still on the way reach our handler while the connection is known to it.
    XSync(display_, False);
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        // Taken out before the display closes, as a later open may get the same address.
        g_connections.erase(display_);
    }
    XCloseDisplay(display_);
}

void X11Connection::shutdown() {
    std::lock_guard<std::mutex> lock(g_registryMutex);
    // With a connection still registered this does nothing, so its errors keep reaching OnXError.
    if (!g_handlerInstalled || !g_connections.empty()) return;
    // Another handler may have come after ours: leave that one in place.
    XErrorHandler current = XSetErrorHandler(g_previousHandler);
    if (current != &X11Connection::OnXError) XSetErrorHandler(current);
    g_handlerInstalled = false;
}

int X11Connection::OnXError(Display* display, XErrorEvent* event) {
    X11Connection* self = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        const auto found = g_connections.find(display);
        if (found != g_connections.end()) self = found->second;
    }
    // Not our connection: leave it to whoever handled errors before us.
    if (!self) return g_previousHandler ? g_previousHandler(display, event) : 0;
    // The registry lock is already released here, so the two mutexes are never held together.
    self->noteError(event->resourceid);
    return 0;
}

void X11Connection::noteError(XID resource) {
    std::lock_guard<std::mutex> lock(errorMutex_);
    badResources_.insert(resource);
    // The count lets probeShm() notice an error without knowing which id it will name.
    ++errorCount_;
}

bool X11Connection::hadError(XID resource) {
    std::lock_guard<std::mutex> lock(errorMutex_);
    return badResources_.count(resource) != 0;
}

void X11Connection::clearError(XID resource) {
    std::lock_guard<std::mutex> lock(errorMutex_);
    badResources_.erase(resource);
}

bool X11Connection::describeWindow(Window window, XWindowAttributes* attributes) {
    if (!looksLikeWindow(window)) return false;
    clearError(window);
    // This waits for the server's reply, so an error about a dead window has been noted before
    // hadError() looks.
    const Status ok = XGetWindowAttributes(display_, window, attributes);
    return ok != 0 && !hadError(window);
}

void X11Connection::probeShm() {
    if (!XShmQueryExtension(display_)) return;
    completionEvent_ = XShmGetEventBase(display_) + ShmCompletion;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        // The event base above is asked for on each connection; only the attach trial is skipped
        // once its result is known.
        if (g_shmKnown >= 0) {
            shmUsable_ = g_shmKnown == 1;
            return;
        }
    }
    // Shared memory works only when the server runs on this machine and lets us attach.
    XShmSegmentInfo segment{};
    const int screen = DefaultScreen(display_);
    XImage* image = XShmCreateImage(display_, DefaultVisual(display_, screen), unsigned(DefaultDepth(display_, screen)),
                                    ZPixmap, nullptr, &segment, 4, 4);
    if (!image) return;
    // Room for the four rows: at 32 bits a pixel, 16 bytes a line and 64 in all.
    segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * 4, IPC_CREAT | 0600);
    if (segment.shmid >= 0) {
        segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
        if (segment.shmaddr != reinterpret_cast<char*>(-1)) {
            int errorsBefore;
            {
                std::lock_guard<std::mutex> lock(errorMutex_);
                errorsBefore = errorCount_;
            }
            XShmAttach(display_, &segment);
            // An attach has no reply, so only after this round trip is the error count final.
            XSync(display_, False);
            {
                std::lock_guard<std::mutex> lock(errorMutex_);
                shmUsable_ = errorCount_ == errorsBefore;
            }
            if (shmUsable_) XShmDetach(display_, &segment);
            XSync(display_, False);
            shmdt(segment.shmaddr);
        }
        // Without the removal the segment would outlive the process.
        shmctl(segment.shmid, IPC_RMID, nullptr);
    }
    // The memory is unmapped by now, so the image must not point at it any more.
    image->data = nullptr;
    XDestroyImage(image);
    std::lock_guard<std::mutex> lock(g_registryMutex);
    g_shmKnown = shmUsable_ ? 1 : 0;
}

}  // namespace playsdk
