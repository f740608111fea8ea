/*
 * Encodes still pictures of one or two colours with libx264 and wraps each packet in a 32-byte
 * KXFR header, giving one continuous byte stream. Encode passes its colour twice to EncodeHalves,
 * which does the work: it fills a frame, sends it to the encoder, drains the finished packets and
 * has AppendFrame add them to the stream. A last null frame flushes what the encoder still holds.
 * A failure on the way discards what was already encoded, so callers get a complete stream or an
 * empty one.
 */
#include "KxfrTestStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <chrono>
#include <cstring>

namespace {

constexpr uint32_t kCodecH264 = 1;
constexpr uint32_t kKeyFrame = 1;
constexpr uint32_t kOtherFrame = 2;
constexpr int kFrameMs = 40;

// Stores the low byte first whatever the host's byte order: 0x0120 becomes 20 01. The bytes must
// already exist, as nothing here grows the vector.
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t value)
{
    out[at] = uint8_t(value);
    out[at + 1] = uint8_t(value >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = uint8_t(value >> (8 * i));
}

void Put64(std::vector<uint8_t>& out, size_t at, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out[at + i] = uint8_t(value >> (8 * i));
}

void AppendFrame(std::vector<uint8_t>& out, const AVPacket& packet, uint64_t stampMs, int width, int height)
{
    const size_t at = out.size();
    // Grows the vector before any field is written. Positions are kept as offsets because the
    // resize may move the storage.
    out.resize(at + 32 + size_t(packet.size));
    std::memcpy(&out[at], "KXFR", 4);
    Put16(out, at + 4, 1);
    Put16(out, at + 6, 32);
    Put32(out, at + 8, kCodecH264);
    Put32(out, at + 12, (packet.flags & AV_PKT_FLAG_KEY) ? kKeyFrame : kOtherFrame);
    Put64(out, at + 16, stampMs);
    Put32(out, at + 24, uint32_t(packet.size));
    Put16(out, at + 28, uint16_t(width));
    Put16(out, at + 30, uint16_t(height));
    std::memcpy(&out[at + 32], packet.data, size_t(packet.size));
}

struct Yuv {
    uint8_t y, u, v;
};

// BT.601 limited range, as decoders expect by default.
Yuv ToYuv(Rgb colour)
{
    // Components run from 0 to 255 and results are truncated: pure red gives y 81, u 90, v 240.
    const double r = colour.red, g = colour.green, b = colour.blue;
    return {uint8_t(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0),
            uint8_t(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0),
            uint8_t(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0)};
}

void FillHalves(AVFrame* frame, Rgb leftColour, Rgb rightColour)
{
    const Yuv left = ToYuv(leftColour), right = ToYuv(rightColour);
    // The chroma planes have half the width and height, so each colour takes a quarter of the
    // width there: at 704, 352 luma and 176 chroma bytes. A width divisible by 4 fills the rows
    // completely.
    const size_t half = size_t(frame->width / 2);
    for (int row = 0; row < frame->height; ++row) {
        // Rows are linesize bytes apart, which can be more than the width because of alignment.
        uint8_t* line = frame->data[0] + row * frame->linesize[0];
        std::memset(line, left.y, half);
        std::memset(line + half, right.y, half);
    }
    for (int row = 0; row < frame->height / 2; ++row) {
        uint8_t* u = frame->data[1] + row * frame->linesize[1];
        uint8_t* v = frame->data[2] + row * frame->linesize[2];
        std::memset(u, left.u, half / 2);
        std::memset(u + half / 2, right.u, half / 2);
        std::memset(v, left.v, half / 2);
        std::memset(v + half / 2, right.v, half / 2);
    }
}

}  // namespace

std::vector<uint8_t> KxfrTestStream::Encode(Rgb colour, int width, int height, int frames, int keyInterval)
{
    return EncodeHalves(colour, colour, width, height, frames, keyInterval);
}

std::vector<uint8_t> KxfrTestStream::EncodeHalves(Rgb left, Rgb right, int width, int height, int frames,
                                                  int keyInterval)
{
    std::vector<uint8_t> stream;
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        return stream;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = AVRational{1, 25};
    context->framerate = AVRational{25, 1};
    context->gop_size = keyInterval;
    // Without B-frames, packets leave the encoder in display order, so the stamps in the stream
    // rise steadily.
    context->max_b_frames = 0;
    av_opt_set(context->priv_data, "preset", "ultrafast", 0);
    av_opt_set(context->priv_data, "tune", "zerolatency", 0);
    frame->format = context->pix_fmt;
    frame->width = width;
    frame->height = height;
    const uint64_t start = uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
    bool ok = avcodec_open2(context, codec, nullptr) == 0 && av_frame_get_buffer(frame, 0) == 0;
    // Runs once more than there are frames; the extra round sends the null frame.
    for (int i = 0; ok && i <= frames; ++i) {
        const bool flushing = i == frames;
        if (!flushing) {
            // The encoder may still hold a reference to the previous picture's buffer, so it must
            // not be overwritten in place.
            ok = av_frame_make_writable(frame) == 0;
            FillHalves(frame, left, right);
            frame->pts = i;
        }
        if (ok && avcodec_send_frame(context, flushing ? nullptr : frame) < 0)
            ok = false;
        while (ok && avcodec_receive_packet(context, packet) == 0) {
            // pts counts in units of 1/25 second, so frame 3 is stamped 120 ms after the start
            // time.
            AppendFrame(stream, *packet, start + uint64_t(packet->pts) * kFrameMs, width, height);
            av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    if (!ok)
        stream.clear();
    return stream;
}
