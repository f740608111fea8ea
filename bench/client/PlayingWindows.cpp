#include "PlayingWindows.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>

#include <QEventLoop>
#include <QTimer>

#include "CpuMeter.h"
#include "logic/CDecodeChannel.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CSdkManager.h"

namespace {

std::array<std::atomic<uint64_t>, 256> g_shown{};

std::atomic<uint64_t>& Shown(const CDecodeChannel* channel)
{
    return g_shown[size_t(channel->ChannelIndex()) % g_shown.size()];
}

void OnDrawn(int32_t port, uint64_t, uint64_t)
{
    if (port >= 0 && size_t(port) < g_shown.size())
        ++g_shown[size_t(port)];
}

}   // namespace

std::vector<CDecodeChannel*> PlayingWindows::Channels()
{
    CDecodeChannelManager* channels = CDecodeChannelManager::GetInstance();
    std::vector<CDecodeChannel*> playing;
    for (int i = 0; i < channels->ChannelCount(); ++i)
        if (CDecodeChannel* channel = channels->GetChannel(i); channel && channel->GetDisplayWndCount() > 0)
            playing.push_back(channel);
    return playing;
}

CPlaySdkWrapper* PlayingWindows::Play()
{
    CSdkManager* sdk = CSdkManager::GetInstance();
    return sdk->GetPlaySdk(sdk->GetDecodeType(0));
}

int PlayingWindows::WithAPicture()
{
    int shown = 0;
    PLAYAPI_FRAME_TIME time{};
    for (CDecodeChannel* channel : Channels())
        shown += channel->QueryInfo(0, PLAYAPI_QUERY_FRAME_TIME, &time, int(sizeof time), nullptr);
    return shown;
}

// A precise timer: a coarse one may end a 6 s span 0.3 s early, which looked like seven pictures lost in
// every window.
void PlayingWindows::RunEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

PlayingWindows::Span PlayingWindows::Measure(int windows, double seconds, int fps)
{
    // The client registers no draw function: counting them costs the client nothing of its own.
    const std::vector<CDecodeChannel*> playing = Channels();
    for (CDecodeChannel* channel : playing)
        Play()->RigisterDrawFun(uint32_t(channel->ChannelIndex()), &OnDrawn, 0);
    RunEventLoopFor(2000);   // settled
    const pid_t xServer = FindXServer();
    for (CDecodeChannel* channel : playing)
        Shown(channel) = 0;
    const auto spanStart = std::chrono::steady_clock::now();
    const double xBefore = ProcessCpuSecondsOf(xServer);
    const double clientBefore = ProcessCpuSeconds();
    const uint64_t switchesBefore = ContextSwitches();
    RunEventLoopFor(int(seconds * 1000));
    const double xCpu = ProcessCpuSecondsOf(xServer) - xBefore;
    const double cpu = ProcessCpuSeconds() - clientBefore + xCpu;
    const uint64_t switches = ContextSwitches() - switchesBefore;
    Span result;
    // The pictures sent over the span as it was measured, not as it was asked for.
    const double sent = fps * std::chrono::duration<double>(std::chrono::steady_clock::now() - spanStart).count();
    result.worstShare = playing.size() == size_t(windows) ? 1.0 : 0.0;
    for (CDecodeChannel* channel : playing) {
        const uint64_t drawn = Shown(channel).load();
        result.shown += drawn;
        // One picture either side of the measured span is the span's edge, not a loss.
        result.lost += drawn + 2 < uint64_t(sent) ? uint64_t(sent) - 2 - drawn : 0;
        result.worstShare = std::min(result.worstShare, double(drawn) / sent);
    }
    result.cpuPerPictureMs = result.shown ? cpu * 1000.0 / double(result.shown) : 0;
    result.xServerShare = cpu > 0 ? xCpu / cpu : 0;
    result.switchesPerPicture = result.shown ? double(switches) / double(result.shown) : 0;
    result.residentMb = ResidentMb();
    return result;
}
