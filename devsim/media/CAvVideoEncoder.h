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

    struct Settings {
        uint32_t codec;     // 1 H.264, 2 H.265
        int width, height, fps;
        int keyInterval;    // pictures from one key frame to the next
        bool camera;        // H.264 High profile at `kbps`, as a camera codes it
        int kbps;           // 0: the encoder's own rate
    };
    bool Open(const Settings& settings, std::string* error);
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
    int m_keyInterval = 0;
};
