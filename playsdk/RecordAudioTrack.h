#pragma once
// The sound of an AVI recording: the G.711 blocks as they came (PCM mu-law or A-law), each placed at its
// own time from the recording's first picture, so sound and pictures stay in step. MP4 recordings take
// their sound as AAC instead (RecordAacTrack).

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
    virtual ~RecordAudioTrack();
    // Writes the block, `startMs` being the time of the recording's first picture.
    virtual bool write(const MediaFrame& frame, uint64_t startMs);
    // Writes what the track still holds; called before the file's trailer.
    virtual bool flush() { return true; }

protected:
    RecordAudioTrack(AVFormatContext* format, AVStream* stream, MediaCodec codec);
    // Writes G.711 samples at the track's end.
    bool writeSamples(const uint8_t* samples, size_t count);

    AVFormatContext* format_;
    AVStream* stream_;
    MediaCodec codec_;
    AVPacket* packet_ = nullptr;
    int64_t next_ = 0;   // where the next sample goes, in samples after the first picture
};

}  // namespace playsdk
