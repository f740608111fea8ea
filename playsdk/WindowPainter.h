#pragma once
// Draws pictures into one X window: scaled to the window's size (and to a chosen part of the picture),
// through XShmPutImage, or XPutImage when shared memory cannot be used.
// A handle that is no window draws nothing.

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <chrono>
#include <cstdint>

#include "ColourAdjust.h"
#include "PictureScaler.h"
#include "PlaySdkModule.h"

struct AVFrame;

namespace playsdk {

class X11Connection;

class WindowPainter {
public:
    explicit WindowPainter(uint64_t window);
    ~WindowPainter();
    WindowPainter(const WindowPainter&) = delete;
    WindowPainter& operator=(const WindowPainter&) = delete;

    uint64_t window() const { return window_; }
    // False once the handle has turned out to be no window.
    bool usable() const { return usable_; }

    // `crop` in picture pixels, all zero for the whole picture; `outline` in window pixels, or null.
    bool draw(const AVFrame* picture, const PLAY_RECT& crop, const ColourAdjust& colour, const PLAY_RECT* outline);

private:
    bool prepareFor(const AVFrame* picture);
    bool put(const PLAY_RECT* outline);
    bool refreshGeometry();
    bool prepareImage();
    void releaseImage();
    bool scaleInto(const AVFrame* picture, const PLAY_RECT& crop, const ColourAdjust& colour);
    bool pixelFormatOfImage(int* format) const;

    uint64_t window_;
    X11Connection* x11_ = nullptr;
    bool usable_ = false;
    GC gc_ = nullptr;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::chrono::steady_clock::time_point geometryCheckedAt_{};

    XImage* image_ = nullptr;
    bool imageShm_ = false;
    XShmSegmentInfo segment_{};
    int imageWidth_ = 0;
    int imageHeight_ = 0;

    PictureScaler scaler_;
};

}  // namespace playsdk
