#include "X11Connection.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>

namespace playsdk {

namespace {
std::atomic<X11Connection*> g_connection{nullptr};
XErrorHandler g_previousHandler = nullptr;
}  // namespace

X11Connection* X11Connection::instance() {
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        Display* display = XOpenDisplay(nullptr);
        if (!display) return;
        g_connection = new X11Connection(display);  // lives as long as the process
    });
    return g_connection.load();
}

void X11Connection::shutdown() {
    X11Connection* self = g_connection.exchange(nullptr);
    if (!self) return;
    // Another handler may have come after ours: leave that one in place.
    XErrorHandler current = XSetErrorHandler(g_previousHandler);
    if (current != &X11Connection::OnXError) XSetErrorHandler(current);
    XCloseDisplay(self->display_);
    delete self;
}

X11Connection::X11Connection(Display* display) : display_(display) {
    g_previousHandler = XSetErrorHandler(&X11Connection::OnXError);
    probeShm();
}

int X11Connection::OnXError(Display* display, XErrorEvent* event) {
    X11Connection* self = g_connection.load();
    if (!self || display != self->display_) {
        // Not our connection: leave it to whoever handled errors before us.
        return g_previousHandler ? g_previousHandler(display, event) : 0;
    }
    std::lock_guard<std::mutex> lock(self->errorMutex_);
    self->badResources_.insert(event->resourceid);
    ++self->errorCount_;
    return 0;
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
    const Status ok = XGetWindowAttributes(display_, window, attributes);
    return ok != 0 && !hadError(window);
}

void X11Connection::probeShm() {
    // Shared memory works only when the server runs on this machine and lets us attach.
    if (!XShmQueryExtension(display_)) return;
    XShmSegmentInfo segment{};
    const int screen = DefaultScreen(display_);
    XImage* image = XShmCreateImage(display_, DefaultVisual(display_, screen), unsigned(DefaultDepth(display_, screen)),
                                    ZPixmap, nullptr, &segment, 4, 4);
    if (!image) return;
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
            XSync(display_, False);
            {
                std::lock_guard<std::mutex> lock(errorMutex_);
                shmUsable_ = errorCount_ == errorsBefore;
            }
            if (shmUsable_) XShmDetach(display_, &segment);
            XSync(display_, False);
            shmdt(segment.shmaddr);
        }
        shmctl(segment.shmid, IPC_RMID, nullptr);
    }
    image->data = nullptr;
    XDestroyImage(image);
}

}  // namespace playsdk
