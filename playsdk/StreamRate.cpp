/*
 * Finds the declared frame rate by running a libavcodec parser over one key frame, without opening
 * a decoder, and reading what it leaves in the context. A failed allocation or an empty payload
 * gives {0, 1}, just as a stream without timing does.
 */
#include "StreamRate.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace playsdk {

AVRational StreamRate::declared(const MediaFrame& keyFrame) {
    const AVCodecID id = keyFrame.codec == MediaCodec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    AVRational rate{0, 1};
    AVCodecParserContext* parser = av_parser_init(id);
    AVCodecContext* context = avcodec_alloc_context3(nullptr);
    if (parser && context && !keyFrame.payload.empty()) {
        // The parser reads the timing of the sequence parameters into the context.
        uint8_t* out = nullptr;
        int outSize = 0;
        av_parser_parse2(parser, context, &out, &outSize, keyFrame.payload.data(), int(keyFrame.payload.size()),
                         AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        // The parser may hold a frame back until it sees the next one begin; empty input makes it
        // finish what it has.
        av_parser_parse2(parser, context, &out, &outSize, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (context->framerate.num > 0 && context->framerate.den > 0) rate = context->framerate;
    }
    // Both release calls accept null, so a failed allocation needs no branch.
    avcodec_free_context(&context);
    av_parser_close(parser);
    // Nothing sensible outside 1 to 120 pictures a second.
    if (rate.num > 0 && (av_q2d(rate) < 1.0 || av_q2d(rate) > 120.0)) rate = AVRational{0, 1};
    return rate;
}

}  // namespace playsdk
