#pragma once
// H.264 / H.265 decoding with libavcodec, one decoder thread (no frame threading: it would hold
// pictures back and multiply memory per port).

#include <cstdint>
#include <functional>

#include "DecoderContext.h"
#include "MediaFrame.h"

namespace playsdk {

class VideoDecoder {
public:
    using PictureSink = std::function<void(AVFrame*)>;

    // Decodes one access unit; every picture it yields goes to the sink (the frame is only valid there).
    // A codec change re-opens the decoder. False when the data could not be decoded.
    bool decode(const MediaFrame& frame, const PictureSink& sink);
    void flush();
    // Takes out the pictures still held back (end of a file), then makes the decoder ready for more.
    void drain(const PictureSink& sink);
    MediaCodec codec() const { return codec_; }

private:
    bool open(MediaCodec codec);

    MediaCodec codec_ = MediaCodec::None;
    DecoderContext decoder_;
};

}  // namespace playsdk
