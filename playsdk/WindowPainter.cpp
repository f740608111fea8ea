#include "WindowPainter.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

#include "X11Connection.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace playsdk {

namespace {
constexpr auto kGeometryInterval = std::chrono::milliseconds(250);

// The part of a picture that is drawn, in picture pixels.
struct PictureArea {
    int left, top, width, height;
};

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

// Plane pointers that start at the area's top-left corner.
void PointPlanesAt(const AVFrame* picture, const AVPixFmtDescriptor* desc, const PictureArea& area,
                   const uint8_t* planes[4], int strides[4]) {
    for (int i = 0; i < 4 && picture->data[i]; ++i) {
        const bool chroma = (i == 1 || i == 2);
        const int x = chroma ? area.left >> desc->log2_chroma_w : area.left;
        const int y = chroma ? area.top >> desc->log2_chroma_h : area.top;
        int pixelBytes = 1;
        for (int c = 0; c < desc->nb_components; ++c)
            if (desc->comp[c].plane == i) {
                pixelBytes = std::max(1, int(desc->comp[c].step));
                break;
            }
        planes[i] = picture->data[i] + ptrdiff_t(y) * picture->linesize[i] + ptrdiff_t(x) * pixelBytes;
        strides[i] = picture->linesize[i];
    }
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
    sws_freeContext(scaler_);
    sws_freeContext(resizer_);
    av_frame_free(&scaled_);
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
    if (image_ && imageWidth_ == width_ && imageHeight_ == height_) return true;
    releaseImage();
    Display* display = x11_->display();
    if (x11_->shmUsable()) {
        image_ = XShmCreateImage(display, visual_, unsigned(depth_), ZPixmap, nullptr, &segment_, unsigned(width_),
                                 unsigned(height_));
        if (image_) {
            segment_.shmid = shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * size_t(height_), IPC_CREAT | 0600);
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
        image_ = XCreateImage(display, visual_, unsigned(depth_), ZPixmap, 0, nullptr, unsigned(width_),
                              unsigned(height_), 32, 0);
        if (!image_) return false;
        image_->data = static_cast<char*>(malloc(size_t(image_->bytes_per_line) * size_t(height_)));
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
    const PictureArea area = AreaOf(picture, crop, desc);
    const uint8_t* planes[4] = {};
    int strides[4] = {};
    PointPlanesAt(picture, desc, area, planes, strides);
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(image_->data), nullptr, nullptr, nullptr};
    int dstStride[4] = {image_->bytes_per_line, 0, 0, 0};

    AVPixelFormat srcFormat = AVPixelFormat(picture->format);
    const bool planar420 = srcFormat == AV_PIX_FMT_YUV420P || srcFormat == AV_PIX_FMT_YUVJ420P;
    const bool resize = area.width != imageWidth_ || area.height != imageHeight_;
    // Scale in YUV first (fast paths), then turn colours into pixels without scaling (fast path too):
    // much cheaper than one scaling colour conversion.
    if (planar420 && resize && !resizeInYuv(area.width, area.height, srcFormat, planes, strides)) return false;
    if (!planar420) {
        // Other layouts are scaled and converted in one go.
        scaler_ = sws_getCachedContext(scaler_, area.width, area.height, srcFormat, imageWidth_, imageHeight_,
                                       AVPixelFormat(dstFormat), SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler_) return false;
        applyColour(picture, colour);
        return sws_scale(scaler_, planes, strides, 0, area.height, dst, dstStride) > 0;
    }
    return convertScaled(picture, colour, planes, strides);
}

bool WindowPainter::convertScaled(const AVFrame* picture, const ColourAdjust& colour, const uint8_t* const planes[4],
                                  const int strides[4]) {
    if (!prepareConverter(picture, colour)) return false;
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(image_->data), nullptr, nullptr, nullptr};
    int dstStride[4] = {image_->bytes_per_line, 0, 0, 0};
    return sws_scale(scaler_, planes, strides, 0, imageHeight_, dst, dstStride) > 0;
}

bool WindowPainter::prepareConverter(const AVFrame* picture, const ColourAdjust& colour) {
    int dstFormat;
    if (!pixelFormatOfImage(&dstFormat)) return false;
    scaler_ = sws_getCachedContext(scaler_, imageWidth_, imageHeight_, AVPixelFormat(picture->format), imageWidth_,
                                   imageHeight_, AVPixelFormat(dstFormat), SWS_FAST_BILINEAR, nullptr, nullptr,
                                   nullptr);
    if (!scaler_) return false;
    applyColour(picture, colour);
    return true;
}

bool WindowPainter::resizeInYuv(int width, int height, int format, const uint8_t* planes[4], int strides[4]) {
    if (!prepareScaled()) return false;
    resizer_ = sws_getCachedContext(resizer_, width, height, AVPixelFormat(format), imageWidth_, imageHeight_,
                                    AVPixelFormat(format), SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!resizer_) return false;
    sws_scale(resizer_, planes, strides, 0, height, scaled_->data, scaled_->linesize);
    for (int i = 0; i < 4; ++i) {
        planes[i] = scaled_->data[i];
        strides[i] = scaled_->linesize[i];
    }
    return true;
}

void WindowPainter::applyColour(const AVFrame* picture, const ColourAdjust& colour) {
    if (colour.neutral() && colour == scalerColour_) return;
    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    const bool jpegRange = picture->color_range == AVCOL_RANGE_JPEG || picture->format == AV_PIX_FMT_YUVJ420P;
    sws_setColorspaceDetails(scaler_, coefficients, jpegRange ? 1 : 0, coefficients, 1,
                             (colour.brightness - 64) * 1024, colour.contrast * 65536 / 64,
                             colour.saturation * 65536 / 64);
    scalerColour_ = colour;
}

bool WindowPainter::prepareScaled() {
    if (scaled_ && scaled_->width == imageWidth_ && scaled_->height == imageHeight_) return true;
    av_frame_free(&scaled_);
    scaled_ = av_frame_alloc();
    if (!scaled_) return false;
    scaled_->format = AV_PIX_FMT_YUV420P;
    scaled_->width = imageWidth_;
    scaled_->height = imageHeight_;
    return av_frame_get_buffer(scaled_, 0) >= 0;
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

bool WindowPainter::beginBands(const AVFrame* picture, const PLAY_RECT& crop, const ColourAdjust& colour) {
    const AVPixelFormat format = AVPixelFormat(picture ? picture->format : AV_PIX_FMT_NONE);
    if (format != AV_PIX_FMT_YUV420P && format != AV_PIX_FMT_YUVJ420P) return false;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    const PictureArea area = AreaOf(picture, crop, desc);
    if (area.left != 0 || area.top != 0 || area.width != picture->width || area.height != picture->height)
        return false;
    if (!prepareFor(picture)) return false;
    bandsDirect_ = area.width == imageWidth_ && area.height == imageHeight_;
    if (bandsDirect_) return prepareConverter(picture, colour);
    if (!prepareScaled()) return false;
    resizer_ = sws_getCachedContext(resizer_, area.width, area.height, format, imageWidth_, imageHeight_, format,
                                    SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    return resizer_ != nullptr;
}

void WindowPainter::band(const AVFrame& picture, int top, int rows) {
    const uint8_t* planes[4] = {};
    for (int i = 0; i < 3; ++i)
        planes[i] = picture.data[i] + ptrdiff_t(i == 0 ? top : top / 2) * picture.linesize[i];
    if (bandsDirect_) {
        uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(image_->data), nullptr, nullptr, nullptr};
        const int dstStride[4] = {image_->bytes_per_line, 0, 0, 0};
        sws_scale(scaler_, planes, picture.linesize, top, rows, dst, dstStride);
        return;
    }
    sws_scale(resizer_, planes, picture.linesize, top, rows, scaled_->data, scaled_->linesize);
}

bool WindowPainter::finishBands(const AVFrame* picture, const ColourAdjust& colour, const PLAY_RECT* outline) {
    if (bandsDirect_) return put(outline);
    const uint8_t* planes[4] = {scaled_->data[0], scaled_->data[1], scaled_->data[2], nullptr};
    const int strides[4] = {scaled_->linesize[0], scaled_->linesize[1], scaled_->linesize[2], 0};
    if (!convertScaled(picture, colour, planes, strides)) return false;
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
