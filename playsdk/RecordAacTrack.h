#pragma once
// The sound of an MP4 recording: the G.711 blocks decoded and encoded as AAC (FFmpeg's own encoder), each
// at its own time from the recording's first picture. The encoder puts a lead-in of silence in front of
// what it is given; readers of fragmented MP4 do not all skip it, so the lead-in takes the place of the
// file's first sound samples instead of pushing the sound late.

#include <cstdint>
#include <memory>
#include <vector>

#include "AudioDecoder.h"
#include "RecordAudioTrack.h"

struct AVCodecContext;
struct AVFrame;

namespace playsdk {

class RecordAacTrack : public RecordAudioTrack {
public:
    // Adds an AAC track for G.711 `codec` to `format` before its header is written; null when it cannot.
    static std::unique_ptr<RecordAudioTrack> add(AVFormatContext* format, MediaCodec codec);
    ~RecordAacTrack() override;
    bool write(const MediaFrame& frame, uint64_t startMs) override;
    bool flush() override;

private:
    RecordAacTrack(AVFormatContext* format, AVStream* stream, MediaCodec codec);
    bool open();
    // Takes samples whose first lies `at` samples after the first picture, encoding each full block.
    bool take(const std::vector<int16_t>& samples, int64_t at);
    // Encodes `count` pending samples as one block.
    bool encodePending(int count);
    // Sends `block` (null: the end) and writes the packets the encoder gives back.
    bool encode(AVFrame* block);

    AVCodecContext* encoder_ = nullptr;
    AVFrame* block_ = nullptr;
    AudioDecoder decoder_;
    std::vector<float> pending_;
    int64_t lead_ = 0;       // the encoder's lead-in, in samples
    int64_t nextAt_ = 0;     // where the next sound sample belongs, in samples after the first picture
    int64_t encoded_ = 0;    // samples given to the encoder
    bool failed_ = false;
};

}  // namespace playsdk
