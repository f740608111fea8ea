#pragma once
// A real X window for drawing tests, on the test's own connection, read back with XGetImage.

#include <X11/Xlib.h>

#include <cstdint>

#include "TestMedia.h"

namespace playsdk_test {

class TestWindow {
public:
    // `withAlpha`: a 32-bit window with an alpha channel, as translucent toolkits make them.
    TestWindow(int x, int y, int width, int height, bool withAlpha = false);
    ~TestWindow();
    uint64_t id() const { return window_; }
    bool ok() const { return window_ != 0; }
    void resize(int width, int height);
    void hide();
    void show();
    Rgb pixel(int x, int y);
    // The pixel's alpha byte (for windows with an alpha channel); -1 when it cannot be read.
    int alpha(int x, int y);
    // Waits until the pixel is within `tolerance` of the colour in every channel.
    bool waitForColour(int x, int y, Rgb colour, int tolerance = 24, int timeoutMs = 15000);

private:
    Display* display_ = nullptr;
    Window window_ = 0;
    Colormap colormap_ = 0;
};

}  // namespace playsdk_test
