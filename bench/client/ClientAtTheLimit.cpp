// The whole client at the machine's limit, fed by rurivi-devsim with camera-like 1080p25 streams (a
// panning grain texture, H.264 High profile, 3.5 Mbit/s, a key frame every 2 s, encoded with the
// FFmpeg libraries when the simulator starts). The client and the X server run on 8 cores of their
// own, the simulator on the rest. Each figure is printed as min / median of the runs beside its target:
//   - the latency from a frame leaving the simulator to its picture drawn in its window, 16 windows:
//     median, 90th percentile and worst of each run (the simulator stamps each frame with its wall clock
//     as it sends it; the play library hands that stamp on with the picture it draws);
//   - CPU per shown picture at 16 windows (client and X server) over bare single-threaded decoding
//     of the same stream, measured in the same run; beside it, over bare decoders paced at the
//     stream's 25 pictures a second as the client decodes them (each picture decoded as it comes
//     finds its reference pictures gone from the caches, which decoding flat out does not);
//   - the most windows that lose no picture in any run, and the share the worst window shows;
//   (for these the windows are opened one after another over one key-frame interval, as the bare
//   decoders start; the open-all below opens them at once);
//   - resident memory per added window between 16 and 32 windows, and what a bare decoder of the
//     same stream holds by itself;
//   - 64 windows opened at once by the open-all: the last first picture, after its specified wait, and
//     the time from the first to the last of their opens reaching the simulator.
// Run: xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/client/bench_client_at_the_limit [runs] [seconds] [only]
// where `only` is one of latency, cpu, capacity, open-all (all of them when left out).
// The figures are honest only on a quiet machine: the table says how busy it was.

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>

#include "BareDecoders.h"
#include "ClientBenchSetup.h"
#include "bench/Percentile.h"
#include "ClientLiveRun.h"
#include "Figure.h"
#include "PlayingWindows.h"
#include "CorePinning.h"
#include "CpuMeter.h"
#include "StreamCapture.h"
#include "StreamPhase.h"
#include "CLiveViewWidget.h"
#include "COrganizationswnd.h"
#include "widgets/CDeviceTreeWidget.h"
#include "app/CInitLanguage.h"
#include "kxsdk/ClientRecords.h"
#include "logic/CDecodeChannel.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CDeviceRef.h"
#include "logic/CSdkManager.h"
#include "store/COrgDataStore.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFps = 25;
constexpr int kSubStream = 2;
constexpr int kClientCores = 8;
constexpr double kOpenAllWaitS = 0.5;

// Latencies of the pictures drawn, frame sent to picture drawn, in ms.
std::mutex g_latencyMutex;
std::vector<double> g_latencies;

// The play library calls this for every picture it has just drawn, with the picture's time stamp: the
// low 32 bits of the simulator's wall clock in ms as it sent the frame.
void OnPictureShown(int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t stamp, int32_t, uint64_t)
{
    const double nowMs =
        std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
    const uint64_t wholeMs = uint64_t(nowMs);
    // The stamp is whole ms: on average half a ms early, which the figure keeps (it errs long).
    const double latency = double(uint32_t(wholeMs) - uint32_t(stamp)) + (nowMs - double(wholeMs));
    std::lock_guard<std::mutex> lock(g_latencyMutex);
    g_latencies.push_back(latency);
}

// As the user drops channel after channel onto the cells; true when every window shows a picture.
// The drops are spread over one key-frame interval, as the bare decoders beside them start: cameras
// are not started together, so their key frames do not all fall on one instant.
bool OpenWindows(ClientLiveRun& run, int windows)
{
    run.Page().setPageNum(windows);
    QTreeWidgetItem* recorder =
        run.Page().OrgTree()->Tree()->findItems(ClientLiveRun::kRecorder, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    if (!recorder || recorder->childCount() < windows)
        return false;
    const int frameMs = 1000 / kFps;
    for (int i = 0; i < windows; ++i) {
        if (i > 0)
            PlayingWindows::RunEventLoopFor(
                int(StartDelayFrames(i, windows) - StartDelayFrames(i - 1, windows)) * frameMs);
        run.Page().OrgTree()->slot_DragEvent(recorder->child(i), i);
    }
    return ClientLiveRun::WaitFor([&] { return PlayingWindows::WithAPicture() >= windows; }, 60000);
}

// CPU ms per picture of single-threaded libavcodec decoding of the clip on `streams` threads at once.
double BareCpuPerPictureMs(const std::vector<std::vector<uint8_t>>& clip, int streams)
{
    std::atomic<uint64_t> pictures{0};
    const double before = ProcessCpuSeconds();
    std::vector<std::thread> threads;
    for (int i = 0; i < streams; ++i)
        threads.emplace_back([&] {
            const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
            AVCodecContext* decoder = avcodec_alloc_context3(codec);
            decoder->thread_count = 1;
            decoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
            AVPacket* packet = av_packet_alloc();
            AVFrame* picture = av_frame_alloc();
            if (avcodec_open2(decoder, codec, nullptr) == 0)
                for (int round = 0; round < 2; ++round)
                    for (const auto& block : clip) {
                        if (block.size() <= 32 || av_new_packet(packet, int(block.size() - 32)) < 0)
                            continue;
                        std::copy(block.begin() + 32, block.end(), packet->data);
                        avcodec_send_packet(decoder, packet);
                        av_packet_unref(packet);
                        while (avcodec_receive_frame(decoder, picture) == 0) {
                            ++pictures;
                            av_frame_unref(picture);
                        }
                    }
            av_frame_free(&picture);
            av_packet_free(&packet);
            avcodec_free_context(&decoder);
        });
    for (auto& thread : threads)
        thread.join();
    return pictures ? (ProcessCpuSeconds() - before) * 1000.0 / double(pictures) : 0;
}

// Resident memory each of `decoders` paced bare decoders of the clip adds while they all decode.
double BareMbPerDecoder(const std::vector<std::vector<uint8_t>>& clip, int decoders)
{
    const double before = ResidentMb();
    BareDecoders bare(decoders, clip, kFps);
    bare.start(size_t(4 * kFps));
    // The last one starts within one key-frame interval (2 s), then holds its pictures.
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    const double during = ResidentMb();
    bare.join();
    return (during - before) / double(decoders);
}

// Seconds from the end of the open-all's wait to the last window's first picture; -1 when one never shows.
// `spread`: seconds from the first to the last open reaching the simulator.
double OpenAllAtOnce(ClientLiveRun& run, int windows, double* spread)
{
    run.Page().setPageNum(windows);
    if (CDeviceRef device(uint32_t(run.RecorderId())); device) {
        DEVICE_INFO copy(*device);
        copy.FirstPlay = 0;   // its channels go into free windows again
        COrgDataStore::GetInstance()->ModifyDevice(run.RecorderId(), &copy);
    }
    const auto start = Clock::now();
    run.Page().OrgTree()->slot_PlayAll();
    if (!ClientLiveRun::WaitFor([&] { return PlayingWindows::WithAPicture() >= windows; }, 30000))
        return -1;
    const double last = std::chrono::duration<double>(Clock::now() - start).count() - kOpenAllWaitS;
    *spread = double(run.RecorderStat("open-spread-ms")) / 1000.0;
    return last;
}

// Frame sent to picture drawn at 16 windows: each run's median, 90th percentile and worst.
bool LatencyFigure(FILE* out, ClientLiveRun& run, int runs, double seconds)
{
    constexpr int kWindows = 16;
    Figure median, p90, worst, count;
    for (int r = 0; r < runs; ++r) {
        if (!OpenWindows(run, kWindows)) {
            std::fprintf(out, "%d windows did not all show a picture\n", kWindows);
            return false;
        }
        for (CDecodeChannel* channel : PlayingWindows::Channels())
            PlayingWindows::Play()->SetDisplayCallBack(uint32_t(channel->ChannelIndex()), &OnPictureShown, 0);
        PlayingWindows::RunEventLoopFor(2000);   // settled
        {
            std::lock_guard<std::mutex> lock(g_latencyMutex);
            g_latencies.clear();
        }
        PlayingWindows::RunEventLoopFor(int(seconds * 1000));
        std::vector<double> latencies;
        {
            std::lock_guard<std::mutex> lock(g_latencyMutex);
            latencies.swap(g_latencies);
        }
        run.CloseAll(30000);
        median.Add(Percentile(latencies, 0.5));
        p90.Add(Percentile(latencies, 0.9));
        worst.Add(Percentile(latencies, 1.0));
        count.Add(double(latencies.size()));
    }
    median.Print(out, "frame sent -> drawn, 16 windows: median", "ms", "< 8", median.Median() < 8);
    p90.Print(out, "  90th percentile", "ms", "< 16", p90.Median() < 16);
    worst.PrintReference(out, "  worst", "ms");
    count.PrintReference(out, "  pictures measured per run", "");
    return true;
}

bool CpuFigure(FILE* out, ClientLiveRun& run, const std::vector<std::vector<uint8_t>>& clip, int runs, double seconds)
{
    Figure ratio, pacedRatio;
    for (int r = 0; r < runs; ++r) {
        if (!OpenWindows(run, 16)) {
            std::fprintf(out, "16 windows did not all show a picture\n");
            return false;
        }
        const PlayingWindows::Span playing = PlayingWindows::Measure(16, seconds, kFps);
        run.CloseAll(30000);
        const double bare = BareCpuPerPictureMs(clip, 16);
        ratio.Add(bare > 0 ? playing.cpuPerPictureMs / bare : 0);
        const double paced = BareDecoders::PacedCpuPerPictureMs(clip, 16, kFps, seconds);
        pacedRatio.Add(paced > 0 ? playing.cpuPerPictureMs / paced : 0);
    }
    // Paced bare decoders are the fair peer: they sleep between pictures as the windows do.
    pacedRatio.Print(out, "CPU per shown picture, 16 windows, over paced bare decoding", "x", "<= 1.08",
          pacedRatio.Median() <= 1.08);
    ratio.PrintReference(out, "  the same over bare decoding flat out", "x");
    return true;
}

// Windows that lose no picture in any run (16 windows only set the memory figure's base), beside as many
// paced bare decoders on the same cores with no picture later than a window would still show it; and
// the resident memory each window adds between 16 and 32.
void CapacityFigures(FILE* out, ClientLiveRun& run, const std::vector<std::vector<uint8_t>>& clip, int runs,
                     double seconds)
{
    Figure memoryPerWindow, memoryPerDecoder;
    std::vector<double> resident16(size_t(runs), 0);
    int capacity = 0, bareCapacity = 0;
    bool stillMet = true, bareStillMet = true;
    for (int windows : {16, 32, 40, 48, 56}) {
        Figure lost, worst, late;
        for (int r = 0; r < runs; ++r) {
            if (!OpenWindows(run, windows)) {
                lost.Add(-1);
                run.CloseAll(30000);
                continue;
            }
            const PlayingWindows::Span playing = PlayingWindows::Measure(windows, seconds, kFps);
            lost.Add(double(playing.lost));
            worst.Add(playing.worstShare);
            if (windows == 16)
                resident16[size_t(r)] = playing.residentMb;
            else if (windows == 32 && resident16[size_t(r)] > 0)
                memoryPerWindow.Add((playing.residentMb - resident16[size_t(r)]) / 16.0);
            run.CloseAll(30000);
        }
        const bool none = lost.Min() == 0 && lost.Max() == 0;
        if (windows == 16)
            continue;
        if (none && stillMet)
            capacity = windows;
        stillMet = stillMet && none;
        for (int r = 0; r < runs; ++r) {
            BareDecoders bare(windows, clip, kFps);
            bare.start(size_t(seconds * kFps));
            bare.join();
            late.Add(double(bare.late()));
        }
        const bool noneLate = late.Max() == 0;
        if (noneLate && bareStillMet)
            bareCapacity = windows;
        bareStillMet = bareStillMet && noneLate;
        std::fprintf(out, "  %2d windows: pictures lost min / median / max %6.0f / %6.0f / %6.0f, worst window shows "
                     "min / median %5.1f / %5.1f %%; as many paced bare decoders: late %4.0f / %4.0f / %4.0f\n",
                     windows, lost.Min(), lost.Median(), lost.Max(), worst.Min() * 100, worst.Median() * 100,
                     late.Min(), late.Median(), late.Max());
    }
    std::fprintf(out, "%-66s %9d %-17s  target %-10s %s\n", "windows with no picture lost in every run", capacity, "",
                 ">= 48", capacity >= 48 ? "met" : "OVER");
    std::fprintf(out, "%-66s %9d\n", "  paced bare decoders with no picture late in every run, same cores", bareCapacity);
    memoryPerWindow.Print(out, "memory per added window (RSS slope, 16 to 32 windows)", "MB", "< 13",
          memoryPerWindow.Median() < 13);
    for (int r = 0; r < runs; ++r)
        memoryPerDecoder.Add(BareMbPerDecoder(clip, 16));
    memoryPerDecoder.PrintReference(out, "  of it, held by a bare decoder of the same stream by itself", "MB");
}

}   // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const double seconds = argc > 2 ? std::max(2.0, std::atof(argv[2])) : 6.0;
    const std::string only = argc > 3 ? argv[3] : "";
    auto wanted = [&](const char* figure) { return only.empty() || only == figure; };
    const CorePinning cores(kClientCores);
    ClientBench bench(argc, argv);
    if (!bench.Start(ClientBench::CameraRecorderXml(ClientLiveRun::kMaxWindows)))
        return 1;
    FILE* out = bench.Out();
    ClientLiveRun& run = bench.Run();
    cores.PinToOther(run.Devsim().Pid());
    cores.PinToClient(FindXServer());
    const auto clip = CaptureStream(CSdkManager::GetInstance()->GetNetSdk(0), run.Devsim().Find(ClientLiveRun::kRecorder),
                                    kSubStream, 100);
    std::fprintf(out, "whole client and X server on %d cores, rurivi-devsim on %d; camera-like 1080p25 streams "
                 "(High, 3.5 Mbit/s, key frame every 2 s); %d runs of %.0f s; load average at start %.1f\n",
                 cores.ClientCores(), cores.OtherCores(), runs, seconds, LoadAverage());

    if (wanted("latency") && !LatencyFigure(out, run, runs, seconds))
        return 1;
    if (wanted("cpu") && !CpuFigure(out, run, clip, runs, seconds))
        return 1;
    if (wanted("capacity"))
        CapacityFigures(out, run, clip, runs, seconds);
    Figure openAll, openSpread;
    if (wanted("open-all")) {
        for (int r = 0; r < runs; ++r) {
            double spread = 0;
            openAll.Add(OpenAllAtOnce(run, ClientLiveRun::kMaxWindows, &spread));
            openSpread.Add(spread);
            run.CloseAll(30000);
            ClientLiveRun::WaitFor([&] { return run.RecorderStat("streams") == 0; }, 30000);
        }
        openAll.Print(out, "64 windows opened at once: last first picture after the wait", "s", "< 1 always",
              openAll.Min() >= 0 && openAll.Max() < 1.0);
        std::fprintf(out, "  (max %.3f s; first to last open at the recorder min / median / max %.3f / %.3f / %.3f s)\n",
                     openAll.Max(), openSpread.Min(), openSpread.Median(), openSpread.Max());
    }
    std::fprintf(out, "load average at the end %.1f\n", LoadAverage());
    return 0;
}
