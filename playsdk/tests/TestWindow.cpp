/*
 * Puts a real window on the X server and reads single pixels back from it, so a test can check
 * what was drawn into the window by its id. The constructor opens a connection of its own, creates
 * the window and maps it, and the destructor undoes this. Calls that change the window end in
 * XSync, so the server has handled the request before they return. Apart from the destructor, the
 * methods that talk to the server expect ok() to be true.
 */
#include "TestWindow.h"

#include <X11/Xutil.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace playsdk_test {

TestWindow::TestWindow(int x, int y, int width, int height, bool withAlpha) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    const int screen = DefaultScreen(display_);
    XVisualInfo info;
    if (withAlpha) {
        // Returning early leaves window_ at 0, so ok() reports the failure and the destructor just
        // closes the connection.
        if (!XMatchVisualInfo(display_, screen, 32, TrueColor, &info)) return;
        colormap_ = XCreateColormap(display_, RootWindow(display_, screen), info.visual, AllocNone);
        XSetWindowAttributes attributes;
        // A 32-bit window usually differs in depth from its parent and cannot inherit the colormap
        // or border from it. Without these two attributes XCreateWindow fails with BadMatch.
        attributes.colormap = colormap_;
        attributes.border_pixel = 0;
        attributes.background_pixel = 0;
        window_ = XCreateWindow(display_, RootWindow(display_, screen), x, y, unsigned(width), unsigned(height), 0, 32,
                                InputOutput, info.visual, CWColormap | CWBorderPixel | CWBackPixel, &attributes);
    } else {
        window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), x, y, unsigned(width), unsigned(height), 0,
                                      BlackPixel(display_, screen), BlackPixel(display_, screen));
    }
    XSetWindowAttributes attributes;
    // Has to be set before mapping: it keeps a window manager from framing or moving the window,
    // so the position and size stay as asked.
    attributes.override_redirect = True;
    XChangeWindowAttributes(display_, window_, CWOverrideRedirect, &attributes);
    XMapWindow(display_, window_);
    XSync(display_, False);
}

TestWindow::~TestWindow() {
    if (!display_) return;
    if (window_) XDestroyWindow(display_, window_);
    if (colormap_) XFreeColormap(display_, colormap_);
    XCloseDisplay(display_);
}

void TestWindow::resize(int width, int height) {
    XResizeWindow(display_, window_, unsigned(width), unsigned(height));
    XSync(display_, False);
}

void TestWindow::hide() {
    XUnmapWindow(display_, window_);
    XSync(display_, False);
}

void TestWindow::show() {
    XMapWindow(display_, window_);
    XSync(display_, False);
}

Rgb TestWindow::pixel(int x, int y) {
    XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return Rgb{-1, -1, -1};
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Expects eight bits a channel with red on top: 0xFFC82828 gives 200, 40, 40.
    return Rgb{int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF)};
}

int TestWindow::alpha(int x, int y) {
    XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return -1;
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return int((value >> 24) & 0xFF);
}

bool TestWindow::waitForColour(int x, int y, Rgb colour, int tolerance, int timeoutMs) {
    return WaitFor([&] { return Near(pixel(x, y), colour, tolerance); }, timeoutMs);
}

}  // namespace playsdk_test
