/*
 * Turns G.711 blocks into AAC packets whose times are counted in samples from the first picture.
 * write decodes a block and works out its place, take fills gaps, drops overlaps and gathers
 * samples in pending_, encodePending hands a block to the encoder, and encode passes finished
 * packets to the muxer. flush belongs after the last write. A failure in take sets failed_, after
 * which write and flush return false.
 */
#include "RecordAacTrack.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace playsdk {

namespace {
constexpr int kRate = AudioDecoder::kSampleRate;
constexpr AVRational kSampleTime{1, kRate};
constexpr int64_t kBitRate = 32000;
}  // namespace

std::unique_ptr<RecordAudioTrack> RecordAacTrack::add(AVFormatContext* format, MediaCodec codec) {
    if (codec != MediaCodec::Mulaw && codec != MediaCodec::Alaw) return nullptr;
    AVStream* stream = avformat_new_stream(format, nullptr);
    if (!stream) return nullptr;
    std::unique_ptr<RecordAacTrack> track(new RecordAacTrack(format, stream, codec));
    if (!track->open()) return nullptr;
    return track;
}

RecordAacTrack::RecordAacTrack(AVFormatContext* format, AVStream* stream, MediaCodec codec)
    : RecordAudioTrack(format, stream, codec) {}

RecordAacTrack::~RecordAacTrack() {
    av_frame_free(&block_);
    avcodec_free_context(&encoder_);
}

bool RecordAacTrack::open() {
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    packet_ = av_packet_alloc();
    block_ = av_frame_alloc();
    if (!aac || !packet_ || !block_ || !(encoder_ = avcodec_alloc_context3(aac))) return false;
    encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder_->sample_rate = kRate;
    av_channel_layout_default(&encoder_->ch_layout, 1);
    encoder_->bit_rate = kBitRate;
    encoder_->time_base = kSampleTime;
    // Must be set before avcodec_open2: such containers want the codec's setup data in their
    // header, and the encoder makes it while opening.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder_, aac, nullptr) < 0 || encoder_->frame_size <= 0) return false;
    if (avcodec_parameters_from_context(stream_->codecpar, encoder_) < 0) return false;
    stream_->time_base = kSampleTime;
    lead_ = std::max(0, encoder_->initial_padding);
    return true;
}

bool RecordAacTrack::write(const MediaFrame& frame, uint64_t startMs) {
    if (failed_ || frame.codec != codec_ || frame.payload.empty()) return !failed_;
    std::vector<int16_t> samples;
    // A block that cannot be decoded is passed over; nextAt_ stays, so the next good block's gap
    // filling covers its time with silence.
    if (!decoder_.decode(frame, &samples)) return true;
    // The signed difference gives a block before the first picture a negative place; at a rate of
    // 8000, 250 ms becomes 2000.
    failed_ = !take(samples, (int64_t(frame.timestampMs) - int64_t(startMs)) * kRate / 1000);
    return !failed_;
}

bool RecordAacTrack::take(const std::vector<int16_t>& samples, int64_t at) {
    auto put = [this](float sample) {
        // Places under lead_ are counted but not encoded. With a lead-in of 1024, the first sample
        // given to the encoder is the one at place 1024.
        if (nextAt_++ < lead_) return true;
        pending_.push_back(sample);
        return int(pending_.size()) < encoder_->frame_size || encodePending(encoder_->frame_size);
    };
    // A gap in the sound stays a gap of silence, so what follows keeps its time.
    while (nextAt_ < at)
        if (!put(0.0f)) return false;
    // Samples before the first picture, over the lead-in or over samples already taken are left out.
    for (size_t i = size_t(std::max<int64_t>(0, nextAt_ - at)); i < samples.size(); ++i)
        if (!put(float(samples[i]) / 32768.0f)) return false;
    return true;
}

bool RecordAacTrack::encodePending(int count) {
    // Each block gets a fresh buffer, as the encoder may still hold a reference to the last one.
    // Format, layout and count must be set before av_frame_get_buffer, which sizes the buffer from
    // them.
    av_frame_unref(block_);
    block_->format = encoder_->sample_fmt;
    block_->sample_rate = kRate;
    block_->nb_samples = count;
    if (av_channel_layout_copy(&block_->ch_layout, &encoder_->ch_layout) < 0) return false;
    if (av_frame_get_buffer(block_, 0) < 0) return false;
    std::copy(pending_.begin(), pending_.begin() + count, reinterpret_cast<float*>(block_->data[0]));
    pending_.erase(pending_.begin(), pending_.begin() + count);
    block_->pts = encoded_;
    encoded_ += count;
    return encode(block_);
}

bool RecordAacTrack::encode(AVFrame* block) {
    if (avcodec_send_frame(encoder_, block) < 0) return false;
    for (;;) {
        const int received = avcodec_receive_packet(encoder_, packet_);
        // EAGAIN means the encoder wants more input, EOF that it is drained; neither is a failure.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
        if (received < 0) return false;
        // The encoder counts its lead-in before the first sample it was given; in the file the lead-in
        // begins with the first picture.
        packet_->pts += lead_;
        packet_->dts += lead_;
        // The last block is padded to a whole frame: its packet lasts only as long as the sound given,
        // and a packet of padding alone is left out.
        if (packet_->pts >= nextAt_) {
            av_packet_unref(packet_);
            continue;
        }
        // If the sound ends at 1500, a 1024-sample packet at 1024 is cut to 476.
        packet_->duration = std::min<int64_t>(packet_->duration, nextAt_ - packet_->pts);
        packet_->stream_index = stream_->index;
        // Writing the header may have changed the stream's time base, so the times are converted
        // here.
        av_packet_rescale_ts(packet_, kSampleTime, stream_->time_base);
        const bool ok = av_interleaved_write_frame(format_, packet_) >= 0;
        av_packet_unref(packet_);
        if (!ok) return false;
    }
}

bool RecordAacTrack::flush() {
    if (failed_ || !encoder_) return false;
    // The last block may be shorter than frame_size, so nothing can be encoded after it.
    if (!pending_.empty() && !encodePending(int(pending_.size()))) return false;
    return encode(nullptr);
}

}  // namespace playsdk
