#include "MediaProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace playsdk_test {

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
    info.opened = true;
    info.codec = avcodec_get_name(format->streams[video]->codecpar->codec_id);
    const AVRational tb = format->streams[video]->time_base;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == video) {
            const int64_t t = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            const double seconds = t != AV_NOPTS_VALUE ? double(t) * av_q2d(tb) : 0;
            if (info.packets == 0) info.firstSeconds = seconds;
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
    if (avcodec_open2(decoder, codec, nullptr) >= 0 && av_read_frame(format, packet) >= 0 &&
        avcodec_send_packet(decoder, packet) >= 0 && avcodec_receive_frame(decoder, frame) >= 0) {
        info.decoded = true;
        info.width = frame->width;
        info.height = frame->height;
        SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                         frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
        std::vector<uint8_t> row(size_t(frame->width) * 3 * size_t(frame->height));
        uint8_t* all[1] = {row.data()};
        int allStride[1] = {frame->width * 3};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, all, allStride);
        sws_freeContext(sws);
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
