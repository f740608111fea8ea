/*
 * Reads media files back in two ways: by running ffprobe and ffmpeg and taking apart the text they
 * print, and in the process itself through libavformat and libavcodec. The duration in an MP4
 * header is read from the bytes by hand, without FFmpeg. The comparison of sound with pictures
 * joins both ways, with picture times from the library and sound times from the tools. Failures
 * are not thrown but leave the result's defaults in place, so a caller should look at the read,
 * opened or decoded flag, or at an empty codec, before using the numbers.
 */
#include "MediaProbe.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace playsdk_test {

namespace {
// Runs a shell command and returns its output without line ends. The exit status is not looked at,
// so a command that fails silently gives the same empty list as one with nothing to say. Lines
// over 4095 characters come back as several entries.
std::vector<std::string> OutputLines(const std::string& command) {
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return lines;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        lines.push_back(text);
    }
    pclose(pipe);
    return lines;
}

// Joins the bytes with the highest first: 00 00 03 E8 gives 1000. The caller makes sure they are
// there; more than 8 would overflow the result.
uint64_t BigEndian(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}
}  // namespace

IndependentReading ReadWithFfmpeg(const std::string& path) {
    IndependentReading reading;
    const std::string quoted = "'" + path + "'";
    // The output form asked for is one key=value pair a line, without section marks, so a split at
    // the first equals sign is enough.
    for (const std::string& line :
         OutputLines("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                     "stream=codec_name,width,height,nb_read_frames:format=format_name,duration -of default=nw=1 " + quoted + " 2>/dev/null")) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        // Only a video stream's codec sets the flag: a file with sound alone may have its format
        // and duration filled in and still count as not read.
        if (key == "codec_name") reading.codec = value, reading.read = true;
        if (key == "nb_read_frames") reading.frames = std::atoi(value.c_str());
        if (key == "format_name") reading.format = value;
        if (key == "width") reading.width = std::atoi(value.c_str());
        if (key == "height") reading.height = std::atoi(value.c_str());
        if (key == "duration") reading.seconds = std::atof(value.c_str());
    }
    // Pictures pass at their own times: no frame-rate conversion that could complain on its own.
    reading.errorLines = int(OutputLines("ffmpeg -nostdin -v error -i " + quoted + " -fps_mode passthrough -enc_time_base 1:1000 -f null - 2>&1").size());
    return reading;
}

SoundReading ReadSoundWithFfprobe(const std::string& path) {
    SoundReading reading;
    const std::string quoted = "'" + path + "'";
    // Stays 0 when ffprobe prints N/A, which atof reads as 0; the end of the packets then stands.
    double stated = 0;
    for (const std::string& line : OutputLines("ffprobe -v error -select_streams a:0 -show_entries "
                                               "stream=codec_name,duration -of default=nw=1 " + quoted + " 2>/dev/null")) {
        if (line.rfind("codec_name=", 0) == 0) reading.codec = line.substr(11);
        if (line.rfind("duration=", 0) == 0) stated = std::atof(line.c_str() + 9);
    }
    bool first = true;
    for (const std::string& line : OutputLines("ffprobe -v error -select_streams a:0 -show_entries "
                                               "packet=pts_time,duration_time -of csv=p=0 " + quoted + " 2>/dev/null")) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        // A line such as 0.128000,0.064000 holds start and length; atof stops at the comma, so the
        // first call needs no cutting.
        const double start = std::atof(line.c_str()), length = std::atof(line.c_str() + comma + 1);
        if (first) reading.firstSeconds = start;
        first = false;
        // Keeps the latest end of any packet, not simply that of the last one read.
        reading.endSeconds = std::max(reading.endSeconds, start + length);
    }
    // The track's own length where it states one: an MP4's last AAC packet is read as a whole frame
    // though the file says how much of it sounds.
    if (stated > 0) reading.endSeconds = reading.firstSeconds + stated;
    FILE* pipe = popen(("ffmpeg -nostdin -v error -i " + quoted + " -map 0:a:0 -f s16le -ac 1 -ar 8000 - 2>/dev/null").c_str(), "r");
    if (!pipe) return reading;
    int16_t sample = 0;
    // Sample 4000 at 8000 a second lies 0.5 s after the first packet's start. The loop reads on
    // after the first loud sample, so ffmpeg can write to its end without meeting a closed pipe.
    for (long index = 0; std::fread(&sample, sizeof sample, 1, pipe) == 1; ++index)
        if (reading.loudSeconds < 0 && (sample > 4096 || sample < -4096)) reading.loudSeconds = reading.firstSeconds + double(index) / 8000;
    pclose(pipe);
    return reading;
}

SoundBesidePictures CompareSoundWithPictures(const std::string& path) {
    const VideoFileInfo video = ProbeVideoFile(path);
    const SoundReading sound = ReadSoundWithFfprobe(path);
    SoundBesidePictures beside;
    beside.codec = sound.codec;
    beside.startOffset = sound.firstSeconds - video.firstSeconds;
    // The last packet's time is where it starts, so its duration is added: 25 pictures of 0.04 s
    // end at 0.96 + 0.04 = 1 s.
    const double pictures = video.lastSeconds - video.firstSeconds + video.frameSeconds;
    // Positive when the sound lasts longer than the pictures, as startOffset is positive when it
    // begins later.
    beside.lengthOffset = (sound.endSeconds - sound.firstSeconds) - pictures;
    return beside;
}

double Mp4HeaderSeconds(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadFile(path);
    // Top-level boxes to moov, then its mvhd.
    for (size_t at = 0; at + 8 <= bytes.size();) {
        const uint64_t size = BigEndian(&bytes[at], 4);
        const std::string type(bytes.begin() + long(at) + 4, bytes.begin() + long(at) + 8);
        // A size counts its own 8-byte header. The special values 0 (up to the file's end) and 1
        // (a 64-bit size follows) are not handled and give -1, as does a box that runs past the
        // end, such as one cut short.
        if (size < 8 || at + size > bytes.size()) return -1;
        if (type == "moov") {
            for (size_t in = at + 8; in + 8 <= at + size;) {
                const uint64_t inner = BigEndian(&bytes[in], 4);
                if (inner < 8) return -1;
                if (std::string(bytes.begin() + long(in) + 4, bytes.begin() + long(in) + 8) == "mvhd") {
                    const uint8_t* box = &bytes[in + 8];
                    // Version 1 has 64-bit times. After 4 bytes of version and flags come two
                    // times, of 4 or 8 bytes each, which puts the scale at 12 or 20 and the
                    // duration 4 bytes later. A scale of 1000 and a duration of 2500 give 2.5 s.
                    const bool wide = box[0] == 1;
                    const uint64_t scale = BigEndian(box + (wide ? 20 : 12), 4);
                    const uint64_t duration = BigEndian(box + (wide ? 24 : 16), wide ? 8 : 4);
                    return scale ? double(duration) / double(scale) : -1;
                }
                in += inner;
            }
            return -1;
        }
        at += size;
    }
    return -1;
}

VideoFileInfo ProbeVideoFile(const std::string& path) {
    VideoFileInfo info;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return info;
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return info;
    }
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0) {
        avformat_close_input(&format);
        return info;
    }
    // Set only once a video stream is found, so a file with sound alone counts as not opened.
    info.opened = true;
    info.codec = avcodec_get_name(format->streams[video]->codecpar->codec_id);
    const AVRational tb = format->streams[video]->time_base;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == video) {
            // The decoding time stands in where a packet has no presentation time; with neither, 0
            // is used.
            const int64_t t = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            const double seconds = t != AV_NOPTS_VALUE ? double(t) * av_q2d(tb) : 0;
            if (info.packets == 0) info.firstSeconds = seconds;
            // Packets come in file order, so with reordered pictures this is the last one stored,
            // not necessarily the last one shown.
            info.lastSeconds = seconds;
            info.frameSeconds = double(packet->duration) * av_q2d(tb);
            ++info.packets;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return info;
}

ImageInfo DecodeImage(const std::string& path) {
    ImageInfo info;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return info;
    avformat_find_stream_info(format, nullptr);
    const AVCodecParameters* par = format->streams[0]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, par);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Each step runs only if the one before succeeded, and the clean-up below runs either way.
    // Just one packet is sent, so a decoder that wants more before giving a picture leaves decoded
    // false.
    if (avcodec_open2(decoder, codec, nullptr) >= 0 && av_read_frame(format, packet) >= 0 &&
        avcodec_send_packet(decoder, packet) >= 0 && avcodec_receive_frame(decoder, frame) >= 0) {
        info.decoded = true;
        info.width = frame->width;
        info.height = frame->height;
        // Source and target sizes are equal: only the pixel format changes.
        SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                         frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
        std::vector<uint8_t> row(size_t(frame->width) * 3 * size_t(frame->height));
        uint8_t* all[1] = {row.data()};
        int allStride[1] = {frame->width * 3};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, all, allStride);
        sws_freeContext(sws);
        // The rows are packed without padding, so for 64x48 the centre is row 24, column 32: (24 *
        // 64 + 32) * 3 = 4704.
        const size_t at = (size_t(frame->height / 2) * size_t(frame->width) + size_t(frame->width / 2)) * 3;
        info.centre = Rgb{row[at], row[at + 1], row[at + 2]};
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return info;
}

}  // namespace playsdk_test
