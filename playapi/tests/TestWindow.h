#pragma once
// Plain X windows on the test's own display connection, whose drawn pixels can be read back.
// Xlib stays out of this header: its macros clash with GoogleTest.

#include "KxfrTestStream.h"

#include <cstdint>

struct _XDisplay;

class TestWindow {
public:
    // The default display, or null when there is none.
    static _XDisplay* OpenDisplay();
    static void CloseDisplay(_XDisplay* display);

    TestWindow(_XDisplay* display, int x, int y, int width, int height);
    ~TestWindow();

    uint64_t Handle() const { return m_window; }
    // The colour at a point given as fractions of the window's width and height, read from the screen.
    Rgb ColourAt(double x, double y) const;
    Rgb CentreColour() const { return ColourAt(0.5, 0.5); }

    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

private:
    _XDisplay* m_display;
    unsigned long m_window;
    int m_width;
    int m_height;
};
