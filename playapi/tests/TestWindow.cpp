/*
 * Puts plain X windows on a display for something else to draw into, and reads single pixels back
 * from the server, turning the image's channel masks into values from 0 to 255.
 */
#include "TestWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
int ChannelOf(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long maximum = mask >> shift;
    // Scales a channel of any width to 0..255: mask 0xF800 gives shift 11 and maximum 31, so a
    // field of 16 becomes 16 * 255 / 31 = 131.
    return int(((pixel & mask) >> shift) * 255 / maximum);
}
}  // namespace

_XDisplay* TestWindow::OpenDisplay()
{
    return XOpenDisplay(nullptr);
}

void TestWindow::CloseDisplay(_XDisplay* display)
{
    if (display)
        XCloseDisplay(display);
}

TestWindow::TestWindow(Display* display, int x, int y, int width, int height)
    : m_display(display), m_width(width), m_height(height)
{
    const int screen = DefaultScreen(display);
    // A grey background that none of the test pictures has.
    m_window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, unsigned(width), unsigned(height),
                                   0, 0, 0x808080);
    XMapWindow(display, m_window);
    XSync(display, False);
}

TestWindow::~TestWindow()
{
    XDestroyWindow(m_display, m_window);
    XSync(m_display, False);
}

Rgb TestWindow::ColourAt(double x, double y) const
{
    // Fractions have to stay below 1: 0.5 of a width of 320 reads column 160, while 1.0 would name
    // column 320, one past the edge.
    XImage* image = XGetImage(m_display, m_window, int(m_width * x), int(m_height * y), 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return {-1, -1, -1};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const Rgb colour{ChannelOf(pixel, image->red_mask), ChannelOf(pixel, image->green_mask),
                     ChannelOf(pixel, image->blue_mask)};
    XDestroyImage(image);
    return colour;
}
