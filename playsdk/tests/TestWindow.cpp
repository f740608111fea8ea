#include "TestWindow.h"

#include <X11/Xutil.h>

#include <cstdlib>

namespace playsdk_test {

TestWindow::TestWindow(int x, int y, int width, int height) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), x, y, unsigned(width), unsigned(height), 0,
                                  BlackPixel(display_, screen), BlackPixel(display_, screen));
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    XChangeWindowAttributes(display_, window_, CWOverrideRedirect, &attributes);
    XMapWindow(display_, window_);
    XSync(display_, False);
}

TestWindow::~TestWindow() {
    if (!display_) return;
    if (window_) XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

Rgb TestWindow::pixel(int x, int y) {
    XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return Rgb{-1, -1, -1};
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return Rgb{int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF)};
}

bool TestWindow::waitForColour(int x, int y, Rgb colour, int tolerance, int timeoutMs) {
    return WaitFor([&] { return Near(pixel(x, y), colour, tolerance); }, timeoutMs);
}

}  // namespace playsdk_test
