/*
 * Owns the XImage that a window's pixels are written into, and sends it to the server. prepare()
 * must succeed before pixels() or put() is used; it tries a shared memory segment first and falls
 * back to heap memory. put() marks a shared image busy, and completed() or release() clears that
 * mark.
 */
#include "WindowImage.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

#include "PictureScaler.h"

namespace playsdk {

void WindowImage::release() {
    if (!image_) return;
    if (shm_) {
        XShmDetach(display_, &segment_);
        XSync(display_, False);  // the server is done with the segment before it goes
        shmdt(segment_.shmaddr);
        // The segment is no heap memory: XDestroyImage would pass it to free() if data still
        // pointed there.
        image_->data = nullptr;
    }
    XDestroyImage(image_);  // frees the pixel buffer of a plain image
    image_ = nullptr;
    shm_ = false;
    busy_ = false;
}

bool WindowImage::createShared(Visual* visual, int depth, int paddedWidth) {
    image_ = XShmCreateImage(display_, visual, unsigned(depth), ZPixmap, nullptr, &segment_, unsigned(paddedWidth),
                             unsigned(height_));
    if (!image_) return false;
    segment_.shmid = shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * size_t(height_) + PictureScaler::kSlackBytes,
                            IPC_CREAT | 0600);
    // shmat reports failure as the pointer -1, not null; a failed shmget is given the same value,
    // so one test covers both.
    void* address = segment_.shmid >= 0 ? shmat(segment_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    if (address != reinterpret_cast<void*>(-1)) {
        segment_.shmaddr = image_->data = static_cast<char*>(address);
        segment_.readOnly = False;
        XShmAttach(display_, &segment_);
        XSync(display_, False);
        shm_ = true;
    }
    // Marked for removal only after the XSync above, when the server has dealt with the attach.
    // The memory lasts until the last detach, so no segment outlives the processes using it.
    if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!shm_) {
        XDestroyImage(image_);
        image_ = nullptr;
    }
    return shm_;
}

bool WindowImage::prepare(Visual* visual, int depth, bool shm, int width, int height) {
    // Only the size is compared: visual, depth and shm count just when an image is made.
    if (image_ && width_ == width && height_ == height) return true;
    release();
    width_ = width;
    height_ = height;
    // Rows of whole groups of 8 pixels, as the scaler writes them; only `width` columns are put.
    const int paddedWidth = PictureScaler::paddedWidth(width);
    if (shm && createShared(visual, depth, paddedWidth)) return true;
    // The 0 at the end lets Xlib work out bytes_per_line, which the allocation below needs.
    image_ = XCreateImage(display_, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(paddedWidth),
                          unsigned(height), 32, 0);
    if (!image_) return false;
    image_->data = static_cast<char*>(std::malloc(size_t(image_->bytes_per_line) * size_t(height) + PictureScaler::kSlackBytes));
    if (image_->data) return true;
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
}

void WindowImage::put(Window window, GC gc) {
    if (shm_) {
        // True asks the server for the completion event that ends the busy state.
        XShmPutImage(display_, window, gc, image_, 0, 0, 0, 0, unsigned(width_), unsigned(height_), True);
        busy_ = true;
    } else {
        XPutImage(display_, window, gc, image_, 0, 0, 0, 0, unsigned(width_), unsigned(height_));
    }
}

}  // namespace playsdk
