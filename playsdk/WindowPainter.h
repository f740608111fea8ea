#pragma once
// Draws pictures into one X window: scaled to the window's size (and to a chosen part of the picture),
// through XShmPutImage, or XPutImage when shared memory cannot be used.
// Each painter has its own connection: pictures go out without a round trip, at most two in flight
// (the server's completion event frees an image), and size changes arrive as events. An unmapped or
// fully covered window gets nothing: the server would clip it all away.
// A handle that is no window draws nothing.

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>

#include "ColourAdjust.h"
#include "PictureScaler.h"
#include "PlaySdkModule.h"
#include "WindowImage.h"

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
    // A picture prepared with the same crop and colour for the window's present size is only sent.
    bool draw(const AVFrame* picture, const PLAY_RECT& crop, const ColourAdjust& colour, const PLAY_RECT* outline);
    // Scales a picture that is drawn later into the next image now, while the decoder's output is still
    // in the processor's caches; read from memory later it costs a fifth more.
    void prepare(const AVFrame* picture, const PLAY_RECT& crop, const ColourAdjust& colour);
    // The prepared picture will not be drawn.
    void discardPrepared() { prepared_.valid = false; }

private:
    static constexpr int kImages = 2;  // pictures in flight to the server at most

    // What the next image holds, when it was scaled ahead of its draw.
    struct Prepared {
        bool valid = false;
        const uint8_t* pixels = nullptr;  // the picture's first plane
        PLAY_RECT crop{};
        ColourAdjust colour;
        int width = 0, height = 0;
    };

    // Takes the events, then whether the window would show a picture now.
    bool showsPictures();
    // Scales into the next image (waiting until the server has read it).
    bool scaleNext(const AVFrame* picture, const PLAY_RECT& crop, const ColourAdjust& colour);
    bool preparedFor(const AVFrame* picture, const PLAY_RECT& crop, const ColourAdjust& colour) const;

    // Takes the events that have arrived, without waiting.
    void takeEvents();
    void handle(const XEvent& event);
    // Waits (bounded) until the server has read `image`.
    void waitUntilFree(WindowImage& image);
    bool scaleInto(WindowImage& image, const AVFrame* picture, const PLAY_RECT& crop, const ColourAdjust& colour);
    bool pixelFormatOf(const XImage* image, int* format) const;
    void drawOutline(const PLAY_RECT* outline);

    uint64_t window_;
    std::unique_ptr<X11Connection> x11_;
    bool usable_ = false;
    GC gc_ = nullptr;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool mapped_ = true;
    bool hidden_ = false;  // fully covered by other windows

    std::unique_ptr<WindowImage> images_[kImages];
    int next_ = 0;
    Prepared prepared_;
    PictureScaler scaler_;
};

}  // namespace playsdk
