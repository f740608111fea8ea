#pragma once
// AVI and MP4 recordings through libavformat (video only). MP4 is written in fragments, one per key
// frame, each flushed to disk, so a file cut short by a crash still plays up to its last fragment.

#include <cstdint>
#include <string>

#include "Recorder.h"

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace playsdk {

class MuxRecorder : public Recorder {
public:
    enum class Container { Avi, Mp4 };
    MuxRecorder(const std::string& path, Container container);
    ~MuxRecorder() override;
    bool write(const MediaFrame& frame) override;
    bool finish() override;

private:
    bool begin(const MediaFrame& second);
    bool writeVideo(const MediaFrame& frame);
    int64_t timestampOf(const MediaFrame& frame) const;

    std::string path_;
    Container container_;
    AVFormatContext* format_ = nullptr;
    AVStream* stream_ = nullptr;
    AVPacket* packet_ = nullptr;
    MediaFrame first_;       // held until the next picture tells the frame interval
    bool haveFirst_ = false;
    bool started_ = false;
    bool failed_ = false;
    bool finished_ = false;
    uint64_t firstMs_ = 0;
    int64_t intervalMs_ = 40;
    int64_t lastPts_ = -1;
};

}  // namespace playsdk
