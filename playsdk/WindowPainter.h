#pragma once
// Draws pictures into one X window: scaled to the window's size (and to a chosen part of the picture),
// through XShmPutImage, or XPutImage when shared memory cannot be used.
// A handle that is no window draws nothing.

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <chrono>
#include <cstdint>

#include "ColourAdjust.h"
#include "PlaySdkModule.h"

struct AVFrame;
struct SwsContext;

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

    // Drawing in horizontal bands, each scaled while it is still in the cache from being copied.
    // True when this picture can be drawn so (whole 4:2:0 pictures); then band() takes every band from
    // the top down and finishBands() draws.
    bool beginBands(const AVFrame* picture, const PLAY_RECT& crop, const ColourAdjust& colour);
    void band(const AVFrame& picture, int top, int rows);
    bool finishBands(const AVFrame* picture, const ColourAdjust& colour, const PLAY_RECT* outline);

private:
    bool prepareFor(const AVFrame* picture);
    // 4:2:0 planes at the image's size into the image's pixels.
    bool convertScaled(const AVFrame* picture, const ColourAdjust& colour, const uint8_t* const planes[4],
                       const int strides[4]);
    // The conversion from 4:2:0 at the image's size into the image's pixels.
    bool prepareConverter(const AVFrame* picture, const ColourAdjust& colour);
    bool put(const PLAY_RECT* outline);
    bool refreshGeometry();
    bool prepareImage();
    void releaseImage();
    bool scaleInto(const AVFrame* picture, const PLAY_RECT& crop, const ColourAdjust& colour);
    // YUV to YUV at the image's size; the planes then point at the result.
    bool resizeInYuv(int width, int height, int format, const uint8_t* planes[4], int strides[4]);
    // Brightness, contrast and saturation into the colour conversion, when they changed.
    void applyColour(const AVFrame* picture, const ColourAdjust& colour);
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

    bool prepareScaled();

    SwsContext* resizer_ = nullptr;  // YUV to YUV at the window's size
    AVFrame* scaled_ = nullptr;
    SwsContext* scaler_ = nullptr;   // YUV to the window's pixels
    ColourAdjust scalerColour_;
    bool bandsDirect_ = false;  // bands go straight into the image: the picture has the window's size
};

}  // namespace playsdk
