/*
 * Scales pictures into two window-sized images by turns and puts them on an X window. draw() first
 * takes the waiting events, then scales the picture unless prepare() has already done so for the
 * same crop, colour and size, sends the image and moves on to the other one. The events keep the
 * window's size and visibility and the busy state of the images current, so they are taken before
 * any of these is relied on. usable_ becomes true only in the constructor; once cleared it stays
 * so.
 */
#include "WindowPainter.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

#include "X11Connection.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace playsdk {

namespace {
// Longest wait for the server to finish reading an image; after it, one round trip settles it.
constexpr int kCompletionWaitMs = 200;

// The part of a picture that is drawn, in picture pixels.
using PictureArea = PictureScaler::Area;

// The part of the picture chosen by `crop`, kept on chroma boundaries.
PictureArea AreaOf(const AVFrame* picture, const PLAY_RECT& crop, const AVPixFmtDescriptor* desc) {
    // The descriptor holds powers of two: for 4:2:0 both are 1, so one chroma sample covers 2 x 2
    // picture pixels.
    const int chromaW = 1 << desc->log2_chroma_w, chromaH = 1 << desc->log2_chroma_h;
    int left = 0, top = 0, right = picture->width, bottom = picture->height;
    if (crop.right > crop.left && crop.bottom > crop.top) {
        // Left and top are rounded down: with 4:2:0, a crop from 101 to 300 becomes 100 to 300,
        // 200 wide. The area is never empty: in a picture 704 wide, a crop from 800 to 900 becomes
        // 702 to 704.
        left = std::clamp(int(crop.left), 0, picture->width - 1) / chromaW * chromaW;
        top = std::clamp(int(crop.top), 0, picture->height - 1) / chromaH * chromaH;
        right = std::clamp(int(crop.right), left + 1, picture->width);
        bottom = std::clamp(int(crop.bottom), top + 1, picture->height);
    }
    return PictureArea{left, top, right - left, bottom - top};
}

bool SameRect(const PLAY_RECT& a, const PLAY_RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// Each early return leaves usable_ false, and showsPictures() then turns prepare() and draw() away
// before they touch the connection or the images.
WindowPainter::WindowPainter(uint64_t window) : window_(window) {
    if (!X11Connection::looksLikeWindow(window)) return;
    x11_ = X11Connection::open();
    if (!x11_) return;
    Display* display = x11_->display();
    // Size changes, mapping, visibility and the window's end come as events from now on; no polling.
    XSelectInput(display, Window(window), StructureNotifyMask | VisibilityChangeMask);
    XWindowAttributes attributes;
    // Read after the events were selected, so a change that comes later than these values arrives
    // as an event and is not lost.
    if (!x11_->describeWindow(Window(window), &attributes)) return;
    visual_ = attributes.visual;
    depth_ = attributes.depth;
    width_ = attributes.width;
    height_ = attributes.height;
    mapped_ = attributes.map_state != IsUnmapped;
    gc_ = XCreateGC(display, Window(window), 0, nullptr);
    // X errors come back asynchronously; the round trip brings in those of the requests above
    // before hadError() is asked.
    XSync(display, False);
    usable_ = gc_ && !x11_->hadError(Window(window));
    for (auto& image : images_) image = std::make_unique<WindowImage>(display);
}

WindowPainter::~WindowPainter() {
    if (!x11_) return;
    // Releasing an image talks to the display, so the images go while the connection is still
    // open.
    for (auto& image : images_) image.reset();
    if (gc_) XFreeGC(x11_->display(), gc_);
}

void WindowPainter::handle(const XEvent& event) {
    if (event.type == ConfigureNotify && event.xconfigure.window == Window(window_)) {
        width_ = event.xconfigure.width;
        height_ = event.xconfigure.height;
    } else if (event.type == MapNotify && event.xmap.window == Window(window_)) {
        mapped_ = true;
    } else if (event.type == UnmapNotify && event.xunmap.window == Window(window_)) {
        mapped_ = false;
    } else if (event.type == VisibilityNotify && event.xvisibility.window == Window(window_)) {
        hidden_ = event.xvisibility.state == VisibilityFullyObscured;
    } else if (event.type == DestroyNotify && event.xdestroywindow.window == Window(window_)) {
        usable_ = false;
    } else if (event.type == x11_->completionEvent()) {
        // The segment id tells which of the two images the server has finished reading.
        const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
        for (auto& image : images_)
            if (image->inSharedMemory() && image->segment() == done.shmseg) image->completed();
    }
}

void WindowPainter::takeEvents() {
    Display* display = x11_->display();
    // QueuedAfterReading also reads what has arrived on the socket, without blocking, so
    // XNextEvent finds an event at hand.
    while (XEventsQueued(display, QueuedAfterReading) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
}

void WindowPainter::waitUntilFree(WindowImage& image) {
    Display* display = x11_->display();
    // One deadline for all rounds, so unrelated events cannot stretch the wait: once 50 ms have
    // gone, poll() gets the remaining 150.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCompletionWaitMs);
    while (image.busy() && usable_ && !x11_->hadError(Window(window_))) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        // poll() sees only what is still on the socket. Events that Xlib had read before were
        // taken by showsPictures(), which runs ahead of scaleNext() in both prepare() and draw().
        if (poll(&connection, 1, int(left.count())) <= 0) break;
        takeEvents();
    }
    if (!image.busy()) return;
    // No completion came (the put failed, or the server is slow): once it has answered, it is done reading.
    XSync(display, False);
    image.completed();
}

bool WindowPainter::pixelFormatOf(const XImage* image, int* format) const {
    // The masks describe a pixel as a number, while the libav names give the order of its bytes in
    // memory. With red in 0xFF0000 and the low byte first, memory holds blue, green, red and a
    // filler, hence BGR0.
    const bool lsb = image->byte_order == LSBFirst;
    if (image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->blue_mask == 0xFF) {
        // A window with an alpha channel (depth 32) must get opaque pixels, or a compositor shows through.
        if (depth_ == 32) *format = lsb ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;
        else *format = lsb ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_0RGB;
        return true;
    }
    if (image->bits_per_pixel == 32 && image->red_mask == 0xFF && image->blue_mask == 0xFF0000) {
        *format = lsb ? AV_PIX_FMT_RGB0 : AV_PIX_FMT_0BGR;
        return true;
    }
    // Red in the top five of 16 bits is taken as the 5-6-5 layout.
    if (image->bits_per_pixel == 16 && image->red_mask == 0xF800) {
        *format = lsb ? AV_PIX_FMT_RGB565LE : AV_PIX_FMT_RGB565BE;
        return true;
    }
    return false;
}

bool WindowPainter::scaleInto(WindowImage& image, const AVFrame* picture, const PLAY_RECT& crop,
                              const ColourAdjust& colour) {
    int dstFormat;
    if (!pixelFormatOf(image.image(), &dstFormat)) return false;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(picture->format));
    if (!desc) return false;
    const PictureScaler::Target target{image.pixels(), image.image()->bytes_per_line, image.width(), image.height(),
                                       dstFormat};
    return scaler_.scale(picture, AreaOf(picture, crop, desc), colour, target);
}

bool WindowPainter::showsPictures() {
    if (!usable_) return false;
    takeEvents();
    if (x11_->hadError(Window(window_))) usable_ = false;
    // The server would show none of it: the picture is neither scaled nor sent.
    return usable_ && width_ > 0 && height_ > 0 && mapped_ && !hidden_;
}

bool WindowPainter::scaleNext(const AVFrame* picture, const PLAY_RECT& crop, const ColourAdjust& colour) {
    WindowImage& image = *images_[next_];
    // Waiting comes first: pixels written while the server still reads the segment would mix two
    // pictures on the screen.
    waitUntilFree(image);
    // After a resize each image is made anew when its turn comes, not both at once.
    return image.prepare(visual_, depth_, x11_->shmUsable(), width_, height_) && scaleInto(image, picture, crop, colour);
}

bool WindowPainter::preparedFor(const AVFrame* picture, const PLAY_RECT& crop, const ColourAdjust& colour) const {
    // The picture is recognised by the address of its first plane; the pixels themselves are not
    // compared.
    return prepared_.valid && prepared_.pixels == picture->data[0] && SameRect(prepared_.crop, crop) &&
           prepared_.colour == colour && prepared_.width == width_ && prepared_.height == height_;
}

void WindowPainter::prepare(const AVFrame* picture, const PLAY_RECT& crop, const ColourAdjust& colour) {
    prepared_.valid = false;
    if (!picture || picture->width <= 0 || picture->height <= 0 || !showsPictures()) return;
    // next_ stays where it is, so the draw() that follows finds the scaled picture in
    // images_[next_]. A failed scale leaves nothing marked as prepared.
    if (scaleNext(picture, crop, colour)) prepared_ = Prepared{true, picture->data[0], crop, colour, width_, height_};
}

bool WindowPainter::draw(const AVFrame* picture, const PLAY_RECT& crop, const ColourAdjust& colour,
                         const PLAY_RECT* outline) {
    if (!picture || picture->width <= 0 || picture->height <= 0 || !showsPictures()) {
        prepared_.valid = false;
        return false;
    }
    // A size, crop or colour changed since the picture was prepared: it is scaled again.
    const bool ready = preparedFor(picture, crop, colour);
    // Used up either way: the image is sent below, or scaleNext() writes over it.
    prepared_.valid = false;
    if (!ready && !scaleNext(picture, crop, colour)) return false;
    images_[next_]->put(Window(window_), gc_);
    // Drawn after the picture, which would otherwise cover it.
    drawOutline(outline);
    // No reply is awaited here, so without the flush the requests could sit in Xlib's buffer.
    XFlush(x11_->display());
    // next_ runs 0, 1, 0, 1, so the following picture is scaled into one image while the server
    // may still be reading the other.
    next_ = (next_ + 1) % kImages;
    return true;
}

void WindowPainter::drawOutline(const PLAY_RECT* outline) {
    if (!outline || outline->right <= outline->left || outline->bottom <= outline->top) return;
    XSetForeground(x11_->display(), gc_, 0x00FF00);
    // XDrawRectangle puts its far lines at x + width and y + height: an outline from 10 to 50 has
    // its sides on columns 10 and 50.
    XDrawRectangle(x11_->display(), Window(window_), gc_, outline->left, outline->top,
                   unsigned(outline->right - outline->left), unsigned(outline->bottom - outline->top));
}

}  // namespace playsdk
