// Live windows opened at once through the live-view handle against rurivi-devsim: the time until
// every window shows its first frame (median of runs, for 16 and 64 windows), and the client's CPU
// per displayed frame while they play, beside bare libavcodec decoding of the same stream.
// Run: xvfb-run -a -s "-screen 0 1280x800x24" build/bench/bench_logic_live_windows [runs]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "BareDecode.h"
#include "CpuMeter.h"
#include "GridRun.h"
#include "LivePage.h"
#include "app/CCipherKey.h"
#include "app/CPlayWndInfo.h"
#include "kxsdk/ClientRecords.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CRealPlayMdl.h"
#include "logic/CRealPlaySession.h"
#include "logic/CSdkManager.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "support/CDevSimProcess.h"
#include "StreamCapture.h"
#include "testsupport/TempQtFolder.h"
// Last: Xlib's macros clash with the headers above.
#include <X11/Xlib.h>
#include "TestWindow.h"

namespace {

using Clock = std::chrono::steady_clock;
using playsdk_test::Rgb;

// Also the channel count that DeviceXml gives the simulated device, so window i can show channel i
// in every run. OpenAll and the functions beside it take counts up to this.
constexpr int kMaxWindows = 64;
constexpr int kColumns = 8;
constexpr int kWndWidth = 120, kWndHeight = 68;
constexpr double kPlaySeconds = 5.0;

// Gives each of the 64 channels its own colour by writing i in base 4, one digit per component.
// Channel 37 has the digits 1, 1 and 2, which makes #7070B0. Two channels differ by at least 0x40
// in some component and no component is below 0x30, which is what lets Near tell them apart.
Rgb ChannelColour(int i)
{
    return Rgb{uint8_t(0x30 + 0x40 * (i % 4)), uint8_t(0x30 + 0x40 * ((i / 4) % 4)), uint8_t(0x30 + 0x40 * (i / 16))};
}

std::string DeviceXml()
{
    std::string xml = "<DevSim>\n  <Device name=\"nvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"1\""
                      " analog=\"64\" main=\"320x180\" sub=\"160x96\" fps=\"10\">\n";
    for (int i = 0; i < kMaxWindows; ++i) {
        const Rgb c = ChannelColour(i);
        char line[96];
        std::snprintf(line, sizeof line, "    <Channel index=\"%d\" colour=\"#%02X%02X%02X\"/>\n", i, c.r, c.g, c.b);
        xml += line;
    }
    return xml + "  </Device>\n</DevSim>\n";
}

// Allows 24 per component for what lossy coding and colour conversion change. Channel colours are
// at least 64 apart, so a pixel can't match two of them, and the darkest component, 48, keeps a
// window cleared to black from matching.
bool Near(const Rgb& a, const Rgb& b)
{
    return std::abs(a.r - b.r) <= 24 && std::abs(a.g - b.g) <= 24 && std::abs(a.b - b.b) <= 24;
}

// Works on its own copy, so the caller's order is kept. With an even count it takes the upper of
// the two middle values: of four, the third.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One count for all windows together. It is atomic so that display callbacks may raise it while
// the main thread reads it.
std::atomic<uint64_t> g_shown{0};

void OnDisplay(int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, uint64_t)
{
    ++g_shown;
}

// The member order matters: destruction runs from the bottom up, so the page goes before the
// windows, decode channels, SDKs and context it works with, and the simulator goes last.
struct Bench {
    CDevSimProcess devsim;
    TempQtFolder tree;
    std::unique_ptr<CGlobalContext> context;
    std::unique_ptr<CSdkManager> sdk;
    std::unique_ptr<CDecodeChannelManager> decoders;
    std::vector<std::unique_ptr<playsdk_test::TestWindow>> windows;
    std::unique_ptr<LivePage> page;
    Display* display = nullptr;
    uint32_t nvr = 0;

    // Builds the client around a running simulator, whose port is known only after Start. The
    // result is false when the simulator doesn't start, the display can't be opened or the last
    // window isn't ok.
    bool Setup()
    {
        std::string why;
        if (!devsim.Start(DeviceXml(), &why)) {
            std::fprintf(stderr, "rurivi-devsim: %s\n", why.c_str());
            return false;
        }
        tree.MakeFolder("bin");
        tree.MakeFolder("Organization");
        // Both paths must point into the temporary tree before the default file is created and the
        // store loads, or the bench would work on other data.
        CCipherKey::Instance().SetKeyFile(tree.Path("Organization/Cipher.ini").toStdString());
        StoreEnvironment::SetOrgFolder(tree.Path("Organization"));
        XMLDeviceInfo::CreateDefaultFile();
        COrgDataStore::GetInstance()->LoadAll();
        context = std::make_unique<CGlobalContext>(tree.Path("bin"));
        sdk = std::make_unique<CSdkManager>(QString::fromStdString(CDevSimProcess::StageDir()) + "/bin",
                                            CNetSdkWrapper::P2PServer{});
        sdk->LoadAll();
        decoders = std::make_unique<CDecodeChannelManager>(sdk.get(), context.get());
        decoders->SetChannelCount(150);
        display = XOpenDisplay(nullptr);
        // Eight columns with gaps of 4 pixels: window 9 is at (124, 72). All 64 take less than 992
        // by 576, so none is covered or off the 1280x800 screen, and their pixels can be read
        // back.
        for (int i = 0; i < kMaxWindows; ++i) {
            windows.push_back(std::make_unique<playsdk_test::TestWindow>((i % kColumns) * (kWndWidth + 4),
                                                                         (i / kColumns) * (kWndHeight + 4),
                                                                         kWndWidth, kWndHeight));
            // The widget pointer is only a distinct, non-null number and points to no object, so
            // it must not be dereferenced. The real X window id is passed beside it.
            context->SetWndWidget(reinterpret_cast<QWidget*>(uintptr_t(0x1000 + i)), windows.back()->id(), i, 0);
        }
        page = std::make_unique<LivePage>(*context, CLiveServices{sdk.get(), decoders.get(), context.get()});
        const CDevSimProcess::Device device = devsim.Find("nvr");
        DEVICE_INFO record;
        // The user name and password have to equal those in DeviceXml, while address and port come
        // from the simulator that is running.
        store::CopyTextField(record.DevName, "nvr");
        store::CopyTextField(record.Adress, device.address);
        store::CopyTextField(record.UserName, "admin");
        store::CopyTextField(record.PassWord, "pw");
        record.Port = device.port;
        nvr = uint32_t(COrgDataStore::GetInstance()->AddDevice(&record, false));
        return display && windows.back()->ok();
    }

    // Blackens the windows so that a picture left from the run before can't pass for the new first
    // frame. The background colour alone changes nothing on screen until XClearWindow paints it,
    // and XSync waits until the server has done so, before the caller starts its clock.
    void ClearWindows(int count)
    {
        for (int i = 0; i < count; ++i) {
            XSetWindowBackground(display, Window(windows[size_t(i)]->id()), BlackPixel(display, DefaultScreen(display)));
            XClearWindow(display, Window(windows[size_t(i)]->id()));
        }
        XSync(display, False);
    }

    // Opens `count` windows at once; seconds until the last one shows its channel, or -1.
    double OpenAll(int count)
    {
        ClearWindows(count);
        std::vector<bool> shown(size_t(count), false);
        int left = count;
        // Started after the clearing, so only the opening itself is timed.
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i)
            page->Handle().OpenVideo(nvr, uint32_t(i), 1, i, 1, 0);
        // Opening only starts the work; the page's messages have to be pumped for it to go on. The
        // condition is tested during the pumping, and after 30 seconds without success the result
        // is -1.
        const bool all = page->PumpUntil(
            [&] {
                // Samples one pixel, at (30, 34), of each window still waiting. A window that has
                // matched once stays counted and isn't read again, which keeps the polling cheap
                // towards the end.
                for (int i = 0; i < count; ++i)
                    if (!shown[size_t(i)] && Near(windows[size_t(i)]->pixel(kWndWidth / 4, kWndHeight / 2),
                                                  ChannelColour(i))) {
                        shown[size_t(i)] = true;
                        --left;
                    }
                return left == 0;
            },
            30000);
        return all ? std::chrono::duration<double>(Clock::now() - start).count() : -1;
    }

    // CPU ms of the whole process per displayed frame while the open windows play.
    uint64_t BlocksFed(int count)
    {
        // Sums running totals, so a caller needs the difference of two readings. A window whose
        // session isn't found adds nothing.
        uint64_t fed = 0;
        for (int i = 0; i < count; ++i)
            if (auto session = page->LiveModule()->FindSession(CRealPlayMdl::SessionKey(nvr, uint32_t(i))))
                fed += session->DataCount();
        return fed;
    }

    // `fed`: the stream blocks that reached the decode channels meanwhile.
    double CpuPerShownFrame(int count, uint64_t* frames, uint64_t* fed)
    {
        // Needs the windows open, since the callback is set on the decode index of each live
        // session.
        CPlaySdkWrapper* play = sdk->GetPlaySdk(sdk->GetDecodeType(0));
        for (int i = 0; i < count; ++i)
            if (auto session = page->LiveModule()->FindSession(CRealPlayMdl::SessionKey(nvr, uint32_t(i))))
                play->SetDisplayCallBack(uint32_t(session->DecodeIndex()), &OnDisplay, 0);
        // Lets playing settle with the callbacks in place before the counter is zeroed and the
        // starting values are read.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        g_shown = 0;
        const uint64_t fedBefore = BlocksFed(count);
        const double before = ProcessCpuSeconds();
        // The condition is never true, so this pumps for the full 5 seconds. A plain sleep would
        // leave the page's messages unhandled while the windows play.
        page->PumpUntil([] { return false; }, int(kPlaySeconds * 1000));
        const double cpu = ProcessCpuSeconds() - before;
        *fed = BlocksFed(count) - fedBefore;
        *frames = g_shown.load();
        // With 64 windows at 10 fps, 5 seconds give about 3200 frames, so 3.2 s of CPU would be 1
        // ms per frame. Zero stands for no frame shown.
        return *frames ? cpu * 1000.0 / double(*frames) : 0;
    }

    void CloseAll(int count)
    {
        // Taken before the first close is sent, so that an answer arriving early still counts. The
        // wait then ends at `count` further answers or after 30 seconds.
        size_t from = page->answers.size();
        for (int i = 0; i < count; ++i)
            page->Handle().CloseVideo(i, 1);
        page->PumpUntil([&] { return page->answers.size() >= from + size_t(count); }, 30000);
    }

    // The first blocks of channel 0's main stream, for the bare reference.
    std::vector<std::vector<uint8_t>> CaptureClip(size_t blocks)
    {
        return CaptureStream(sdk->GetNetSdk(0), devsim.Find("nvr"), 1, blocks);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // At least one run is needed, as the last one also measures the CPU. Text that isn't a number
    // reads as 0 and so becomes 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // The last argument 0 keeps a value already set in the environment; the built-in folder is
    // only the default.
    setenv("RURIVI_STAGE", RURIVI_STAGE_DIR, 0);
    Bench bench;
    if (!bench.Setup())
        return 1;
    // The capture uses a login of its own and ends it, so the page's first open below still has to
    // log in.
    const auto clip = bench.CaptureClip(40);
    std::printf("bare libavcodec decoding of the same stream (%zu blocks of 320x180 at 10 fps)\n", clip.size());
    // The first open also logs the device in.
    const double withLogin = bench.OpenAll(16);
    bench.CloseAll(16);
    std::printf("first open of 16 windows, login included: %.3f s\n\n", withLogin);
    std::printf("%8s %14s %10s %10s %12s %12s %8s\n", "windows", "median open s", "fed", "shown", "cpu/frame ms",
                "bare ms", "ratio");
    for (int count : {16, 64}) {
        std::vector<double> opens;
        double cpuPerFrame = 0;
        uint64_t frames = 0;
        uint64_t fed = 0;
        for (int run = 0; run < runs; ++run) {
            opens.push_back(bench.OpenAll(count));
            // Measured once per window count, on the last run, and before CloseAll because the
            // windows must still be playing.
            if (run == runs - 1)
                cpuPerFrame = bench.CpuPerShownFrame(count, &frames, &fed);
            bench.CloseAll(count);
        }
        const double bare = BareDecodeCpuPerFrameMs(clip, count, 20);
        std::printf("%8d %14.3f %10llu %10llu %12.3f %12.3f %8.2f\n", count, Median(opens), (unsigned long long)fed,
                    (unsigned long long)frames,
                    cpuPerFrame, bare, bare > 0 ? cpuPerFrame / bare : 0.0);
        std::fflush(stdout);
    }
    std::printf("\ntarget: every one of 64 windows shows its first frame in under 2 s (median)\n");
    // The page goes first, while the device store it was used with still exists.
    bench.page.reset();
    COrgDataStore::ReleaseInstance();
    return 0;
}
