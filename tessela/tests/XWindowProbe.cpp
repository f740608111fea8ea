/*
 * Answers questions about X windows by their id through one connection that lives as long as the
 * object. Its error handler replaces Xlib's default, which would end the program, so asking for a
 * window that is gone gives an ordinary negative result. ColourAt asks Size first to turn its
 * fractions into pixels. The queries need a connection, so Open must have returned true.
 */
#include "XWindowProbe.h"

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
    // Scales a channel of any width to 0 to 255: with mask 0xF800 the shift is 11 and a full 31
    // becomes 255.
    return int(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

int g_lastError = 0;
int RecordError(Display*, XErrorEvent* event)
{
    g_lastError = event->error_code;
    return 0;
}

}  // namespace

XWindowProbe::XWindowProbe() : m_display(XOpenDisplay(nullptr))
{
    // Xlib keeps one handler for the whole process, so this also covers Qt's connection.
    XSetErrorHandler(&RecordError);
}

XWindowProbe::~XWindowProbe()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool XWindowProbe::Exists(uint64_t window) const
{
    XWindowAttributes attributes{};
    g_lastError = 0;
    const Status status = XGetWindowAttributes(m_display, Window(window), &attributes);
    // Waits for the server to handle all requests, so that a late error is recorded before it is
    // read.
    XSync(m_display, False);
    return status != 0 && g_lastError == 0;
}

bool XWindowProbe::Viewable(uint64_t window) const
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m_display, Window(window), &attributes) != 0 && attributes.map_state == IsViewable;
}

void XWindowProbe::Size(uint64_t window, int& width, int& height) const
{
    XWindowAttributes attributes{};
    width = height = 0;
    if (XGetWindowAttributes(m_display, Window(window), &attributes) != 0) {
        width = attributes.width;
        height = attributes.height;
    }
}

XWindowProbe::Colour XWindowProbe::ColourAt(uint64_t window, double x, double y) const
{
    int width = 0, height = 0;
    Size(window, width, height);
    if (width == 0 || height == 0)
        return {};
    XImage* image = XGetImage(m_display, Window(window), int(width * x), int(height * y), 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return {};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const Colour colour{ChannelOf(pixel, image->red_mask), ChannelOf(pixel, image->green_mask),
                        ChannelOf(pixel, image->blue_mask)};
    XDestroyImage(image);
    return colour;
}
