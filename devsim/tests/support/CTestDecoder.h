#pragma once
// Decodes video payloads with libavcodec for the tests and reads back pixel colours.

#include <cstddef>
#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

class CTestDecoder {
public:
    explicit CTestDecoder(uint32_t codec);  // 1 H.264, 2 H.265
    ~CTestDecoder();
    // Feeds one access unit; true when a picture came out.
    bool Decode(const uint8_t* data, size_t size);
    int Width() const;
    int Height() const;
    // The decoded picture's colour at (x, y) as 0xRRGGBB (BT.601, limited range).
    uint32_t RgbAt(int x, int y) const;

private:
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    bool havePicture_ = false;
};

// Distance between two colours, the largest difference of the three channels.
int ColourDistance(uint32_t a, uint32_t b);
