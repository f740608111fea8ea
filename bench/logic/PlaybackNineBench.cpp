// Nine playbacks by time in sync (the playback page's most): rurivi-devsim's recordings through
// the staged device-access library and nine playback sessions into nine X windows, sustained. After
// a second of warm-up it counts the frames the device paced out, those that reached the decode
// channels, those drawn (the play library's display callback) and so those dropped, and the
// process CPU per drawn frame, beside bare libavcodec decoding of the same nine spans in the same
// process (the reference). The CPU per shown picture of the whole client's playback page over paced
// bare decoders, which its target is set for, is bench/playback/bench_playback_page cpu.
// Run: xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_logic_playback [seconds]
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "kxsdk/ClientRecords.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CPlaybackSession.h"
#include "logic/CPlaySdkWrapper.h"
#include "logic/CPlaybackStore.h"
#include "logic/CSdkManager.h"
#include "logic/IPlaybackListener.h"
#include "store/DeviceInfo.h"
#include "support/CDevSimProcess.h"
#include "support/CTestDecoder.h"
#include "testsupport/TempQtFolder.h"
#include "wire/CKxFrameParser.h"
// Last: Xlib's macros clash with the headers above.
#include "TestWindow.h"

namespace {

// The window grid of three by three and the list of colours in DevsimConfig are laid out for
// exactly this many.
constexpr int kChannels = 9;
constexpr int kFps = 25;
constexpr int kWindowPortBase = 75;   // playback window n plays on port 75 + n
constexpr double kWarmUpSeconds = 1.0;

// One count per channel, starting at zero and never reset. Figures for a span are therefore
// differences, while the slowest window's count includes the warm-up.
std::atomic<uint64_t> g_drawn[kChannels];

// `user` is the channel number given when the callback was set; the remainder keeps the index
// inside the array for whatever value arrives.
void OnDisplay(int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, uint64_t user)
{
    ++g_drawn[user % kChannels];
}

// User plus system time of all threads of this process. Seconds and microseconds are summed apart,
// so no carry is needed: 1.7 s and 0.6 s become 1 + 1300000 / 1e6 = 2.3.
double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The sessions are built with a listener, but the bench reads their counters instead of following
// events.
class Quiet : public IPlaybackListener {
public:
    void OnPlaybackEvent(int32_t, CPlaybackSession*, uint32_t) override {}
};

// The reference: each span's frames decoded bare as they arrive.
struct BareDecoder {
    CTestDecoder decoder{1};
    // Turns true at the first block of kind 1 and stays so. Nothing is passed to the decoder
    // before that.
    bool key = false;
    std::atomic<uint64_t> frames{0};

    // The playback call hands back the decoder's own address as `user`. Blocks that don't parse,
    // and those of kind 3, are neither decoded nor counted; of the others the decoder gets just
    // the payload behind the header.
    static void OnData(int64_t, uint32_t, const uint8_t* data, uint32_t length, void* user)
    {
        auto* self = static_cast<BareDecoder*>(user);
        wire::KxFrameInfo header;
        if (!wire::CKxFrameParser::Parse(data, length, &header) || header.kind == 3)
            return;
        self->key = self->key || header.kind == 1;
        if (self->key)
            self->decoder.Decode(data + header.headerSize, header.payloadLength);
        ++self->frames;
    }
    static void OnProgress(int64_t, uint32_t, uint32_t, void*) {}
};

std::string DevsimConfig()
{
    std::string config = "<DevSim>\n  <Device name=\"nvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"1\""
                         " analog=\"9\" main=\"640x360\" sub=\"320x180\" fps=\"" +
                         std::to_string(kFps) + "\">\n";
    const char* colours[kChannels] = {"#E01010", "#10E010", "#1010E0", "#E0E010", "#10E0E0",
                                      "#E010E0", "#808080", "#E08010", "#1080E0"};
    for (int i = 0; i < kChannels; ++i)
        config += "    <Channel index=\"" + std::to_string(i) + "\" colour=\"" + colours[i] + "\"/>\n";
    return config + "  </Device>\n</DevSim>\n";
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    // Unlike the other paths, the staged tree has no default here, so the run ends early without
    // it.
    const char* stage = std::getenv("RURIVI_STAGE");
    if (!stage) {
        std::fprintf(stderr, "set RURIVI_STAGE to the staged tree (build/stage)\n");
        return 1;
    }
    CDevSimProcess devsim;
    std::string why;
    if (!devsim.Start(DevsimConfig(), &why)) {
        std::fprintf(stderr, "simulator: %s\n", why.c_str());
        return 1;
    }
    const CDevSimProcess::Device nvr = devsim.Find("nvr");
    TempQtFolder tree;
    tree.MakeFolder("bin");
    tree.MakeFolder("Organization");
    CCipherKey::Instance().SetKeyFile(tree.Path("Organization/Cipher.ini").toStdString());
    CGlobalContext context(tree.Path("bin"));
    CSdkManager sdk(QString(stage) + "/bin", CNetSdkWrapper::P2PServer{});
    sdk.LoadAll();
    CNetSdkWrapper* net = sdk.GetNetSdk(0);
    CDecodeChannelManager channels(&sdk, &context);
    channels.SetChannelCount(150);
    kxsdk::LoginInfoRecord info{};
    // This value is printed when no device-access library was loaded, because LoginDevice isn't
    // called then.
    int32_t error = 256;
    DEVICE_INFO device;
    // The record lives on the stack. Its first reference stands for this function's own hold,
    // beside the one findDevice adds at each lookup.
    device.ID = 1;
    device.RefCount = 1;
    device.LoginHandle = net ? net->LoginDevice(nvr.address.c_str(), uint32_t(nvr.port), "admin", "pw", &info, &error, 0) : 0;
    if (!device.LoginHandle) {
        std::fprintf(stderr, "login failed: %d\n", error);
        return 1;
    }
    const uint32_t now = uint32_t(time(nullptr));
    // Goes back a day, rounds down to a half hour and adds 30 seconds. For now = 1000000000 that
    // is 999913600, then 999912600, then 999912630.
    const uint32_t start = ((now - 86400) / 1800) * 1800 + 30;   // inside a recording of every channel
    // Ten minutes longer than the measurement needs, so that the span doesn't run out while frames
    // are counted. With the default 20 seconds it is 621 seconds long.
    const uint32_t end = start + uint32_t(seconds + kWarmUpSeconds) + 600;

    // Bare decoding of the nine spans.
    std::vector<std::unique_ptr<BareDecoder>> bare;
    std::vector<int64_t> bareHandles;
    // Read before the playbacks start and again after they are stopped, so the reference includes
    // their setup and teardown.
    double cpu = CpuSeconds();
    for (int ch = 0; ch < kChannels; ++ch) {
        // Each decoder is allocated on its own because its address goes to the library below;
        // growing the vector then moves only the pointers.
        bare.push_back(std::make_unique<BareDecoder>());
        bareHandles.push_back(net->PlaybackByTime(device.LoginHandle, uint32_t(ch), start, end,
                                                  reinterpret_cast<void*>(&BareDecoder::OnProgress),
                                                  reinterpret_cast<void*>(&BareDecoder::OnData),
                                                  uint64_t(reinterpret_cast<uintptr_t>(bare.back().get())), 0, 0));
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // All playbacks are stopped before the CPU time and the frame counts are read, so that both
    // cover the same work.
    for (int64_t handle : bareHandles)
        net->StopPlayback(handle, 0, 0);
    const double bareCpu = CpuSeconds() - cpu;
    uint64_t bareFrames = 0;
    for (const auto& decoder : bare)
        bareFrames += decoder->frames;

    // The same through nine playback sessions into nine windows.
    CPlaybackStore store;
    // The functions set here hold references to the locals above, so those must outlive the
    // sessions that call them.
    CPlaybackServices services;
    services.netSdk = [&](int vendor) { return sdk.GetNetSdk(vendor); };
    services.channel = [&](int index) { return channels.GetChannel(index); };
    services.store = &store;
    // There is only one device, so the id is ignored. The reference is taken on behalf of whoever
    // asked.
    services.findDevice = [&](uint32_t) {
        device.AddRef();
        return &device;
    };
    services.now = [] { return uint32_t(time(nullptr)); };
    Quiet listener;
    std::vector<std::unique_ptr<playsdk_test::TestWindow>> windows;
    std::vector<std::unique_ptr<CPlaybackSession>> sessions;
    cpu = CpuSeconds();
    for (int ch = 0; ch < kChannels; ++ch) {
        // Fills a 1920x1080 screen without overlap, each window as large as the 640x360 main
        // stream. Channel 5 is in column 2 of row 1, at (1280, 360).
        windows.push_back(std::make_unique<playsdk_test::TestWindow>((ch % 3) * 640, (ch / 3) * 360, 640, 360));
        Time_Play_Info_t span{};
        span.playId = uint32_t(ch + 1);
        span.devId = 1;
        span.channel = uint32_t(ch);
        span.window = uint32_t(ch);
        span.nativeWnd = windows.back()->id();
        span.dayStart = start;
        span.begin = start;
        span.end = end;
        sessions.push_back(std::make_unique<CPlaybackSession>(&listener, services));
        // Zero means the session didn't start. The bench goes on with the others, and the missing
        // channel then shows up as a slowest window with 0 frames.
        if (sessions.back()->StartTime(false, span) == 0)
            std::fprintf(stderr, "channel %d did not start\n", ch);
    }
    CPlaySdkWrapper* play = sdk.GetPlaySdk(sdk.GetDecodeType(0));
    // Set once the sessions have been started, on the port of each window. Pictures drawn before
    // this are in no count.
    for (int ch = 0; ch < kChannels; ++ch)
        play->SetDisplayCallBack(uint32_t(kWindowPortBase + ch), &OnDisplay, uint64_t(ch));
    std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUpSeconds));
    // Adds up totals that run since each session began, so the warm-up is removed by subtracting
    // an earlier reading.
    auto fedNow = [&] {
        uint64_t fed = 0;
        for (const auto& session : sessions)
            fed += session->DataCount();
        return fed;
    };
    auto drawnNow = [] {
        uint64_t drawn = 0;
        for (const auto& count : g_drawn)
            drawn += count;
        return drawn;
    };
    const uint64_t fedBefore = fedNow();
    const uint64_t drawnBefore = drawnNow();
    uint64_t refusedBefore = 0;
    for (const auto& session : sessions)
        refusedBefore += session->RefusedCount();
    // The CPU reading comes last before the wait, so that collecting the starting counts isn't
    // charged to the sessions.
    cpu = CpuSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const uint64_t fed = fedNow() - fedBefore;
    const uint64_t drawn = drawnNow() - drawnBefore;
    uint64_t refused = 0;
    for (const auto& session : sessions)
        refused += session->RefusedCount();
    refused -= refusedBefore;
    const double sessionCpu = CpuSeconds() - cpu;
    // Starts at the largest value so that the first count always replaces it.
    uint64_t slowest = UINT64_MAX;
    for (const auto& count : g_drawn)
        slowest = std::min<uint64_t>(slowest, count.load());
    // The sessions play over this login, so they have to be gone before Logout.
    sessions.clear();
    net->Logout(device.LoginHandle);

    const double bareMs = bareFrames ? bareCpu * 1000.0 / double(bareFrames) : 0;
    const double sessionMs = drawn ? sessionCpu * 1000.0 / double(drawn) : 0;
    // Worked out from the frame rate and not counted: 9 channels at 25 fps for 20 seconds make
    // 4500.
    const uint64_t paced = uint64_t(double(kChannels * kFps) * seconds);
    // A frame fed just before the interval can be drawn inside it, so `drawn` may be the larger.
    // The unsigned difference would then wrap to a huge number, hence the 0.
    const uint64_t dropped = fed > drawn ? fed - drawn : 0;
    std::printf("%d channels at %d fps in sync, %.0f s measured after %.0f s of warm-up\n", kChannels, kFps, seconds,
                kWarmUpSeconds);
    std::printf("%-28s %9s %9s %9s %9s %9s %14s\n", "", "paced", "fed", "drawn", "dropped", "refused",
                "cpu/frame ms");
    std::printf("%-28s %9llu %9llu %9s %9s %9s %14.3f\n", "bare libavcodec decoding", (unsigned long long)paced,
                (unsigned long long)bareFrames, "-", "-", "-", bareMs);
    std::printf("%-28s %9llu %9llu %9llu %9llu %9llu %14.3f\n", "sessions into 9 windows", (unsigned long long)paced,
                (unsigned long long)fed, (unsigned long long)drawn, (unsigned long long)dropped,
                (unsigned long long)refused, sessionMs);
    // The slowest count began with the warm-up, so it is divided by both times: 525 frames over 21
    // seconds are 25 fps.
    std::printf("slowest window drew %llu (%.1f fps); cpu per drawn frame / bare decoding %.2f\n",
                (unsigned long long)slowest, double(slowest) / (seconds + kWarmUpSeconds),
                bareMs > 0 ? sessionMs / bareMs : 0.0);
    return 0;
}
