#pragma once
// AVI and MP4 recordings through libavformat. They keep the stream's G.711 sound when the stream carries
// sound before the first picture: an AVI as it came (RecordAudioTrack), an MP4 as AAC (RecordAacTrack).
// MP4 is written in fragments, one per key
// frame, each flushed to disk, so a file cut short by a crash still plays up to its last fragment; its
// length goes into the header when the recording stops.
// Each picture keeps its own time: AVI numbers pictures at the stream's declared rate, MP4 counts in ms.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RecordAudioTrack.h"
#include "Recorder.h"

extern "C" {
#include <libavutil/rational.h>
}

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
    // A key frame of another codec or picture size than the file's begins a file of its own.
    bool fits(const MediaFrame& frame) const override;
    void expectSound(MediaCodec codec) override;
    // False also when pictures were lost (another codec mid-recording) or none was recorded.
    bool finish() override;

private:
    // Opens the file for pictures like `first` at `rate` pictures a second and writes `first`.
    bool begin(const MediaFrame& first, AVRational rate);
    bool writeHeader(const MediaFrame& first);
    bool writeVideo(const MediaFrame& frame);
    int64_t timestampOf(const MediaFrame& frame) const;
    // The time base packets are given in: one picture for AVI, a millisecond for MP4.
    AVRational askedTimeBase() const;
    void close();
    // A stream's sound, once the file has begun; held while the first picture waits for the rate.
    void writeAudio(const MediaFrame& frame);
    // Writes the held sound that starts before `endMs`.
    void writeAudioBefore(uint64_t endMs);

    std::string path_;
    Container container_;
    AVFormatContext* format_ = nullptr;
    AVStream* stream_ = nullptr;
    AVPacket* packet_ = nullptr;
    MediaFrame first_;       // held until a second picture tells the rate, when the stream declares none
    bool haveFirst_ = false;
    bool started_ = false;
    bool failed_ = false;
    bool lost_ = false;
    bool finished_ = false;
    MediaCodec codec_ = MediaCodec::None;
    MediaCodec audioCodec_ = MediaCodec::None;   // of the sound seen before the file began
    std::unique_ptr<RecordAudioTrack> audio_;
    std::vector<MediaFrame> earlyAudio_;
    // Sound later than the last picture waits for a picture to reach its time, so that a recording's
    // sound never runs on past its pictures.
    std::vector<MediaFrame> laterAudio_;
    uint64_t lastPictureMs_ = 0;
    uint16_t width_ = 0;
    uint16_t height_ = 0;
    AVRational rate_{25, 1};
    uint64_t firstMs_ = 0;
    int64_t lastPts_ = -1;
};

}  // namespace playsdk
