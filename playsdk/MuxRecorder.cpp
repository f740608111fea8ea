#include "MuxRecorder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "AnnexB.h"
#include "Mp4Duration.h"
#include "RecordAacTrack.h"
#include "StreamRate.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace playsdk {

namespace {
// How far before the first picture sound is kept for the file.
constexpr uint64_t kEarlySoundMs = 1000;
}  // namespace

MuxRecorder::MuxRecorder(const std::string& path, Container container) : path_(path), container_(container) {}

MuxRecorder::~MuxRecorder() { finish(); }

AVRational MuxRecorder::askedTimeBase() const {
    return container_ == Container::Avi ? AVRational{rate_.den, rate_.num} : AVRational{1, 1000};
}

int64_t MuxRecorder::timestampOf(const MediaFrame& frame) const {
    const int64_t ms = frame.timestampMs > firstMs_ ? int64_t(frame.timestampMs - firstMs_) : 0;
    return av_rescale_q_rnd(ms, AVRational{1, 1000}, askedTimeBase(), AV_ROUND_NEAR_INF);
}

bool MuxRecorder::begin(const MediaFrame& first, AVRational rate) {
    rate_ = rate;
    codec_ = first.codec;
    width_ = first.width;
    height_ = first.height;
    firstMs_ = first.timestampMs;
    if (!writeHeader(first)) return false;
    started_ = true;
    if (!writeVideo(first)) return false;
    for (const MediaFrame& early : earlyAudio_) writeAudio(early);
    earlyAudio_.clear();
    return true;
}

bool MuxRecorder::writeHeader(const MediaFrame& first) {
    const char* formatName = container_ == Container::Avi ? "avi" : "mp4";
    if (avformat_alloc_output_context2(&format_, nullptr, formatName, path_.c_str()) < 0 || !format_) return false;
    stream_ = avformat_new_stream(format_, nullptr);
    packet_ = av_packet_alloc();
    if (!stream_ || !packet_) return false;
    const bool h265 = first.codec == MediaCodec::H265;
    AVCodecParameters* par = stream_->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = h265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    // The AVI muxer knows no FourCC of its own for H.265; readers know this one.
    if (h265 && container_ == Container::Avi) par->codec_tag = MKTAG('H', 'E', 'V', 'C');
    par->width = first.width;
    par->height = first.height;
    const std::vector<uint8_t> sets = AnnexB::parameterSets(first.payload, h265);
    if (!sets.empty()) {
        par->extradata = static_cast<uint8_t*>(av_mallocz(sets.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!par->extradata) return false;
        std::memcpy(par->extradata, sets.data(), sets.size());
        par->extradata_size = int(sets.size());
    }
    stream_->time_base = askedTimeBase();
    stream_->avg_frame_rate = rate_;
    // Without its track the pictures are still recorded.
    if (audioCodec_ != MediaCodec::None)
        audio_ = container_ == Container::Avi ? RecordAudioTrack::add(format_, audioCodec_)
                                              : RecordAacTrack::add(format_, audioCodec_);
    if (first.timestampMs) {
        // The wall time of the first picture, so a file port can tell the time of every picture.
        const time_t seconds = time_t(first.timestampMs / 1000);
        struct tm utc;
        gmtime_r(&seconds, &utc);
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                      utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(first.timestampMs % 1000));
        av_dict_set(&format_->metadata, "creation_time", text, 0);
        // The AVI muxer drops creation_time; it keeps "date" as its INFO creation-date tag.
        if (container_ == Container::Avi) av_dict_set(&format_->metadata, "date", text, 0);
    }
    if (avio_open(&format_->pb, path_.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    AVDictionary* options = nullptr;
    if (container_ == Container::Mp4) av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    const int written = avformat_write_header(format_, &options);
    av_dict_free(&options);
    if (written < 0) {
        avio_closep(&format_->pb);
        return false;
    }
    avio_flush(format_->pb);
    return true;
}

bool MuxRecorder::writeVideo(const MediaFrame& frame) {
    int64_t pts = timestampOf(frame);
    if (pts <= lastPts_) pts = lastPts_ + 1;
    lastPts_ = pts;
    if (av_new_packet(packet_, int(frame.payload.size())) < 0) return false;
    std::memcpy(packet_->data, frame.payload.data(), frame.payload.size());
    packet_->stream_index = stream_->index;
    packet_->pts = packet_->dts = pts;
    packet_->duration = av_rescale_q(1, AVRational{rate_.den, rate_.num}, askedTimeBase());
    if (frame.key) packet_->flags |= AV_PKT_FLAG_KEY;
    // The muxer's own time base may differ from the one asked for.
    av_packet_rescale_ts(packet_, askedTimeBase(), stream_->time_base);
    const bool ok = (audio_ ? av_interleaved_write_frame(format_, packet_) : av_write_frame(format_, packet_)) >= 0;
    av_packet_unref(packet_);
    // A key frame closes the previous fragment: put it on disk now.
    if (frame.key) avio_flush(format_->pb);
    lastPictureMs_ = std::max(lastPictureMs_, frame.timestampMs);
    writeAudioBefore(lastPictureMs_ + 1);
    return ok;
}

bool MuxRecorder::fits(const MediaFrame& frame) const {
    if (!frame.isVideo() || !frame.key) return true;
    const MediaFrame* first = started_ ? nullptr : haveFirst_ ? &first_ : nullptr;
    if (!started_ && !first) return true;
    const MediaCodec codec = first ? first->codec : codec_;
    const uint16_t width = first ? first->width : width_;
    const uint16_t height = first ? first->height : height_;
    return frame.codec == codec && frame.width == width && frame.height == height;
}

bool MuxRecorder::write(const MediaFrame& frame) {
    if (failed_ || finished_) return false;
    if (frame.isAudio()) {
        writeAudio(frame);
        return true;
    }
    if (!frame.isVideo()) return true;
    if (!started_ && !haveFirst_) {
        if (!frame.key) return true;  // a recording starts at a key frame
        const AVRational declared = StreamRate::declared(frame);
        if (declared.num > 0) {
            failed_ = !begin(frame, declared);
            return !failed_;
        }
        first_ = frame;
        haveFirst_ = true;
        return true;
    }
    const MediaCodec codec = started_ ? codec_ : first_.codec;
    if (frame.codec != codec) {
        lost_ = true;  // one video stream per file
        return false;
    }
    if (!started_) {
        // No declared rate: the gap to the second picture tells it.
        const int64_t gapMs = std::clamp<int64_t>(int64_t(frame.timestampMs) - int64_t(first_.timestampMs), 1, 1000);
        haveFirst_ = false;
        if (!begin(first_, av_d2q(1000.0 / double(gapMs), 1000))) {
            failed_ = true;
            return false;
        }
    }
    if (!writeVideo(frame)) failed_ = true;
    return !failed_;
}

void MuxRecorder::expectSound(MediaCodec codec) {
    if (!started_) audioCodec_ = codec;
}

void MuxRecorder::writeAudio(const MediaFrame& frame) {
    if (started_) {
        if (!audio_) return;
        laterAudio_.push_back(frame);
        writeAudioBefore(lastPictureMs_ + 1);
        return;
    }
    audioCodec_ = frame.codec;
    // The blocks just before the first picture may reach into its time; older ones are of no use.
    earlyAudio_.push_back(frame);
    const uint64_t newest = frame.timestampMs;
    earlyAudio_.erase(earlyAudio_.begin(),
                      std::find_if(earlyAudio_.begin(), earlyAudio_.end(), [&](const MediaFrame& block) {
                          return haveFirst_ || block.timestampMs + kEarlySoundMs >= newest;
                      }));
}

void MuxRecorder::writeAudioBefore(uint64_t endMs) {
    if (!audio_) return;
    const auto later = std::find_if(laterAudio_.begin(), laterAudio_.end(),
                                    [&](const MediaFrame& block) { return block.timestampMs >= endMs; });
    for (auto block = laterAudio_.begin(); block != later; ++block) audio_->write(*block, firstMs_);
    laterAudio_.erase(laterAudio_.begin(), later);
}

void MuxRecorder::close() {
    audio_.reset();
    if (format_) {
        if (format_->pb) avio_closep(&format_->pb);
        avformat_free_context(format_);
        format_ = nullptr;
    }
    av_packet_free(&packet_);
}

bool MuxRecorder::finish() {
    if (finished_) return started_ && !failed_ && !lost_;
    finished_ = true;
    if (haveFirst_ && !started_ && !failed_ && !begin(first_, rate_)) failed_ = true;
    // Sound held past the last picture's end is dropped. The sound's last samples wait in its encoder;
    // a sound that fails leaves the pictures recorded.
    if (started_ && audio_) {
        writeAudioBefore(lastPictureMs_ + uint64_t(av_rescale(1000, rate_.den, rate_.num)));
        audio_->flush();
    }
    if (started_ && av_write_trailer(format_) < 0) failed_ = true;
    close();
    if (!started_) {
        std::remove(path_.c_str());  // no picture came: no empty file is left behind
        return false;
    }
    if (!failed_ && container_ == Container::Mp4) {
        const uint64_t lengthMs = uint64_t(lastPts_) + uint64_t(av_rescale(1000, rate_.den, rate_.num));
        if (!Mp4Duration::write(path_, lengthMs)) failed_ = true;
    }
    return !failed_ && !lost_;
}

}  // namespace playsdk
