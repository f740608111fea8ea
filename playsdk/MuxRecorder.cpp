#include "MuxRecorder.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "AnnexB.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace playsdk {

MuxRecorder::MuxRecorder(const std::string& path, Container container) : path_(path), container_(container) {}

MuxRecorder::~MuxRecorder() { finish(); }

int64_t MuxRecorder::timestampOf(const MediaFrame& frame) const {
    const int64_t ms = int64_t(frame.timestampMs - firstMs_);
    if (container_ == Container::Avi) return (ms + intervalMs_ / 2) / intervalMs_;  // frame numbers
    return ms;
}

bool MuxRecorder::begin(const MediaFrame& second) {
    if (second.timestampMs > first_.timestampMs) intervalMs_ = std::clamp<int64_t>(int64_t(second.timestampMs - first_.timestampMs), 1, 1000);
    firstMs_ = first_.timestampMs;
    const char* formatName = container_ == Container::Avi ? "avi" : "mp4";
    if (avformat_alloc_output_context2(&format_, nullptr, formatName, path_.c_str()) < 0 || !format_) return false;
    stream_ = avformat_new_stream(format_, nullptr);
    packet_ = av_packet_alloc();
    if (!stream_ || !packet_) return false;
    AVCodecParameters* par = stream_->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = first_.codec == MediaCodec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    par->width = first_.width;
    par->height = first_.height;
    const std::vector<uint8_t> sets = AnnexB::parameterSets(first_.payload, first_.codec == MediaCodec::H265);
    if (!sets.empty()) {
        par->extradata = static_cast<uint8_t*>(av_mallocz(sets.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!par->extradata) return false;
        std::memcpy(par->extradata, sets.data(), sets.size());
        par->extradata_size = int(sets.size());
    }
    const int fps = int(std::max<int64_t>(1, (1000 + intervalMs_ / 2) / intervalMs_));
    stream_->time_base = container_ == Container::Avi ? AVRational{int(intervalMs_), 1000} : AVRational{1, 1000};
    stream_->avg_frame_rate = AVRational{fps, 1};
    if (first_.timestampMs) {
        // The wall time of the first picture, so a file port can tell the time of every picture.
        const time_t seconds = time_t(first_.timestampMs / 1000);
        struct tm utc;
        gmtime_r(&seconds, &utc);
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                      utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(first_.timestampMs % 1000));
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
    started_ = true;
    return writeVideo(first_);
}

bool MuxRecorder::writeVideo(const MediaFrame& frame) {
    int64_t pts = timestampOf(frame);
    if (pts <= lastPts_) pts = lastPts_ + 1;
    lastPts_ = pts;
    if (av_new_packet(packet_, int(frame.payload.size())) < 0) return false;
    std::memcpy(packet_->data, frame.payload.data(), frame.payload.size());
    packet_->stream_index = stream_->index;
    packet_->pts = packet_->dts = pts;
    packet_->duration = container_ == Container::Avi ? 1 : intervalMs_;
    if (frame.key) packet_->flags |= AV_PKT_FLAG_KEY;
    // The muxer's own time base may differ from the one asked for.
    const AVRational asked = container_ == Container::Avi ? AVRational{int(intervalMs_), 1000} : AVRational{1, 1000};
    av_packet_rescale_ts(packet_, asked, stream_->time_base);
    const bool ok = av_write_frame(format_, packet_) >= 0;
    av_packet_unref(packet_);
    // A key frame closes the previous fragment: put it on disk now.
    if (frame.key) avio_flush(format_->pb);
    return ok;
}

bool MuxRecorder::write(const MediaFrame& frame) {
    if (failed_ || finished_) return false;
    if (!frame.isVideo()) return true;
    if (!haveFirst_) {
        if (!frame.key) return true;
        first_ = frame;
        haveFirst_ = true;
        return true;
    }
    if (frame.codec != first_.codec) return true;  // one video stream per file
    if (!started_) {
        if (!begin(frame)) {
            failed_ = true;
            return false;
        }
    }
    if (!writeVideo(frame)) failed_ = true;
    return !failed_;
}

bool MuxRecorder::finish() {
    if (finished_) return !failed_;
    finished_ = true;
    if (haveFirst_ && !started_ && !failed_) {
        // A single picture: the interval stays at its default.
        MediaFrame none = first_;
        if (!begin(none)) failed_ = true;
    }
    if (started_ && av_write_trailer(format_) < 0) failed_ = true;
    if (format_) {
        if (format_->pb) avio_closep(&format_->pb);
        avformat_free_context(format_);
        format_ = nullptr;
    }
    av_packet_free(&packet_);
    return !failed_;
}

}  // namespace playsdk
