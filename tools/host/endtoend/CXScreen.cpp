/*
 * Drives and reads an X server over one Xlib connection, opened in the constructor and closed in
 * the destructor. Callers check Problem() first, as the other methods use the connection without a
 * test of their own. A typical step takes a place in a window through ToRoot to a click or drag,
 * then reads the result with Pixels. Failed lookups and reads come back as 0, false or a null
 * image.
 */
#include "CXScreen.h"

#include <chrono>
#include <thread>

// Last: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

Display* Dpy(void* display)
{
    return static_cast<Display*>(display);
}

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Some parts of X windows may be off screen or unmapped: reading them fails with BadMatch.
int IgnoreErrors(Display*, XErrorEvent*)
{
    // Xlib's default handler would end the process; with this one the failed call just returns its
    // failure value.
    return 0;
}

}  // namespace

CXScreen::CXScreen()
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display) {
        m_problem = QStringLiteral("no X display (DISPLAY)");
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(Dpy(m_display), &event, &error, &major, &minor))
        m_problem = QStringLiteral("the X server has no XTEST extension");
    // The handler holds for the whole process, not for this connection alone.
    XSetErrorHandler(IgnoreErrors);
}

CXScreen::~CXScreen()
{
    if (m_display)
        XCloseDisplay(Dpy(m_display));
}

CXScreen::Window CXScreen::TopLevel(const QString& name) const
{
    Display* d = Dpy(m_display);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return 0;
    // Only direct children of the root are compared, and the name must match in full; the first
    // match ends the loop.
    for (unsigned i = 0; i < count && !found; ++i) {
        char* text = nullptr;
        if (XFetchName(d, children[i], &text) && text) {
            if (QString::fromUtf8(text) == name)
                found = children[i];
            XFree(text);
        }
    }
    if (children)
        XFree(children);
    return found;
}

bool CXScreen::IsInside(Window window, Window ancestor) const
{
    Display* d = Dpy(m_display);
    for (::Window at = window; at != 0 && at != DefaultRootWindow(d);) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, at, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        // Tested before the climb stops at the root, so the root counts as an ancestor; a window
        // is not inside itself.
        if (parent == ancestor)
            return true;
        at = parent;
    }
    return false;
}

bool CXScreen::IsShown(Window window) const
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(Dpy(m_display), window, &attributes) && attributes.map_state == IsViewable;
}

QPoint CXScreen::ToRoot(Window window, const QPoint& at) const
{
    Display* d = Dpy(m_display);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), at.x(), at.y(), &x, &y, &child);
    return QPoint(x, y);
}

void CXScreen::Click(const QPoint& rootPoint) const
{
    Clicks(rootPoint, 1);
}

void CXScreen::DoubleClick(const QPoint& rootPoint) const
{
    Clicks(rootPoint, 2);
}

void CXScreen::Clicks(const QPoint& rootPoint, int count) const
{
    Display* d = Dpy(m_display);
    XTestFakeMotionEvent(d, -1, rootPoint.x(), rootPoint.y(), CurrentTime);
    // XSync waits until the server has processed the event, so the pause after it counts from
    // then.
    XSync(d, False);
    Pause(150);
    for (int click = 0; click < count; ++click) {
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XSync(d, False);
        Pause(40);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
        // A second press follows the first after about 100 ms (40 + 60), within Qt's default
        // double-click interval of 400 ms.
        Pause(60);
    }
}

void CXScreen::Drag(const QPoint& from, const QPoint& to) const
{
    Display* d = Dpy(m_display);
    auto moveTo = [d](const QPoint& at) {
        XTestFakeMotionEvent(d, -1, at.x(), at.y(), CurrentTime);
        XSync(d, False);
        Pause(30);
    };
    moveTo(from);
    Pause(150);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    Pause(100);
    constexpr int kSteps = 30;
    // Multiplying before dividing lands the last step exactly on `to`: from (100, 100) to (400,
    // 160) the first step is (110, 102), the thirtieth (400, 160).
    for (int step = 1; step <= kSteps; ++step)
        moveTo(from + (to - from) * step / kSteps);
    // A drop target answers the last moves before it takes the drop.
    for (int wiggle = 0; wiggle < 6; ++wiggle)
        moveTo(to + QPoint(wiggle % 2, 0));
    // The wiggle ends on an odd count, so the release comes one pixel to the right of `to`.
    Pause(300);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    Pause(200);
}

QImage CXScreen::Pixels(Window window, const QRect& rect) const
{
    // The rectangle must lie wholly within the window, and the window must be viewable, or the
    // server refuses the whole read.
    XImage* shot = XGetImage(Dpy(m_display), window, rect.x(), rect.y(), unsigned(rect.width()),
                             unsigned(rect.height()), AllPlanes, ZPixmap);
    if (!shot)
        return QImage();
    QImage image(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            // The shifts fit 8-bit channels with red on top: pixel 0x3C6E50 gives 60, 110, 80.
            image.setPixel(x, y, qRgb(int((pixel & shot->red_mask) >> 16), int((pixel & shot->green_mask) >> 8),
                                      int(pixel & shot->blue_mask)));
        }
    // Frees the pixel data together with the XImage, so nothing may read `shot` after this.
    XDestroyImage(shot);
    return image;
}

QImage CXScreen::WholeWindow(Window window) const
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(Dpy(m_display), window, &attributes))
        return QImage();
    return Pixels(window, QRect(0, 0, attributes.width, attributes.height));
}

void CXScreen::Close(Window window) const
{
    Display* d = Dpy(m_display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window; whether the
    // window closes is up to that program.
    XSendEvent(d, window, False, NoEventMask, &event);
    XFlush(d);
}
