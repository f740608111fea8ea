/*
 * Writes G.711 bytes to the muxer undecoded, as one unbroken run of samples at 8000 a second.
 * write compares a block's time with next_, the end of what is written, and pads or trims;
 * writeSamples makes the packet and moves next_ on. One byte is one sample here, so byte counts
 * serve as durations too.
 */
#include "RecordAudioTrack.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace playsdk {

namespace {
constexpr int kRate = 8000;
constexpr AVRational kSampleTime{1, kRate};
}  // namespace

std::unique_ptr<RecordAudioTrack> RecordAudioTrack::add(AVFormatContext* format, MediaCodec codec) {
    if (codec != MediaCodec::Mulaw && codec != MediaCodec::Alaw) return nullptr;
    AVStream* stream = avformat_new_stream(format, nullptr);
    if (!stream) return nullptr;
    std::unique_ptr<RecordAudioTrack> track(new RecordAudioTrack(format, stream, codec));
    track->packet_ = av_packet_alloc();
    if (!track->packet_) return nullptr;
    AVCodecParameters* par = stream->codecpar;
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = codec == MediaCodec::Alaw ? AV_CODEC_ID_PCM_ALAW : AV_CODEC_ID_PCM_MULAW;
    par->sample_rate = kRate;
    av_channel_layout_default(&par->ch_layout, 1);
    par->bits_per_coded_sample = 8;
    par->block_align = 1;
    par->bit_rate = kRate * 8;
    stream->time_base = kSampleTime;
    return track;
}

RecordAudioTrack::RecordAudioTrack(AVFormatContext* format, AVStream* stream, MediaCodec codec)
    : format_(format), stream_(stream), codec_(codec) {}

RecordAudioTrack::~RecordAudioTrack() { av_packet_free(&packet_); }

bool RecordAudioTrack::write(const MediaFrame& frame, uint64_t startMs) {
    if (frame.codec != codec_ || frame.payload.empty()) return true;
    // An AVI's sound has no times of its own, only its samples one after another: a gap is filled with
    // silence and what overlaps (the part before the first picture, too) is left out, so the sound keeps
    // its place beside the pictures.
    const int64_t at = (int64_t(frame.timestampMs) - int64_t(startMs)) * kRate / 1000;
    // Zero bytes would not be silent in either law.
    const uint8_t silence = codec_ == MediaCodec::Alaw ? 0xD5 : 0xFF;
    // writeSamples moves next_ on, which ends the loop. Pieces hold at most one second: a gap of
    // 20000 samples goes out as 8000, 8000 and 4000.
    for (int64_t gap; (gap = std::min<int64_t>(at - next_, kRate)) > 0;)
        if (!writeSamples(std::vector<uint8_t>(size_t(gap), silence).data(), size_t(gap))) return false;
    // A first block of 960 samples starting 50 ms before the first picture has at = -400, so 400
    // are skipped and 560 written. A block wholly in the past is skipped whole and writes nothing.
    const size_t skip = size_t(std::clamp<int64_t>(next_ - at, 0, int64_t(frame.payload.size())));
    return writeSamples(frame.payload.data() + skip, frame.payload.size() - skip);
}

bool RecordAudioTrack::writeSamples(const uint8_t* samples, size_t count) {
    if (!count) return true;
    if (av_new_packet(packet_, int(count)) < 0) return false;
    std::copy(samples, samples + count, packet_->data);
    packet_->pts = packet_->dts = next_;
    packet_->duration = int64_t(count);
    next_ += int64_t(count);
    packet_->flags |= AV_PKT_FLAG_KEY;
    packet_->stream_index = stream_->index;
    // The muxer may have picked another time base when its header was written.
    av_packet_rescale_ts(packet_, kSampleTime, stream_->time_base);
    const bool ok = av_interleaved_write_frame(format_, packet_) >= 0;
    av_packet_unref(packet_);
    return ok;
}

}  // namespace playsdk
