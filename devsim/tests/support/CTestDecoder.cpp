/*
 * Wraps one libavcodec decoder: the constructor opens it, Decode feeds it data and keeps the
 * newest picture in frame_, and the size and colour getters read that picture. If the decoder
 * can't be found or opened, context_ stays null and Decode returns false. Until a first picture
 * has come out the getters return 0.
 */
#include "CTestDecoder.h"

#include <algorithm>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

CTestDecoder::CTestDecoder(uint32_t codec) {
    const AVCodec* decoder = avcodec_find_decoder(codec == 2 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    if (!decoder) return;
    context_ = avcodec_alloc_context3(decoder);
    if (avcodec_open2(context_, decoder, nullptr) < 0) {
        avcodec_free_context(&context_);
        return;
    }
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
}

CTestDecoder::~CTestDecoder() {
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&context_);
}

bool CTestDecoder::Decode(const uint8_t* data, size_t size) {
    if (!context_) return false;
    // libavcodec may read a little past the end of its input, so the data is copied in front of
    // zeroed padding.
    std::vector<uint8_t> padded(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::copy(data, data + size, padded.begin());
    packet_->data = padded.data();
    packet_->size = static_cast<int>(size);
    if (avcodec_send_packet(context_, packet_) < 0) return false;
    bool got = false;
    AVFrame* next = av_frame_alloc();
    // One packet may release several pictures or none, as a decoder can hold pictures back; the
    // last one is kept.
    while (avcodec_receive_frame(context_, next) == 0) {
        av_frame_unref(frame_);
        av_frame_move_ref(frame_, next);
        got = havePicture_ = true;
    }
    av_frame_free(&next);
    return got;
}

int CTestDecoder::Width() const { return havePicture_ ? frame_->width : 0; }
int CTestDecoder::Height() const { return havePicture_ ? frame_->height : 0; }

uint32_t CTestDecoder::RgbAt(int x, int y) const {
    if (!havePicture_) return 0;
    const int luma = frame_->data[0][y * frame_->linesize[0] + x];
    // Reads 4:2:0 planes, where one chroma sample covers 2 by 2 pixels: pixel (5, 3) uses chroma
    // (2, 1). The caller must keep x and y inside the picture.
    const int cb = frame_->data[1][(y / 2) * frame_->linesize[1] + x / 2];
    const int cr = frame_->data[2][(y / 2) * frame_->linesize[2] + x / 2];
    const double c = 1.164 * (luma - 16), d = cb - 128, e = cr - 128;
    auto clamp = [](double v) { return static_cast<uint32_t>(std::max(0.0, std::min(255.0, v + 0.5))); };
    uint32_t r = clamp(c + 1.596 * e), g = clamp(c - 0.392 * d - 0.813 * e), b = clamp(c + 2.017 * d);
    return (r << 16) | (g << 8) | b;
}

int ColourDistance(uint32_t a, uint32_t b) {
    int distance = 0;
    // 0xFF0000 against 0xF00010 differs by 16, 0 and 15, so the distance is 16.
    for (int shift = 0; shift <= 16; shift += 8)
        distance = std::max(distance, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return distance;
}
