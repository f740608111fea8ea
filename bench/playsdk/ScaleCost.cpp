/*
 * Turns the clip into a list of frames once, then for each grid scales that same list `rounds`
 * times into one cell-sized buffer. Both figures come from ThreadCpuSeconds readings around the
 * loops, divided by the pictures handled. MeasureScaleCost owns the frames DecodeClip returns and
 * frees them after the last grid.
 */
#include "ScaleCost.h"

#include <algorithm>

#include "BareDecode.h"
#include "CpuMeter.h"
#include "PictureScaler.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace {

// Decodes the clip once; the pictures and the decoding CPU per picture.
std::vector<AVFrame*> DecodeClip(const std::vector<std::vector<uint8_t>>& clip, double* msPerPicture) {
    std::vector<AVFrame*> pictures;
    AVCodecContext* decoder = OpenBareDecoder();
    if (!decoder) return pictures;
    AVPacket* packet = av_packet_alloc();
    const double before = ThreadCpuSeconds();
    for (const auto& f : clip) {
        SendKxfrFrame(decoder, packet, f);
        AVFrame* picture = av_frame_alloc();
        // One packet can yield no picture or several. Each received frame goes into the list and a
        // new one replaces it, so the frame left at the end is empty and is freed here.
        while (avcodec_receive_frame(decoder, picture) == 0) {
            pictures.push_back(picture);
            picture = av_frame_alloc();
        }
        av_frame_free(&picture);
    }
    *msPerPicture = pictures.empty() ? 0 : (ThreadCpuSeconds() - before) * 1000 / double(pictures.size());
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    return pictures;
}

}  // namespace

std::vector<ScaleCost> MeasureScaleCost(const std::vector<std::vector<uint8_t>>& clip, const std::vector<int>& grids,
                                        int screenWidth, int screenHeight, int rounds) {
    double decodeMs = 0;
    std::vector<AVFrame*> pictures = DecodeClip(clip, &decodeMs);
    std::vector<ScaleCost> costs;
    for (int grid : grids) {
        ScaleCost cost;
        // Integer division drops the remainder: a 1920 pixel wide screen in 7 columns gives cells
        // of 274, covering 1918.
        cost.cellWidth = screenWidth / grid;
        cost.cellHeight = screenHeight / grid;
        cost.decodeMsPerPicture = decodeMs;
        const int stride = playsdk::PictureScaler::paddedWidth(cost.cellWidth) * 4;
        // The rows use the padded width at 4 bytes a pixel, and the slack follows the last row.
        std::vector<uint8_t> pixels(size_t(stride) * size_t(cost.cellHeight) + playsdk::PictureScaler::kSlackBytes);
        const playsdk::PictureScaler::Target target{pixels.data(), stride, cost.cellWidth, cost.cellHeight,
                                                    AV_PIX_FMT_BGR0};
        playsdk::PictureScaler scaler;
        int scaled = 0;
        const double before = ThreadCpuSeconds();
        for (int r = 0; r < rounds; ++r)
            for (const AVFrame* picture : pictures) {
                const playsdk::PictureScaler::Area whole{0, 0, picture->width, picture->height};
                // Only successful calls enter the divisor; with none the figure is 0.
                scaled += scaler.scale(picture, whole, playsdk::ColourAdjust{}, target) ? 1 : 0;
            }
        cost.scaleMsPerPicture = scaled ? (ThreadCpuSeconds() - before) * 1000 / scaled : 0;
        costs.push_back(cost);
    }
    for (AVFrame*& picture : pictures) av_frame_free(&picture);
    return costs;
}
