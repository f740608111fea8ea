#pragma once
// One libavcodec decoder with the packet and the frame it works through: opened for a codec, fed one
// payload at a time, closed again. The audio and video decoders build on it.

#include <cstdint>
#include <functional>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace playsdk {

class DecoderContext {
public:
    using FrameSink = std::function<void(AVFrame*)>;

    DecoderContext() = default;
    ~DecoderContext() { close(); }
    DecoderContext(const DecoderContext&) = delete;
    DecoderContext& operator=(const DecoderContext&) = delete;

    // Opens a decoder for the libavcodec codec id; `configure` sets the context up before it opens.
    bool open(int codecId, const std::function<void(AVCodecContext*)>& configure);
    void close();
    bool isOpen() const { return context_ != nullptr; }
    AVCodecContext* context() const { return context_; }

    // Sends one payload; libavcodec's result (negative on failure). `pts` < 0: none.
    int send(const std::vector<uint8_t>& payload, int64_t pts, bool key);
    // Gives every frame the decoder has ready to `sink` (valid only there).
    void receiveAll(const FrameSink& sink);

private:
    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
};

}  // namespace playsdk
