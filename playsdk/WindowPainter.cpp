#include "WindowPainter.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

#include "X11Connection.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace playsdk {

namespace {
constexpr auto kGeometryInterval = std::chrono::milliseconds(250);

// The part of a picture that is drawn, in picture pixels.
using PictureArea = PictureScaler::Area;

// The part of the picture chosen by `crop`, kept on chroma boundaries.
PictureArea AreaOf(const AVFrame* picture, const PLAY_RECT& crop, const AVPixFmtDescriptor* desc) {
    const int chromaW = 1 << desc->log2_chroma_w, chromaH = 1 << desc->log2_chroma_h;
    int left = 0, top = 0, right = picture->width, bottom = picture->height;
    if (crop.right > crop.left && crop.bottom > crop.top) {
        left = std::clamp(int(crop.left), 0, picture->width - 1) / chromaW * chromaW;
        top = std::clamp(int(crop.top), 0, picture->height - 1) / chromaH * chromaH;
        right = std::clamp(int(crop.right), left + 1, picture->width);
        bottom = std::clamp(int(crop.bottom), top + 1, picture->height);
    }
    return PictureArea{left, top, right - left, bottom - top};
}

}  // namespace

WindowPainter::WindowPainter(uint64_t window) : window_(window) {
    if (!X11Connection::looksLikeWindow(window)) return;
    x11_ = X11Connection::instance();
    if (!x11_) return;
    XWindowAttributes attributes;
    if (!x11_->describeWindow(Window(window), &attributes)) return;
    visual_ = attributes.visual;
    depth_ = attributes.depth;
    width_ = attributes.width;
    height_ = attributes.height;
    geometryCheckedAt_ = std::chrono::steady_clock::now();
    gc_ = XCreateGC(x11_->display(), Window(window), 0, nullptr);
    XSync(x11_->display(), False);
    usable_ = gc_ && !x11_->hadError(Window(window));
}

WindowPainter::~WindowPainter() {
    releaseImage();
    if (gc_) XFreeGC(x11_->display(), gc_);
}

bool WindowPainter::refreshGeometry() {
    const auto now = std::chrono::steady_clock::now();
    if (now - geometryCheckedAt_ < kGeometryInterval) return true;
    geometryCheckedAt_ = now;
    XWindowAttributes attributes;
    if (!x11_->describeWindow(Window(window_), &attributes)) {
        usable_ = false;  // the window went away
        return false;
    }
    width_ = attributes.width;
    height_ = attributes.height;
    return true;
}

void WindowPainter::releaseImage() {
    if (!image_) return;
    Display* display = x11_->display();
    if (imageShm_) {
        XShmDetach(display, &segment_);
        XSync(display, False);
        shmdt(segment_.shmaddr);
        image_->data = nullptr;
    }
    XDestroyImage(image_);  // frees the pixel buffer of a plain image
    image_ = nullptr;
    imageShm_ = false;
}

bool WindowPainter::prepareImage() {
    // Rows of whole groups of 8 pixels, as the converter writes them; only the window's width is put.
    if (image_ && imageWidth_ == width_ && imageHeight_ == height_) return true;
    releaseImage();
    Display* display = x11_->display();
    if (x11_->shmUsable()) {
        image_ = XShmCreateImage(display, visual_, unsigned(depth_), ZPixmap, nullptr, &segment_, unsigned(PictureScaler::paddedWidth(width_)),
                                 unsigned(height_));
        if (image_) {
            segment_.shmid = shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * size_t(height_) + PictureScaler::kSlackBytes,
                                   IPC_CREAT | 0600);
            void* address = segment_.shmid >= 0 ? shmat(segment_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
            if (address != reinterpret_cast<void*>(-1)) {
                segment_.shmaddr = image_->data = static_cast<char*>(address);
                segment_.readOnly = False;
                XShmAttach(display, &segment_);
                XSync(display, False);
                imageShm_ = true;
            }
            if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
            if (!imageShm_) {
                XDestroyImage(image_);
                image_ = nullptr;
            }
        }
    }
    if (!image_) {
        image_ = XCreateImage(display, visual_, unsigned(depth_), ZPixmap, 0, nullptr, unsigned(PictureScaler::paddedWidth(width_)),
                              unsigned(height_), 32, 0);
        if (!image_) return false;
        image_->data = static_cast<char*>(malloc(size_t(image_->bytes_per_line) * size_t(height_) + PictureScaler::kSlackBytes));
        if (!image_->data) {
            XDestroyImage(image_);
            image_ = nullptr;
            return false;
        }
    }
    imageWidth_ = width_;
    imageHeight_ = height_;
    return true;
}

bool WindowPainter::pixelFormatOfImage(int* format) const {
    const bool lsb = image_->byte_order == LSBFirst;
    if (image_->bits_per_pixel == 32 && image_->red_mask == 0xFF0000 && image_->blue_mask == 0xFF) {
        // A window with an alpha channel (depth 32) must get opaque pixels, or a compositor shows through.
        if (depth_ == 32) *format = lsb ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;
        else *format = lsb ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_0RGB;
        return true;
    }
    if (image_->bits_per_pixel == 32 && image_->red_mask == 0xFF && image_->blue_mask == 0xFF0000) {
        *format = lsb ? AV_PIX_FMT_RGB0 : AV_PIX_FMT_0BGR;
        return true;
    }
    if (image_->bits_per_pixel == 16 && image_->red_mask == 0xF800) {
        *format = lsb ? AV_PIX_FMT_RGB565LE : AV_PIX_FMT_RGB565BE;
        return true;
    }
    return false;
}

bool WindowPainter::scaleInto(const AVFrame* picture, const PLAY_RECT& crop, const ColourAdjust& colour) {
    int dstFormat;
    if (!pixelFormatOfImage(&dstFormat)) return false;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(picture->format));
    if (!desc) return false;
    const PictureScaler::Target target{reinterpret_cast<uint8_t*>(image_->data), image_->bytes_per_line, imageWidth_,
                                       imageHeight_, dstFormat};
    return scaler_.scale(picture, AreaOf(picture, crop, desc), colour, target);
}

bool WindowPainter::prepareFor(const AVFrame* picture) {
    if (!usable_ || !picture || picture->width <= 0 || picture->height <= 0) return false;
    if (!refreshGeometry() || width_ <= 0 || height_ <= 0) return false;
    return prepareImage();
}

bool WindowPainter::draw(const AVFrame* picture, const PLAY_RECT& crop, const ColourAdjust& colour,
                         const PLAY_RECT* outline) {
    if (!prepareFor(picture) || !scaleInto(picture, crop, colour)) return false;
    return put(outline);
}

bool WindowPainter::put(const PLAY_RECT* outline) {
    Display* display = x11_->display();
    const Window window = Window(window_);
    if (imageShm_)
        XShmPutImage(display, window, gc_, image_, 0, 0, 0, 0, unsigned(imageWidth_), unsigned(imageHeight_), False);
    else
        XPutImage(display, window, gc_, image_, 0, 0, 0, 0, unsigned(imageWidth_), unsigned(imageHeight_));
    if (outline && outline->right > outline->left && outline->bottom > outline->top) {
        XSetForeground(display, gc_, 0x00FF00);
        XDrawRectangle(display, window, gc_, outline->left, outline->top, unsigned(outline->right - outline->left),
                       unsigned(outline->bottom - outline->top));
    }
    // The shared image is reused for the next picture only after the server has read it.
    XSync(display, False);
    if (x11_->hadError(window)) {
        usable_ = false;
        return false;
    }
    return true;
}

}  // namespace playsdk
