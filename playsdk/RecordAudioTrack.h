#pragma once
// The sound of an AVI recording: the G.711 blocks as they came (PCM mu-law or A-law), each placed at its
// own time from the recording's first picture, so sound and pictures stay in step.

#include <memory>

#include "MediaFrame.h"

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace playsdk {

class RecordAudioTrack {
public:
    // Adds a track for G.711 `codec` to `format` before its header is written; null when it cannot.
    static std::unique_ptr<RecordAudioTrack> add(AVFormatContext* format, MediaCodec codec);
    ~RecordAudioTrack();
    // Writes the block, `startMs` being the time of the recording's first picture.
    bool write(const MediaFrame& frame, uint64_t startMs);

private:
    RecordAudioTrack(AVFormatContext* format, AVStream* stream, MediaCodec codec);

    AVFormatContext* format_;
    AVStream* stream_;
    MediaCodec codec_;
    AVPacket* packet_ = nullptr;
};

}  // namespace playsdk
