/*
 * Converts a decoded picture with libswscale to the layout its file format needs, builds the
 * complete file in memory, then puts it on disk. JPEG goes through libavcodec's MJPEG encoder, BMP
 * gets a header and padded rows built by hand. Both return false for a null or empty picture, and
 * both end in writeWhole, which replaces the target only once the data is complete.
 */
#include "PictureWriter.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace playsdk {

namespace {

struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// The picture converted to `format`, same size.
FramePtr Convert(const AVFrame* picture, AVPixelFormat format) {
    FramePtr out(av_frame_alloc());
    if (!out) return nullptr;
    out->format = format;
    out->width = picture->width;
    out->height = picture->height;
    // The buffer's size follows from format, width and height, so those are set first. Rows may
    // come out longer than their pixels.
    if (av_frame_get_buffer(out.get(), 0) < 0) return nullptr;
    SwsContext* sws = sws_getContext(picture->width, picture->height, AVPixelFormat(picture->format), picture->width,
                                     picture->height, format, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!sws) return nullptr;
    sws_scale(sws, picture->data, picture->linesize, 0, picture->height, out->data, out->linesize);
    sws_freeContext(sws);
    return out;
}

// Low byte first, whatever the machine's own order: 24 is stored as 18 00 in hex.
void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace

bool PictureWriter::writeWhole(const std::string& path, const void* data, size_t size) {
    // Written under a neighbouring name first, so a failure part way leaves an earlier file at
    // `path` as it was.
    const std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    // Closed even after a short write; the result counts because buffered bytes may only now fail
    // to reach the disk.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool PictureWriter::writeJpeg(const AVFrame* picture, const std::string& path) {
    if (!picture || picture->width <= 0 || picture->height <= 0) return false;
    FramePtr yuv = Convert(picture, AV_PIX_FMT_YUVJ420P);
    if (!yuv) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec) return false;
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    if (!encoder) return false;
    encoder->width = picture->width;
    encoder->height = picture->height;
    encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
    encoder->time_base = AVRational{1, 25};
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = FF_QP2LAMBDA * 3;
    encoder->thread_count = 1;
    bool ok = false;
    AVPacket* packet = av_packet_alloc();
    if (packet && avcodec_open2(encoder, codec, nullptr) >= 0) {
        // With the QSCALE flag the encoder takes its quantiser from the frame, so the quality is
        // set here as well as on the context.
        yuv->quality = encoder->global_quality;
        yuv->pts = 0;
        // The null frame tells the encoder that no more will come, so it hands out the single
        // packet without waiting.
        if (avcodec_send_frame(encoder, yuv.get()) >= 0 && avcodec_send_frame(encoder, nullptr) >= 0 &&
            avcodec_receive_packet(encoder, packet) >= 0)
            ok = writeWhole(path, packet->data, size_t(packet->size));
    }
    av_packet_free(&packet);
    avcodec_free_context(&encoder);
    return ok;
}

bool PictureWriter::writeBmp(const AVFrame* picture, const std::string& path) {
    if (!picture || picture->width <= 0 || picture->height <= 0) return false;
    FramePtr bgr = Convert(picture, AV_PIX_FMT_BGR24);
    if (!bgr) return false;
    const uint32_t width = uint32_t(picture->width), height = uint32_t(picture->height);
    // Rows are padded to a multiple of four bytes: 5 pixels are 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    const uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const uint32_t headerBytes = 54;
    // The zero fill also supplies the row padding and the header fields not set below, such as
    // compression (none).
    std::vector<uint8_t> file(headerBytes + size_t(rowBytes) * height, 0);
    file[0] = 'B';
    file[1] = 'M';
    PutU32(file, 2, uint32_t(file.size()));
    PutU32(file, 10, headerBytes);
    PutU32(file, 14, 40);  // BITMAPINFOHEADER
    PutU32(file, 18, width);
    PutU32(file, 22, height);  // positive: rows bottom-up
    PutU16(file, 26, 1);
    PutU16(file, 28, 24);
    PutU32(file, 34, rowBytes * height);
    PutU32(file, 38, 2835);  // 72 dpi
    PutU32(file, 42, 2835);
    // Copied row by row because the strides differ and the order is reversed: with height 2,
    // source row 0 lands one row after the header.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(&file[headerBytes + size_t(height - 1 - y) * rowBytes], bgr->data[0] + size_t(y) * size_t(bgr->linesize[0]),
                    size_t(width) * 3);
    return writeWhole(path, file.data(), file.size());
}

}  // namespace playsdk
