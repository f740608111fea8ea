/*
 * Turns YUV 4:2:0 pictures into H.264 or H.265 access units through one libavcodec session. Open
 * has to succeed before Encode, which hands over one picture and collects whatever packets are
 * ready. Flush then ends the input and collects the rest, after which the session takes no more
 * pictures. Both rely on Drain, which empties the encoder each time and uses the codec and frame
 * rate that Open stored.
 */
#include "CAvVideoEncoder.h"

#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace {
std::string AvErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The encoders' banner lines would flood the simulator's output for every clip.
void QuietLibraryLog()
{
    // The log level is global to libavutil, so setting it once serves every encoder in the
    // process, and call_once keeps encoders opened on several threads from racing here.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// These are private options of the chosen encoder, so they must be set after the context is
// allocated for it and before avcodec_open2 reads them.
void SetStreamingOptions(AVCodecContext* context, uint32_t codec, int keyInterval)
{
    const std::string keyint = std::to_string(keyInterval);
    av_opt_set(context->priv_data, "preset", "fast", 0);
    av_opt_set(context->priv_data, "tune", "zerolatency", 0);
    av_opt_set_int(context->priv_data, "forced-idr", 1, 0);
    if (codec == 1) {
        // scenecut=0 keeps a sudden picture change from adding a key frame outside the fixed
        // interval.
        av_opt_set(context->priv_data, "x264-params", ("scenecut=0:keyint=" + keyint + ":min-keyint=" + keyint).c_str(), 0);
    } else {
        // x265 logs through its own channel, hence the separate log-level. repeat-headers puts the
        // parameter sets before every key frame, so a viewer can join mid-stream.
        av_opt_set(context->priv_data, "x265-params",
                   ("log-level=error:scenecut=0:repeat-headers=1:keyint=" + keyint + ":min-keyint=" + keyint).c_str(), 0);
    }
}
}  // namespace

// The libav free functions accept null members, so this also cleans up after an Open that failed
// halfway or never ran.
CAvVideoEncoder::~CAvVideoEncoder()
{
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_context);
}

bool CAvVideoEncoder::Open(const Settings& settings, std::string* error)
{
    const uint32_t codec = settings.codec;
    const int fps = settings.fps;
    QuietLibraryLog();
    const char* name = codec == 1 ? "libx264" : "libx265";
    const AVCodec* encoder = avcodec_find_encoder_by_name(name);
    if (!encoder) {
        *error = std::string("encoder ") + name + " is not available";
        return false;
    }
    m_context = avcodec_alloc_context3(encoder);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_context || !m_frame || !m_packet) {
        *error = "out of memory";
        return false;
    }
    m_codec = codec;
    m_fps = fps;
    m_keyInterval = settings.keyInterval;
    m_context->width = settings.width;
    m_context->height = settings.height;
    m_context->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, so Encode can pass the frame index as pts and Drain can turn it
    // back into milliseconds.
    m_context->time_base = AVRational{1, fps};
    m_context->framerate = AVRational{fps, 1};
    m_context->gop_size = m_keyInterval;
    m_context->keyint_min = m_keyInterval;
    // Without B-frames, packets leave in picture order.
    m_context->max_b_frames = 0;
    m_context->thread_count = 2;   // many clips are encoded side by side at start
    SetStreamingOptions(m_context, codec, m_keyInterval);
    if (settings.camera && codec == 1)
        av_opt_set(m_context->priv_data, "profile", "high", 0);
    // With 0 the encoder keeps its own rate control. 2000 gives 2,000,000 bit/s as both average
    // and maximum.
    if (settings.kbps > 0) {
        m_context->bit_rate = int64_t(settings.kbps) * 1000;
        m_context->rc_max_rate = m_context->bit_rate;
        m_context->rc_buffer_size = int(m_context->bit_rate);   // one second
    }
    const int result = avcodec_open2(m_context, encoder, nullptr);
    if (result < 0) {
        *error = std::string("cannot open ") + name + ": " + AvErrorText(result);
        return false;
    }
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = settings.width;
    m_frame->height = settings.height;
    return true;
}

// The picture must have the size given to Open. The frame only borrows its planes, and as it is
// not reference-counted libavcodec copies the data, so the caller may redraw the picture after the
// return.
bool CAvVideoEncoder::Encode(CYuvImage* picture, int frameIndex, std::vector<EncodedFrame>* out, std::string* error)
{
    for (int plane = 0; plane < 3; ++plane) {
        m_frame->data[plane] = picture->Plane(plane);
        m_frame->linesize[plane] = picture->Stride(plane);
    }
    m_frame->pts = frameIndex;
    // With an interval of 50, pictures 0, 50 and 100 are forced to I, and the encoder picks the
    // type of the others.
    m_frame->pict_type = frameIndex % m_keyInterval == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    const int result = avcodec_send_frame(m_context, m_frame);
    if (result < 0) {
        *error = "encode failed: " + AvErrorText(result);
        return false;
    }
    return Drain(out, error);
}

bool CAvVideoEncoder::Flush(std::vector<EncodedFrame>* out, std::string* error)
{
    // A null frame switches the encoder to draining. AVERROR_EOF means that was done before, so a
    // repeated Flush succeeds.
    const int result = avcodec_send_frame(m_context, nullptr);
    if (result < 0 && result != AVERROR_EOF) {
        *error = "flush failed: " + AvErrorText(result);
        return false;
    }
    return Drain(out, error);
}

bool CAvVideoEncoder::Drain(std::vector<EncodedFrame>* out, std::string* error)
{
    for (;;) {
        const int result = avcodec_receive_packet(m_context, m_packet);
        // EAGAIN means more input is needed and EOF that nothing is left; both are a normal end.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0) {
            *error = "encode failed: " + AvErrorText(result);
            return false;
        }
        EncodedFrame frame;
        frame.codec = m_codec;
        frame.kind = (m_packet->flags & AV_PKT_FLAG_KEY) ? 1 : 2;
        // Multiplying before dividing keeps rounding from adding up: at 30 fps, pictures 1, 2 and
        // 3 get 33, 66 and 100 ms.
        frame.offsetMs = static_cast<uint32_t>(m_packet->pts * 1000 / m_fps);
        frame.width = static_cast<uint16_t>(m_context->width);
        frame.height = static_cast<uint16_t>(m_context->height);
        frame.payload.assign(m_packet->data, m_packet->data + m_packet->size);
        out->push_back(std::move(frame));
        av_packet_unref(m_packet);
    }
}
