// The play library against bare libavcodec decoding of the same camera-like clip, measured side by side.
//   ratio:    N ports drawing into grid-cell windows and N paced bare decoders in the same run; CPU per
//             picture shown (with and without the X server's CPU) against CPU per picture decoded bare.
//   ports:    the largest N of ports that shows every picture (nothing dropped).
//   bare:     the largest N of paced bare decoders that keeps up.
//   scale:    CPU of scaling one picture into a grid cell against decoding it (no X server needed).
//   icount:   one port shows the clip in a cell of an N-grid, one bare decoder decodes it: for counting
//             instructions under callgrind (see InstructionRun.h); nothing is timed.
// Run pinned, e.g.: taskset -c 0-7 xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/playsdk/playsdk_bench
//                   [seconds=8] [repeats=3] [ratio|ports|bare|scale|icount|all] [N: that N alone]
// Every figure is printed as min / median over the repeats. Streams start spread over one key-frame
// interval (StreamPhase.h), as independent cameras do.

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BareDecode.h"
#include "GridRun.h"
#include "InstructionRun.h"
#include "ScaleCost.h"
#include "StreamPhase.h"
#include "TestMedia.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kFps = 25;

// 4 s of 1080p25 H.264 High profile at about 3.5 Mbit/s, a key frame every 2 s: a still scene with
// fine texture and a bar moving through it.
std::vector<std::vector<uint8_t>> MakeCameraClip() {
    playsdk_test::StreamSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.frames = 100;
    spec.fps = kFps;
    spec.gop = kClipKeyFrameInterval;
    spec.preset = "veryfast";
    spec.profile = "high";
    spec.bitRate = 4800000;  // the encoder stays well under its target on a still scene: about 3.5 Mbit/s come out
    spec.threads = 8;
    spec.paint = [](int i, int x, int y) {
        if (((x + i * 12) % kWidth) < 120 && y > 400 && y < 700) return playsdk_test::Rgb{240, 240, 230};
        return playsdk_test::Rgb{((x / 3 + y / 5) & 127) + 60, ((x / 7) ^ (y / 9)) % 120 + 50, (y / 4 & 63) + 80};
    };
    return playsdk_test::EncodeStream(spec);
}

double Bitrate(const std::vector<std::vector<uint8_t>>& clip) {
    double bytes = 0;
    for (const auto& f : clip) bytes += double(f.size() - 32);
    return bytes * 8 / (double(clip.size()) / kFps) / 1e6;
}

struct MinMedian {
    double min, median;
};
MinMedian Of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

std::vector<GridResult> Repeat(int repeats, const std::function<GridResult()>& run) {
    std::vector<GridResult> results;
    for (int r = 0; r < repeats; ++r) results.push_back(run());
    return results;
}

std::vector<double> Field(const std::vector<GridResult>& results, const std::function<double(const GridResult&)>& f) {
    std::vector<double> v;
    for (const GridResult& r : results) v.push_back(f(r));
    return v;
}

double LibraryMsPerPicture(const GridResult& r, bool withX) {
    const double cpu = r.libraryCpuSeconds + (withX ? r.xServerCpuSeconds : 0);
    return r.shown ? cpu * 1000 / double(r.shown) : 0;
}
double BareMsPerPicture(const GridResult& r) { return r.bareDecoded ? r.bareCpuSeconds * 1000 / double(r.bareDecoded) : 0; }

void Ratio(const std::vector<std::vector<uint8_t>>& clip, double seconds, int repeats, const std::vector<int>& counts) {
    std::printf("\nratio: N ports and N paced bare decoders in one run (min / median of %d runs)\n", repeats);
    std::printf("%6s %15s %15s %17s %17s %13s %13s %11s %11s %11s %9s\n", "N", "bare ms/pic", "lib ms/pic", "ratio",
                "ratio +X", "dropped", "bare late", "lat. median", "lat. p90", "lat. max", "MB/port");
    for (int n : counts) {
        const auto runs = Repeat(repeats, [&] { return RunGrid(n, n, clip, kFps, seconds); });
        const MinMedian bare = Of(Field(runs, BareMsPerPicture));
        const MinMedian lib = Of(Field(runs, [](const GridResult& r) { return LibraryMsPerPicture(r, false); }));
        const MinMedian ratio = Of(Field(runs, [](const GridResult& r) { return LibraryMsPerPicture(r, false) / BareMsPerPicture(r); }));
        const MinMedian ratioX = Of(Field(runs, [](const GridResult& r) { return LibraryMsPerPicture(r, true) / BareMsPerPicture(r); }));
        const MinMedian dropped = Of(Field(runs, [](const GridResult& r) { return double(r.dropped); }));
        const MinMedian late = Of(Field(runs, [](const GridResult& r) { return double(r.bareLate); }));
        const MinMedian latency = Of(Field(runs, [](const GridResult& r) { return r.medianLatencyMs; }));
        const MinMedian p90 = Of(Field(runs, [](const GridResult& r) { return r.p90LatencyMs; }));
        const MinMedian worst = Of(Field(runs, [](const GridResult& r) { return r.maxLatencyMs; }));
        const MinMedian memory = Of(Field(runs, [](const GridResult& r) { return r.memoryPerStreamMb; }));
        std::printf("%6d %7.2f /%6.2f %7.2f /%6.2f %8.3f /%7.3f %8.3f /%7.3f %6.0f /%5.0f %6.0f /%5.0f %5.1f /%4.1f "
                    "%5.1f /%4.1f %5.1f /%4.1f %4.1f /%3.1f\n",
                    n, bare.min, bare.median, lib.min, lib.median, ratio.min, ratio.median, ratioX.min,
                    ratioX.median, dropped.min, dropped.median, late.min, late.median, latency.min, latency.median,
                    p90.min, p90.median, worst.min, worst.median, memory.min, memory.median);
        std::printf("%6s latency input to drawn (ms): median %.1f target < 8 %s, p90 %.1f target < 16 %s\n", "", latency.median,
                    latency.median < 8 ? "met" : "OVER", p90.median, p90.median < 16 ? "met" : "OVER");
        std::fflush(stdout);
    }
}

// Runs growing N until a whole set of repeats fails; the largest N whose every repeat lost nothing.
int Capacity(const char* title, bool ports, const std::vector<std::vector<uint8_t>>& clip, double seconds,
             int repeats, int only) {
    std::printf("\n%s (min / median of %d runs)\n%6s %17s %17s\n", title, repeats, "N", "lost", "pictures");
    int largest = 0;
    for (int n = only ? only : 16; n <= (only ? only : 96); n += 8) {
        const auto runs =
            Repeat(repeats, [&] { return ports ? RunGrid(n, 0, clip, kFps, seconds) : RunGrid(0, n, clip, kFps, seconds); });
        const MinMedian pictures = Of(Field(runs, [&](const GridResult& r) { return double(ports ? r.shown : r.bareDecoded); }));
        const std::vector<double> losses = Field(runs, [&](const GridResult& r) { return double(ports ? r.dropped : r.bareLate); });
        const double worst = *std::max_element(losses.begin(), losses.end());
        const MinMedian lost = Of(losses);
        std::printf("%6d %8.0f /%7.0f %8.0f /%7.0f\n", n, lost.min, lost.median, pictures.min, pictures.median);
        std::fflush(stdout);
        if (worst == 0) largest = n;
        if (lost.min > 0) break;
    }
    std::printf("largest N with 0 lost in every run: %d\n", largest);
    return largest;
}

void Scale(const std::vector<std::vector<uint8_t>>& clip, int repeats) {
    std::printf("\nscale: one picture into a grid cell against decoding it (min / median of %d runs)\n", repeats);
    std::printf("%6s %11s %17s %17s %15s\n", "grid", "cell", "decode ms/pic", "scale ms/pic", "scale/decode");
    const std::vector<int> grids = {1, 2, 3, 4, 6, 8};
    std::vector<std::vector<ScaleCost>> runs;
    for (int r = 0; r < repeats; ++r) runs.push_back(MeasureScaleCost(clip, grids, kWidth, kHeight, 3));
    for (size_t g = 0; g < grids.size(); ++g) {
        std::vector<double> decode, scale, share;
        for (const auto& run : runs) {
            decode.push_back(run[g].decodeMsPerPicture);
            scale.push_back(run[g].scaleMsPerPicture);
            share.push_back(run[g].scaleMsPerPicture / run[g].decodeMsPerPicture);
        }
        const MinMedian d = Of(decode), s = Of(scale), q = Of(share);
        std::printf("%4dx%d %5dx%-5d %7.3f /%7.3f %7.3f /%7.3f %6.3f /%6.3f\n", grids[g], grids[g], runs[0][g].cellWidth,
                    runs[0][g].cellHeight, d.min, d.median, s.min, s.median, q.min, q.median);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // Fixed mmap threshold: pictures go straight back to the system when freed, so memory per stream
    // measures what the ports hold, not what an earlier run left in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 8.0;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string what = argc > 3 ? argv[3] : "all";
    std::printf("encoding a camera-like clip...\n");
    const auto clip = MakeCameraClip();
    std::printf("clip: %zu frames of %dx%d at %d fps, H.264 High, %.2f Mbit/s, key frame every 2 s; %g s runs\n",
                clip.size(), kWidth, kHeight, kFps, Bitrate(clip), seconds);
    std::vector<int> counts = {1, 4, 16};
    if (argc > 4) counts = {std::atoi(argv[4])};
    if (what == "all" || what == "ratio") Ratio(clip, seconds, repeats, counts);
    const int only = argc > 4 ? std::atoi(argv[4]) : 0;
    if (what == "all" || what == "ports")
        Capacity("ports: live ports drawing into grid cells", true, clip, seconds, repeats, only);
    if (what == "all" || what == "scale") Scale(clip, repeats);
    if (what == "icount") {
        const int streams = only ? only : 16;
        std::printf("\nicount: %d pictures shown in a cell of a %d-grid, %d decoded bare\n",
                    ShowClipInCell(clip, streams), streams, BareDecode(clip, 1));
    }
    if (what == "all" || what == "bare") Capacity("bare: paced bare decoders", false, clip, seconds, repeats, only);
    std::printf("\ntargets: ratio +X <= 1.15 at 16; >= 40 ports with 0 dropped on 8 cores (goal 56)\n");
    return 0;
}
