#pragma once
// One picture-sized image for a window: in shared memory when the server allows it (the server reads
// the pixels from there; the image is busy until it says it has), else in our own memory.

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>

namespace playsdk {

class WindowImage {
public:
    explicit WindowImage(Display* display) : display_(display) {}
    ~WindowImage() { release(); }
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;

    // An image of `width` x `height` (rows padded for the scaler), made again only when the size changed.
    bool prepare(Visual* visual, int depth, bool shm, int width, int height);
    void release();

    XImage* image() const { return image_; }
    uint8_t* pixels() const { return reinterpret_cast<uint8_t*>(image_->data); }
    int width() const { return width_; }
    int height() const { return height_; }
    bool inSharedMemory() const { return shm_; }
    ShmSeg segment() const { return segment_.shmseg; }

    // Sends the image to the window; a shared one stays busy until the server's completion event.
    void put(Window window, GC gc);
    bool busy() const { return busy_; }
    void completed() { busy_ = false; }

private:
    bool createShared(Visual* visual, int depth, int paddedWidth);

    Display* display_;
    XImage* image_ = nullptr;
    bool shm_ = false;
    XShmSegmentInfo segment_{};
    int width_ = 0;
    int height_ = 0;
    bool busy_ = false;
};

}  // namespace playsdk
