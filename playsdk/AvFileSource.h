#pragma once
// Record files read through libavformat: MP4, AVI and Annex-B elementary streams. Video leaves in
// Annex-B form (parameter sets in front of key frames), as the stream ports get it.

#include "FileSource.h"

struct AVBSFContext;
struct AVFormatContext;
struct AVPacket;

namespace playsdk {

class AvFileSource : public FileSource {
public:
    static std::unique_ptr<AvFileSource> open(const std::string& path);
    ~AvFileSource() override;

    bool next(MediaFrame* frame) override;
    bool seekToKeyBefore(uint64_t offsetMs) override;
    uint64_t startMs() const override { return startMs_; }
    uint64_t durationMs() const override { return durationMs_; }
    bool isH265() const override { return videoCodec_ == MediaCodec::H265; }

private:
    AvFileSource() = default;
    bool prepare(const std::string& path);
    bool openInput();
    bool rewind();
    bool prepareFilter();
    void readWallTime();
    void measureDuration();
    // True when a picture can be read; the file is then read again from its start.
    bool hasPicture();
    uint64_t offsetOf(int64_t pts, int streamIndex) const;
    bool takeFiltered(MediaFrame* frame);
    // A key frame that brings its own parameter sets, taken as it is: the filter would put the file's
    // first sets in front of its slices, and a stream that changed on the way would decode wrongly.
    bool takeWithOwnSets(MediaFrame* frame);
    void fillVideo(MediaFrame* frame, std::vector<uint8_t>&& payload);

    std::string path_;
    AVFormatContext* format_ = nullptr;
    AVBSFContext* filter_ = nullptr;
    AVPacket* packet_ = nullptr;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    MediaCodec videoCodec_ = MediaCodec::None;
    MediaCodec audioCodec_ = MediaCodec::None;
    uint16_t width_ = 0, height_ = 0;
    uint64_t startMs_ = 0;
    uint64_t durationMs_ = 0;
    uint64_t frameMs_ = 40;
    uint64_t syntheticMs_ = 0;  // the time the next picture would have at the frame rate
    bool timeless_ = false;     // the file gives its pictures no times
    int lengthSize_ = 0;        // bytes of each unit's length, when the file keeps units so (MP4)
};

}  // namespace playsdk
