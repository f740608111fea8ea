/*
 * Makes the input for the tests in memory and holds the small helpers they share. EncodeStream
 * paints pictures, encodes them with libavcodec and hands every packet to KxfrFrame, which puts a
 * 32-byte header in front; EncipherKxfr can then turn such a frame into the enciphered form with
 * its 48-byte header. The builders return plain byte vectors and free their libav objects before a
 * normal return. The remaining functions compare colours, read files, make folders and poll for a
 * condition.
 */
#include "TestMedia.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/aes_ctr.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/sha.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace playsdk_test {

// The limit itself still passes: with a tolerance of 24, a red of 200 matches 224 but not 225.
bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// `plainFrame` must hold at least its 32-byte header, since the copies below start from that
// offset. A payload of 640 bytes gives 48 + 4 + 640 = 692 bytes in all.
std::vector<uint8_t> EncipherKxfr(const std::vector<uint8_t>& plainFrame, const std::string& password, uint64_t iv) {
    uint8_t digest[32];
    AVSHA* sha = av_sha_alloc();
    av_sha_init(sha, 256);
    av_sha_update(sha, reinterpret_cast<const uint8_t*>(password.data()), password.size());
    av_sha_final(sha, digest);
    av_free(sha);
    // The four zero bytes are enciphered together with the payload, so they take up the first four
    // bytes of the key stream.
    std::vector<uint8_t> plain(4, 0);
    plain.insert(plain.end(), plainFrame.begin() + 32, plainFrame.end());
    std::vector<uint8_t> enciphered(plain.size());
    AVAESCTR* ctr = av_aes_ctr_alloc();
    av_aes_ctr_init(ctr, digest);  // the first 16 bytes
    uint8_t ivBytes[8];
    // The same eight bytes start the counter here and go into the header at offset 40, where a
    // reader needs them to rebuild the key stream.
    std::memcpy(ivBytes, &iv, 8);
    av_aes_ctr_set_iv(ctr, ivBytes);
    av_aes_ctr_crypt(ctr, enciphered.data(), plain.data(), int(plain.size()));
    av_aes_ctr_free(ctr);

    // The old header is kept and patched: codec, kind, timestamp and picture size stay readable,
    // while version, header size and length change.
    std::vector<uint8_t> frame(plainFrame.begin(), plainFrame.begin() + 32);
    const uint16_t version = 2, headerSize = 48;
    const uint32_t length = uint32_t(enciphered.size()), cipher = 1, reserved = 0;
    std::memcpy(&frame[4], &version, 2);
    std::memcpy(&frame[6], &headerSize, 2);
    // Counts the check bytes and the payload but not the longer header: 644 for a payload of 640.
    std::memcpy(&frame[24], &length, 4);
    // Must come before the three copies below, which write into the 16 bytes it adds.
    frame.resize(48);
    std::memcpy(&frame[32], &cipher, 4);
    std::memcpy(&frame[36], &reserved, 4);
    std::memcpy(&frame[40], ivBytes, 8);
    frame.insert(frame.end(), enciphered.begin(), enciphered.end());
    return frame;
}

std::vector<uint8_t> KxfrFrame(uint32_t codec, uint32_t kind, uint64_t timestampMs, uint16_t width, uint16_t height,
                               const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out(32 + payload.size(), 0);
    // Writes the low `n` bytes of `v`, least significant first, whatever the host's byte order:
    // put(24, 640, 4) stores 80 02 00 00.
    auto put = [&out](size_t at, uint64_t v, int n) {
        for (int i = 0; i < n; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    std::memcpy(out.data(), "KXFR", 4);
    put(4, 1, 2);
    put(6, 32, 2);
    put(8, codec, 4);
    put(12, kind, 4);
    put(16, timestampMs, 8);
    put(24, payload.size(), 4);
    put(28, width, 2);
    put(30, height, 2);
    std::copy(payload.begin(), payload.end(), out.begin() + 32);
    return out;
}

std::vector<std::vector<uint8_t>> EncodeStream(const StreamSpec& spec) {
    // This level is global to libavutil, so it stays in force for the whole process after the
    // call.
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* codec = avcodec_find_encoder_by_name(spec.h265 ? "libx265" : "libx264");
    if (!codec) throw std::runtime_error("no encoder");
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->width = spec.width;
    enc->height = spec.height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, which lets the loop below use the picture number as pts.
    enc->time_base = AVRational{1, spec.fps};
    enc->framerate = AVRational{spec.fps, 1};
    enc->gop_size = spec.gop;
    // Without B-frames the packets come out in picture order, so the timestamps in the KXFR
    // headers rise from frame to frame.
    enc->max_b_frames = 0;
    enc->thread_count = spec.threads;
    if (spec.bitRate > 0) {
        enc->bit_rate = spec.bitRate;
        enc->rc_max_rate = spec.bitRate;
        // The buffer is counted in bits, so this allows one second of data at the peak rate. The
        // field is an int, which bounds the usable bitRate.
        enc->rc_buffer_size = int(spec.bitRate);
    }
    if (spec.profile) av_opt_set(enc->priv_data, "profile", spec.profile, 0);
    av_opt_set(enc->priv_data, "preset", spec.preset, 0);
    av_opt_set(enc->priv_data, "tune", "zerolatency", 0);
    // Scene cuts are off in both encoders so that a sudden change of painted colour adds no key
    // frame. With the default 25 pictures, the keys are pictures 0, 10 and 20.
    if (spec.h265) av_opt_set(enc->priv_data, "x265-params", "log-level=error:keyint=10:min-keyint=10:scenecut=0", 0);
    else av_opt_set(enc->priv_data, "x264-params", "scenecut=0:sliced-threads=0", 0);  // one slice a picture, as cameras send
    if (avcodec_open2(enc, codec, nullptr) < 0) throw std::runtime_error("encoder open");

    AVFrame* rgb = av_frame_alloc();
    rgb->format = AV_PIX_FMT_RGB24;
    rgb->width = spec.width;
    rgb->height = spec.height;
    av_frame_get_buffer(rgb, 0);
    AVFrame* yuv = av_frame_alloc();
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = spec.width;
    yuv->height = spec.height;
    av_frame_get_buffer(yuv, 0);
    // Source and target have the same size, so this converts colour alone. The conversion and the
    // lossy coding shift values a little, so decoded colours need a tolerance when compared.
    SwsContext* sws = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGB24, spec.width, spec.height,
                                     AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    AVPacket* packet = av_packet_alloc();
    std::vector<std::vector<uint8_t>> frames;
    // Takes whatever packets are ready. The loop ends on any non-zero result, which includes the
    // normal "needs more input" and "end of stream" answers.
    auto collect = [&] {
        while (avcodec_receive_packet(enc, packet) == 0) {
            const bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
            // Picture 3 at 25 fps lies 3 * 1000 / 25 = 120 ms after startMs; the division rounds
            // down, so picture 1 at 30 fps is at 33 ms.
            const uint64_t ts = spec.startMs + uint64_t(packet->pts) * 1000 / uint64_t(spec.fps);
            std::vector<uint8_t> payload(packet->data, packet->data + packet->size);
            frames.push_back(KxfrFrame(spec.h265 ? 2 : 1, key ? 1 : 2, ts, uint16_t(spec.width), uint16_t(spec.height), payload));
            av_packet_unref(packet);
        }
    };
    for (int i = 0; i < spec.frames; ++i) {
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame a buffer of its own before it is painted over.
        av_frame_make_writable(rgb);
        av_frame_make_writable(yuv);
        for (int y = 0; y < spec.height; ++y)
            for (int x = 0; x < spec.width; ++x) {
                const Rgb c = spec.paint ? spec.paint(i, x, y) : spec.colour;
                // Rows are linesize bytes apart, which can be more than 3 * width because of
                // alignment padding.
                uint8_t* p = rgb->data[0] + y * rgb->linesize[0] + 3 * x;
                p[0] = uint8_t(c.r);
                p[1] = uint8_t(c.g);
                p[2] = uint8_t(c.b);
            }
        sws_scale(sws, rgb->data, rgb->linesize, 0, spec.height, yuv->data, yuv->linesize);
        yuv->pts = i;
        avcodec_send_frame(enc, yuv);
        collect();
    }
    // A null frame tells the encoder that no more input follows, and the last collect() then
    // fetches the packets it still holds.
    avcodec_send_frame(enc, nullptr);
    collect();
    av_packet_free(&packet);
    sws_freeContext(sws);
    av_frame_free(&rgb);
    av_frame_free(&yuv);
    avcodec_free_context(&enc);
    return frames;
}

std::vector<uint8_t> Concatenate(const std::vector<std::vector<uint8_t>>& frames) {
    std::vector<uint8_t> all;
    for (const auto& f : frames) all.insert(all.end(), f.begin(), f.end());
    return all;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string MakeTempDir() {
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not
    // a pointer to a literal. The caller owns the folder.
    char pattern[] = "/tmp/playsdk-test-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) throw std::runtime_error("mkdtemp");
    return dir;
}

// `done` runs on the calling thread and is tried before the clock is checked, so it gets at least
// one try even with a timeout of 0. The steady clock keeps the limit unaffected by changes to the
// system time.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace playsdk_test
