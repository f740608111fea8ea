#pragma once
// Looks at X windows on a display connection of the test's own: whether a window exists, its size and
// the colour drawn at a point. Xlib stays out of this header: its macros clash with GoogleTest.

#include <cstdint>

struct _XDisplay;

class XWindowProbe {
public:
    struct Colour {
        int red = -1, green = -1, blue = -1;
    };
    XWindowProbe();
    ~XWindowProbe();
    bool Open() const { return m_display != nullptr; }
    bool Exists(uint64_t window) const;
    bool Viewable(uint64_t window) const;
    // Width and height; 0 x 0 for a window that does not exist.
    void Size(uint64_t window, int& width, int& height) const;
    Colour ColourAt(uint64_t window, double x, double y) const;

private:
    _XDisplay* m_display = nullptr;
};
