// One client receiving 64 live channels at 25 fps from rurivi-devsim for 30 s, through
// libNetSdkModule.so as the device-access library uses it. Prints frames expected, received and
// lost (the simulator's send-queue drops, damaged frames and gaps in each stream's timestamps),
// the CPU time per frame of both processes, how late the frames reach their callbacks, and how
// the client's memory grew. With `slow` > 0 the first `slow` channels' callbacks take 200 ms a
// frame (five times the frame interval): the others must stay on time and memory bounded.
//
//   devsim_live_bench [seconds] [channels] [slow]   (RURIVI_STAGE: the staged tree, default ./stage)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/CDevSimProcess.h"
#include "support/CNetSdkBinding.h"
#include "wire/CKxFrameParser.h"

namespace {

// Uses the system clock, not the steady one, because the result is compared with the timestamps
// carried in the frames.
uint64_t WallClockMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}

// Counters of one stream, written by the frame callback while the main thread reads them. The
// atomics make the type neither copyable nor movable, so a vector of it must get its full size
// when it is constructed.
struct Channel {
    bool slow = false;
    std::atomic<uint64_t> worstLateMs{0};   // since the measurement began
    std::atomic<uint64_t> frames{0};
    std::atomic<uint64_t> damaged{0};
    std::atomic<uint64_t> gaps{0};      // frames missing judged by the timestamps
    uint64_t lastStamp = 0;             // only the worker thread of the login touches it
};

// Runs on a library thread for each frame; `user` is the Channel registered with the stream. A
// frame that fails to parse adds to `damaged` only and leaves lastStamp alone, so it shows up
// again as a gap when the next good frame arrives.
int OnFrame(int64_t, const NET_SDK_FRAME* frame, void* user) {
    auto* channel = static_cast<Channel*>(user);
    wire::KxFrameInfo info;
    if (!wire::CKxFrameParser::Parse(frame->data, frame->length, &info)) {
        ++channel->damaged;
        return 1;
    }
    // Frames of this kind are left out of the count, the lateness and the gap check.
    if (info.kind == 3) return 1;
    const uint64_t late = WallClockMs() - std::min(info.timestampMs, WallClockMs());
    if (late > channel->worstLateMs) channel->worstLateMs = late;
    // The lateness is taken before this sleep, so a slow channel reports the delay built up by
    // earlier frames, not its own 200 ms.
    if (channel->slow) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // At 25 fps the stamps are 40 ms apart. A step of 120 ms counts 120 / 40 - 1 = 2 missing
    // frames; steps up to 60 ms pass as jitter, and 61 to 79 ms add 0 by integer division. A
    // lastStamp of 0 means no frame has come yet.
    if (channel->lastStamp && info.timestampMs > channel->lastStamp + 60)
        channel->gaps += (info.timestampMs - channel->lastStamp) / 40 - 1;
    channel->lastStamp = info.timestampMs;
    ++channel->frames;
    return 1;
}

// User plus system time of another process, read from its /proc stat line in clock ticks and
// converted to seconds. Gives 0 when the file can't be read, for example because the process has
// ended.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or parentheses, so fields
    // are counted from the last ")". Two characters further on starts field 3.
    size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Fields are numbered from 1 as in the proc manual: 14 is the user time and 15 the system
    // time.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Covers all threads of this process, so the library's own threads and the callbacks are included.
double SelfCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The name, user and password must match those main uses to find the device and log in. The 25 fps
// is also built into the 40 ms step in OnFrame and the expected count in Report.
std::string World(int channels) {
    std::ostringstream xml;
    xml << "<DevSim><Device name=\"bench\" address=\"127.0.0.41\" user=\"admin\" password=\"bench\" type=\"1\""
        << " analog=\"0\" digital=\"" << channels << "\" main=\"352x288\" sub=\"176x144\" fps=\"25\"/></DevSim>";
    return xml.str();
}

// Opens every channel's main stream with its own counter; false when one fails.
bool OpenStreams(CNetSdkBinding& sdk, int64_t login, std::vector<Channel>& state, std::vector<int64_t>* streams) {
    for (size_t c = 0; c < state.size(); ++c) {
        // The vector index doubles as the channel number of the request.
        NET_SDK_STREAM_REQUEST request{static_cast<uint32_t>(c), 0, 0, 0};
        int64_t stream = sdk.streamOpen(login, &request, 5000);
        // The library keeps the address of this element for the callback, so `state` must not be
        // resized or destroyed while the stream is open.
        if (!stream || sdk.setDataCallback(stream, &OnFrame, &state[c]) != 1) {
            std::fprintf(stderr, "stream %d failed\n", static_cast<int>(c));
            return false;
        }
        streams->push_back(stream);
    }
    return true;
}

// Relies on streams[i] belonging to state[i], which holds because OpenStreams appends in channel
// order. The callback is removed with the same function and user pointer it was registered with,
// before the stream is closed.
void CloseStreams(CNetSdkBinding& sdk, std::vector<Channel>& state, const std::vector<int64_t>& streams) {
    for (size_t i = 0; i < streams.size(); ++i) {
        sdk.removeDataCallback(streams[i], &OnFrame, &state[i]);
        sdk.streamClose(streams[i]);
    }
}

// Resident memory of this process in kB. The number follows the six characters of "VmRSS:", and
// atol skips the blanks in between; 0 when the line isn't found.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

struct Measurement {
    double wall = 0;
    uint64_t worstLateFast = 0, worstLateSlow = 0;
    long residentStartKb = 0, residentEndKb = 0;
    uint64_t frames = 0, gaps = 0, damaged = 0;
    double clientCpu = 0, simulatorCpu = 0;
    std::string stats;   // the simulator's own counters
};

// Takes readings, sleeps while the library's threads deliver frames, then takes them again and
// keeps the differences. The streams must already be open.
Measurement Measure(CDevSimProcess& simulator, std::vector<Channel>& state, int seconds) {
    uint64_t startFrames = 0, startGaps = 0;
    // The frame and gap counters keep running and their starting values are subtracted later. A
    // maximum can't be corrected by subtraction, so the worst lateness is set back to 0 instead.
    for (auto& c : state) startFrames += c.frames, startGaps += c.gaps, c.worstLateMs = 0;
    const long residentStart = ResidentKb();
    const double clientStart = SelfCpuSeconds();
    const double simulatorStart = ProcessCpuSeconds(simulator.Pid());
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    Measurement m;
    // The measured length is used, as the sleep may last longer than asked and the expected frame
    // count depends on it.
    m.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (auto& c : state) m.frames += c.frames, m.gaps += c.gaps, m.damaged += c.damaged;
    m.frames -= startFrames;
    m.gaps -= startGaps;
    m.clientCpu = SelfCpuSeconds() - clientStart;
    m.simulatorCpu = ProcessCpuSeconds(simulator.Pid()) - simulatorStart;
    // Asked for after both CPU readings, so that the cost of the request is not charged to the
    // frames.
    m.stats = simulator.Control("stats bench")[0];
    // The conditional picks which of the two maxima to update, so slow channels can't hide the
    // lateness of the others.
    for (auto& c : state) (c.slow ? m.worstLateSlow : m.worstLateFast) = std::max<uint64_t>(
                              c.slow ? m.worstLateSlow : m.worstLateFast, c.worstLateMs);
    m.residentStartKb = residentStart;
    m.residentEndKb = ResidentKb();
    return m;
}

void Report(const Measurement& m, int channels, int slow) {
    // For 30 s and 64 channels this is 30 * 25 * 64 = 48,000 frames.
    const double expected = m.wall * 25.0 * channels;
    // With no frames received, dividing by 1 avoids a division by zero.
    const double perFrame = static_cast<double>(m.frames ? m.frames : 1);
    std::printf("channels %d, %.1f s at 25 fps\n", channels, m.wall);
    std::printf("frames expected %.0f, received %llu (%.2f%%)\n", expected, static_cast<unsigned long long>(m.frames),
                100.0 * static_cast<double>(m.frames) / expected);
    std::printf("frames lost: %llu by timestamp gaps, %llu damaged; simulator %s\n",
                static_cast<unsigned long long>(m.gaps), static_cast<unsigned long long>(m.damaged), m.stats.c_str());
    std::printf("cpu per frame: client %.1f us, simulator %.1f us (client %.2f s, simulator %.2f s)\n",
                1e6 * m.clientCpu / perFrame, 1e6 * m.simulatorCpu / perFrame, m.clientCpu, m.simulatorCpu);
    std::printf("worst lateness: %llu ms on the %d channels on time", static_cast<unsigned long long>(m.worstLateFast),
                channels - slow);
    if (slow) std::printf(", %llu ms on the %d slow ones", static_cast<unsigned long long>(m.worstLateSlow), slow);
    std::printf("\nclient memory: %.1f MB at the start, %.1f MB at the end (%.3f MB/s)\n", m.residentStartKb / 1024.0,
                m.residentEndKb / 1024.0, (m.residentEndKb - m.residentStartKb) / 1024.0 / m.wall);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const int channels = argc > 2 ? std::atoi(argv[2]) : 64;
    const int slow = argc > 3 ? std::atoi(argv[3]) : 0;
    // A value already set by the caller wins. This must come before the simulator is started and
    // the library loaded.
    if (!std::getenv("RURIVI_STAGE")) setenv("RURIVI_STAGE", "stage", 1);
    CDevSimProcess simulator;
    std::string error;
    if (!simulator.Start(World(channels), &error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return 1;
    }
    CNetSdkBinding sdk;
    if (!sdk.Load(&error)) {
        std::fprintf(stderr, "library: %s\n", error.c_str());
        return 1;
    }
    auto device = simulator.Find("bench");
    NET_SDK_DEVICEINFO info{};
    int code = 0;
    int64_t login = sdk.login(device.address.c_str(), static_cast<uint16_t>(device.port), "admin", "bench", &info, 0,
                              &code, 5000, 0, 0);
    if (!login) {
        std::fprintf(stderr, "login failed: %d\n", code);
        return 1;
    }
    // Sized once and never grown, since the callbacks hold pointers to its elements.
    std::vector<Channel> state(static_cast<size_t>(channels));
    // The second bound keeps a `slow` larger than `channels` inside the vector.
    for (int c = 0; c < slow && c < channels; ++c) state[static_cast<size_t>(c)].slow = true;
    std::vector<int64_t> streams;
    if (!OpenStreams(sdk, login, state, &streams)) return 1;
    // Let every stream settle, then measure.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const Measurement measurement = Measure(simulator, state, seconds);
    // The streams are closed before `state` goes out of scope, because their callbacks write to
    // it.
    CloseStreams(sdk, state, streams);
    sdk.logout(login);
    Report(measurement, channels, slow);
    return 0;
}
