// The whole client playing live video: the main window with its live view page, a recorder of
// rurivi-devsim with the demo recorder's picture sizes and rate (640x360 main, 320x180 sub, 25 fps)
// but 64 channels, whose channels are dropped onto 16 and then 64 cells. For each: the time until every
// cell shows its channel (median of runs), the client's CPU per shown frame while they play beside bare
// libavcodec decoding of the same stream, frames the cells did not show, and memory per stream.
// Run: xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/client/bench_client_live_windows [runs] [seconds]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

#include <QApplication>

#include "BareDecode.h"
#include "ClientBenchSetup.h"
#include "ClientLiveRun.h"
#include "CpuMeter.h"
#include "StreamCapture.h"
#include "CLiveViewWidget.h"
#include "app/CInitLanguage.h"
#include "kxsdk/ClientRecords.h"
#include "logic/CDecodeChannel.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CSdkManager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFps = 25;
constexpr int kSubStream = 2;

// Atomic, so the count holds whichever threads draw the pictures; Play zeroes it as its measured
// span begins.
std::atomic<uint64_t> g_shown{0};

void OnDisplay(int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, uint64_t)
{
    ++g_shown;
}

double Median(std::vector<double> values)
{
    // An even count gives the upper of the two middle values. A run that timed out arrives as -1
    // and sorts first: 1.4, -1, 1.2 gives 1.2.
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Counts the pictures every playing decode channel draws from now on.
int CountShownFrames()
{
    CSdkManager* sdk = CSdkManager::GetInstance();
    CPlaySdkWrapper* play = sdk->GetPlaySdk(sdk->GetDecodeType(0));
    CDecodeChannelManager* channels = CDecodeChannelManager::GetInstance();
    int counted = 0;
    for (int i = 0; play && i < channels->ChannelCount(); ++i) {
        CDecodeChannel* channel = channels->GetChannel(i);
        // Channels without a display window are passed over, so this has to come after the windows
        // are opened. The callback is registered under the channel's own index, not the loop's.
        if (channel && channel->GetDisplayWndCount() > 0 && play->SetDisplayCallBack(uint32_t(channel->ChannelIndex()), &OnDisplay, 0))
            ++counted;
    }
    return counted;
}

// Reads the number after "dropped=" (8 characters) in the last line of the simulator's answer:
// "dropped=12" gives 12, and a line without the field gives 0. Play takes the difference of two
// readings, which leaves out earlier drops.
long SimulatorDropped(CDevSimProcess& devsim)
{
    const std::string answer = devsim.Control(std::string("stats ") + ClientLiveRun::kRecorder).back();
    const size_t at = answer.find("dropped=");
    return at == std::string::npos ? 0 : std::atol(answer.c_str() + at + 8);
}

struct Playing {
    uint64_t shown = 0;
    uint64_t sent = 0;
    long simulatorDropped = 0;
    double cpuPerFrameMs = 0;
    double xPerFrameMs = 0;
    double mbPerStream = 0;
};

// Measures one span of `seconds` over windows that are already open, taking counters before and
// after and dividing the CPU time by the frames drawn between.
Playing Play(ClientLiveRun& run, int windows, double seconds, double baselineMb)
{
    Playing result;
    CountShownFrames();
    // The condition never holds, so this waits out a full second and keeps the opening of the
    // streams out of the figures.
    ClientLiveRun::WaitFor([] { return false; }, 1000);
    const pid_t xServer = FindXServer();
    const long droppedBefore = SimulatorDropped(run.Devsim());
    // Zeroed after the simulator has been asked and right before the CPU readings, so frames and
    // CPU time cover the same span.
    g_shown = 0;
    const double cpuBefore = ProcessCpuSeconds();
    const double xBefore = xServer ? ProcessCpuSecondsOf(xServer) : 0;
    ClientLiveRun::WaitFor([] { return false; }, int(seconds * 1000));
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const double x = xServer ? ProcessCpuSecondsOf(xServer) - xBefore : 0;
    result.shown = g_shown.load();
    // Reckoned from the nominal rate, not counted: 16 windows at 25 fps for 5 s make 2000 frames,
    // 64 make 8000.
    result.sent = uint64_t(windows * kFps * seconds);
    result.simulatorDropped = SimulatorDropped(run.Devsim()) - droppedBefore;
    result.cpuPerFrameMs = result.shown ? cpu * 1000.0 / double(result.shown) : 0;
    result.xPerFrameMs = result.shown ? x * 1000.0 / double(result.shown) : 0;
    // The baseline is taken once, before the first window opens, so memory still resident from an
    // earlier pass counts here too.
    result.mbPerStream = (ResidentMb() - baselineMb) / windows;
    return result;
}

}   // namespace

int main(int argc, char** argv)
{
    // At least one run, as the last one does the playing; text that is no number becomes 0 and so
    // 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const double seconds = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 5.0;
    ClientBench bench(argc, argv);
    if (!bench.Start(ClientLiveRun::RecorderXml(ClientLiveRun::kMaxWindows, "640x360", "320x180", kFps)))
        return 1;
    FILE* out = bench.Out();
    ClientLiveRun& run = bench.Run();
    // Captured once after the client has started, since it uses the client's own network SDK; both
    // window counts are compared with this clip.
    const auto clip = CaptureStream(CSdkManager::GetInstance()->GetNetSdk(0),
                                    run.Devsim().Find(ClientLiveRun::kRecorder), kSubStream, 50);
    const double baselineMb = ResidentMb();
    std::fprintf(out, "whole client: main window and live view page, %d fps sub streams of 320x180; bare decoding of "
                "the same stream (%zu blocks)\n", kFps, clip.size());
    std::fprintf(out, "%8s %11s %9s %9s %8s %9s %12s %9s %7s %10s %10s\n", "windows", "first all s", "sent", "shown",
                "dropped", "sim drop", "cpu/frame ms", "bare ms", "ratio", "X ms/frame", "MB/stream");
    double firstOf64 = -1;
    for (int windows : {16, 64}) {
        std::vector<double> opens;
        Playing playing;
        for (int r = 0; r < runs; ++r) {
            const auto start = Clock::now();
            const bool all = run.OpenWindows(windows, 30000);
            // A run whose cells did not all show in 30 s is recorded as -1, which the table and
            // the target line carry on.
            opens.push_back(all ? std::chrono::duration<double>(Clock::now() - start).count() : -1);
            // Just the last run is played and measured, before CloseAll takes its windows away;
            // the earlier ones only add opening times.
            if (r == runs - 1)
                playing = Play(run, windows, seconds, baselineMb);
            run.CloseAll(30000);
        }
        if (windows == 64)
            firstOf64 = Median(opens);
        // Runs after the windows are closed, so the client's own playing does not compete with the
        // bare decoders.
        const double bare = BareDecodeCpuPerFrameMs(clip, windows, 10);
        // Shown can pass the nominal sent, say 2003 against 2000; the check then gives 0 where the
        // unsigned subtraction would wrap.
        const uint64_t dropped = playing.sent > playing.shown ? playing.sent - playing.shown : 0;
        std::fprintf(out, "%8d %11.3f %9llu %9llu %8llu %9ld %12.3f %9.3f %7.2f %10.3f %10.2f\n", windows, Median(opens),
                    (unsigned long long)playing.sent, (unsigned long long)playing.shown,
                    (unsigned long long)dropped, playing.simulatorDropped, playing.cpuPerFrameMs, bare,
                    bare > 0 ? playing.cpuPerFrameMs / bare : 0.0, playing.xPerFrameMs, playing.mbPerStream);
        std::fflush(out);
    }
    // A median of 1.9 s is met, 2.0 s is OVER, and so is the -1 of failed runs.
    std::fprintf(out, "\ntarget: every one of 64 windows shows its channel in under 2 s (median): %s\n",
                 firstOf64 >= 0 && firstOf64 < 2.0 ? "met" : "OVER");
    std::fprintf(out, "sent: the recorder's frames over the measured %.0f s (%d fps a window); dropped: sent less shown; "
                "sim drop: frames the simulator could not send\n", seconds, kFps);
    // A missed target shows in the text alone; the exit code is 1 just when the start fails.
    return 0;
}
