#pragma once
// One libavcodec encoder session (libx264 or libx265) set up for streaming: a key frame every
// `keyInterval` pictures, no B-frames, Annex-B with parameter sets before every key frame.

#include <cstdint>
#include <string>
#include <vector>

#include "CClipEncoder.h"
#include "CYuvImage.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

class CAvVideoEncoder {
public:
    CAvVideoEncoder() = default;
    ~CAvVideoEncoder();
    CAvVideoEncoder(const CAvVideoEncoder&) = delete;
    CAvVideoEncoder& operator=(const CAvVideoEncoder&) = delete;

    bool Open(uint32_t codec, int width, int height, int fps, std::string* error);
    // Encodes one picture; finished access units are appended to `out`.
    bool Encode(CYuvImage* picture, int frameIndex, std::vector<EncodedFrame>* out, std::string* error);
    // Drains what the encoder still holds.
    bool Flush(std::vector<EncodedFrame>* out, std::string* error);

private:
    bool Drain(std::vector<EncodedFrame>* out, std::string* error);

    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    uint32_t m_codec = 0;
    int m_fps = 0;
};
