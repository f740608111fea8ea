/*
 * Reads a media file through libavformat and yields its frames one by one: the first H.264 or
 * H.265 stream as Annex-B pictures, the first 8 kHz G.711 stream as raw blocks. prepare() picks
 * the streams, sets up the bitstream filter, finds start time and duration, and makes sure a
 * picture can be read before going back to the top. From then on next() pulls frames and
 * seekToKeyBefore() moves the read position. All of them share one packet, one filter and
 * syntheticMs_, the running clock for pictures without times.
 */
#include "AvFileSource.h"

#include "AnnexB.h"

#include <algorithm>

extern "C" {
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/parseutils.h>
}

namespace playsdk {

namespace {
// How much of a file without an index is read through to learn its length; beyond it the length is
// estimated from the file's size.
constexpr int64_t kMeasuredHeadBytes = 32 * 1024 * 1024;
}  // namespace

std::unique_ptr<AvFileSource> AvFileSource::open(const std::string& path) {
    std::unique_ptr<AvFileSource> source(new AvFileSource());
    if (!source->prepare(path)) return nullptr;
    return source;
}

AvFileSource::~AvFileSource() {
    // Each of these calls accepts a null pointer, so a source whose prepare() failed halfway can
    // be destroyed too.
    av_bsf_free(&filter_);
    av_packet_free(&packet_);
    avformat_close_input(&format_);
}

bool AvFileSource::openInput() {
    // Closing also sets format_ to null, so this serves both the first open and a rewind. Stream
    // pointers taken earlier are invalid afterwards.
    avformat_close_input(&format_);
    if (avformat_open_input(&format_, path_.c_str(), nullptr, nullptr) < 0) return false;
    return avformat_find_stream_info(format_, nullptr) >= 0;
}

bool AvFileSource::rewind() {
    if (!openInput()) return false;
    // The filter outlives the reopened input, so whatever it still holds from the old position has
    // to go.
    av_bsf_flush(filter_);
    syntheticMs_ = 0;
    return true;
}

bool AvFileSource::prepare(const std::string& path) {
    path_ = path;
    if (!openInput()) return false;
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        const AVCodecParameters* par = format_->streams[i]->codecpar;
        // A stream is taken only while its index is still negative, so later ones of the same kind
        // are ignored.
        if (videoIndex_ < 0 && (par->codec_id == AV_CODEC_ID_H264 || par->codec_id == AV_CODEC_ID_HEVC)) {
            videoIndex_ = int(i);
            videoCodec_ = par->codec_id == AV_CODEC_ID_HEVC ? MediaCodec::H265 : MediaCodec::H264;
            width_ = uint16_t(par->width);
            height_ = uint16_t(par->height);
        } else if (audioIndex_ < 0 && (par->codec_id == AV_CODEC_ID_PCM_ALAW || par->codec_id == AV_CODEC_ID_PCM_MULAW) &&
                   par->sample_rate == 8000) {
            audioIndex_ = int(i);
            audioCodec_ = par->codec_id == AV_CODEC_ID_PCM_ALAW ? MediaCodec::Alaw : MediaCodec::Mulaw;
        }
    }
    if (videoIndex_ < 0) return false;
    const AVRational rate = format_->streams[videoIndex_]->avg_frame_rate.num > 0 ? format_->streams[videoIndex_]->avg_frame_rate
                                                                                  : format_->streams[videoIndex_]->r_frame_rate;
    // Time per picture in whole milliseconds: 25/1 gives 40, 30000/1001 gives 33. The lower bound
    // of 1 keeps made-up times moving forward at very high rates.
    if (rate.num > 0 && rate.den > 0) frameMs_ = std::clamp<uint64_t>(uint64_t(1000) * uint64_t(rate.den) / uint64_t(rate.num), 1, 1000);
    packet_ = av_packet_alloc();
    if (!packet_ || !prepareFilter()) return false;
    readWallTime();
    // libavformat counts the duration in microseconds. An unknown one is negative and so goes to
    // measureDuration(), which needs the packet and filter prepared above.
    if (format_->duration > 0)
        durationMs_ = uint64_t(format_->duration / 1000);
    else
        measureDuration();
    return hasPicture();
}

bool AvFileSource::hasPicture() {
    // A header without pictures (an empty stream, a file cut inside its header) has nothing to play.
    MediaFrame first;
    // Audio blocks may come before the first picture, so reading goes on until a picture appears
    // or the file ends. The closing rewind() gives the caller those frames again.
    bool found = false;
    while (!found && next(&first)) found = first.isVideo();
    return found && width_ > 0 && height_ > 0 && rewind();
}

void AvFileSource::readWallTime() {
    // MP4 keeps creation_time; AVI keeps only its INFO creation date, read back as "date".
    for (const char* key : {"creation_time", "date"}) {
        const AVDictionaryEntry* entry = av_dict_get(format_->metadata, key, nullptr, 0);
        int64_t us = 0;
        if (entry && av_parse_time(&us, entry->value, 0) == 0 && us > 0) {
            startMs_ = uint64_t(us / 1000);
            return;
        }
    }
}

bool AvFileSource::prepareFilter() {
    // avcC and hvcC (first byte 1) tell how many bytes each unit's length takes; Annex-B extradata has none.
    const AVCodecParameters* par = format_->streams[videoIndex_]->codecpar;
    const size_t at = videoCodec_ == MediaCodec::H265 ? 21 : 4;
    // The low two bits of that byte hold the size minus one, so 0xFF gives 4.
    if (par->extradata_size > int(at) && par->extradata[0] == 1) lengthSize_ = (par->extradata[at] & 3) + 1;
    const char* name = videoCodec_ == MediaCodec::H265 ? "hevc_mp4toannexb" : "h264_mp4toannexb";
    const AVBitStreamFilter* bsf = av_bsf_get_by_name(name);
    if (!bsf || av_bsf_alloc(bsf, &filter_) < 0) return false;
    // The filter reads its input parameters and time base in av_bsf_init(), so both are set before
    // it.
    avcodec_parameters_copy(filter_->par_in, format_->streams[videoIndex_]->codecpar);
    filter_->time_base_in = format_->streams[videoIndex_]->time_base;
    return av_bsf_init(filter_) >= 0;
}

void AvFileSource::measureDuration() {
    // Fragmented files and elementary streams may not say how long they are: read them through once.
    int64_t last = 0;
    uint64_t pictures = 0;
    int64_t readBytes = 0;
    while (readBytes < kMeasuredHeadBytes && av_read_frame(format_, packet_) >= 0) {
        readBytes = avio_tell(format_->pb);
        if (packet_->stream_index == videoIndex_) {
            ++pictures;
            const int64_t t = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
            // Keeps the latest end time seen, since with reordered pictures the last packet read
            // need not be the last one shown.
            if (t != AV_NOPTS_VALUE) last = std::max<int64_t>(last, int64_t(offsetOf(t + packet_->duration, videoIndex_)));
        }
        av_packet_unref(packet_);
    }
    // The picture count steps in when times are missing or too short: 250 pictures at 40 ms give
    // at least 9960 ms.
    durationMs_ = std::max<uint64_t>(uint64_t(last), pictures > 1 ? (pictures - 1) * frameMs_ : 0);
    const int64_t fileBytes = avio_size(format_->pb);
    // Scales by size when only the head was read: 60 s found in the first 32 MiB of a 96 MiB file
    // becomes 180 s.
    if (readBytes >= kMeasuredHeadBytes && fileBytes > readBytes)
        durationMs_ = uint64_t(double(durationMs_) * double(fileBytes) / double(readBytes));
    rewind();
}

uint64_t AvFileSource::offsetOf(int64_t pts, int streamIndex) const {
    const AVStream* stream = format_->streams[streamIndex];
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // With a time base of 1/90000, a pts 90000 past the start gives 1000 ms. Times before the
    // start become 0, as the result is unsigned.
    const int64_t ms = av_rescale_q(pts - start, stream->time_base, AVRational{1, 1000});
    return ms > 0 ? uint64_t(ms) : 0;
}

bool AvFileSource::takeFiltered(MediaFrame* frame) {
    if (av_bsf_receive_packet(filter_, packet_) < 0) return false;
    fillVideo(frame, std::vector<uint8_t>(packet_->data, packet_->data + packet_->size));
    return true;
}

// A key picture that brings its own parameter sets goes round the filter, its units kept in order
// behind start codes. When this returns false the packet is untouched, so next() can still send it
// to the filter.
bool AvFileSource::takeWithOwnSets(MediaFrame* frame) {
    const bool h265 = videoCodec_ == MediaCodec::H265;
    if (!lengthSize_ || !(packet_->flags & AV_PKT_FLAG_KEY) ||
        !AnnexB::hasParameterSets(packet_->data, size_t(packet_->size), lengthSize_, h265))
        return false;
    std::vector<uint8_t> payload;
    if (!AnnexB::fromLengthPrefixed(packet_->data, size_t(packet_->size), lengthSize_, &payload)) return false;
    fillVideo(frame, std::move(payload));
    return true;
}

void AvFileSource::fillVideo(MediaFrame* frame, std::vector<uint8_t>&& payload) {
    const int64_t t = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
    frame->codec = videoCodec_;
    frame->key = (packet_->flags & AV_PKT_FLAG_KEY) != 0;
    // Elementary streams carry no times: the pictures follow each other at the frame rate.
    if (t == AV_NOPTS_VALUE) timeless_ = true;
    frame->timestampMs = startMs_ + (t != AV_NOPTS_VALUE ? offsetOf(t, videoIndex_) : syntheticMs_);
    // The next picture without a time follows this one by one frame: at 40 ms, one at offset 1000
    // sets the clock to 1040.
    syntheticMs_ = frame->timestampMs - startMs_ + frameMs_;
    frame->width = width_;
    frame->height = height_;
    frame->payload = std::move(payload);
    // Comes last, because the times and flags above are read from the packet. It also leaves the
    // packet empty for the next read.
    av_packet_unref(packet_);
}

bool AvFileSource::next(MediaFrame* frame) {
    // The filter may still hold output from an earlier packet, which has to go out before more is
    // read.
    if (takeFiltered(frame)) return true;
    while (av_read_frame(format_, packet_) >= 0) {
        if (packet_->stream_index == videoIndex_) {
            if (takeWithOwnSets(frame)) return true;
            // On success the filter takes over the packet's data; on failure it stays here and has
            // to be released.
            if (av_bsf_send_packet(filter_, packet_) < 0) av_packet_unref(packet_);
            if (takeFiltered(frame)) return true;
            continue;
        }
        if (packet_->stream_index == audioIndex_) {
            const int64_t t = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
            frame->codec = audioCodec_;
            frame->key = false;
            frame->timestampMs = startMs_ + (t != AV_NOPTS_VALUE ? offsetOf(t, audioIndex_) : 0);
            frame->width = frame->height = 0;
            frame->payload.assign(packet_->data, packet_->data + packet_->size);
            av_packet_unref(packet_);
            return true;
        }
        av_packet_unref(packet_);
    }
    // End of file and a read error both end up here, and the caller cannot tell them apart.
    return false;
}

bool AvFileSource::seekToKeyBefore(uint64_t offsetMs) {
    const AVStream* stream = format_->streams[videoIndex_];
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // The offset is converted to the stream's own units and start: 2000 ms at 1/90000 is 180000
    // past start.
    const int64_t target = start + av_rescale_q(int64_t(offsetMs), AVRational{1, 1000}, stream->time_base);
    // Without an index (elementary streams) start again from the top; the caller skips to the target.
    if (timeless_ || av_seek_frame(format_, videoIndex_, target, AVSEEK_FLAG_BACKWARD) < 0) return rewind();
    // Drops packets from before the jump, which next() would otherwise hand out first.
    av_bsf_flush(filter_);
    return true;
}

}  // namespace playsdk
