// Writes the stream-port fuzzer's seed inputs into a folder: small real H.264 and H.265 streams with sound
// between the pictures, so that mutations start from frames the decoders take.

#include <cstdio>
#include <string>
#include <vector>

#include "TestMedia.h"

using namespace playsdk_test;

namespace {

bool WriteSeed(const std::string& path, uint8_t mode, bool h265) {
    StreamSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = 8;
    spec.gop = 4;
    spec.h265 = h265;
    std::vector<uint8_t> seed = {mode, 0x41};
    for (const auto& frame : EncodeStream(spec)) {
        seed.insert(seed.end(), frame.begin(), frame.end());
        const auto audio = KxfrFrame(16, 3, spec.startMs, 0, 0, std::vector<uint8_t>(160, 0xD5));
        seed.insert(seed.end(), audio.begin(), audio.end());
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(seed.data(), 1, seed.size(), f) == seed.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    const bool ok = WriteSeed(dir + "/live-h264", 0x00, false) && WriteSeed(dir + "/live-h265", 0x00, true) &&
                    WriteSeed(dir + "/playback-h264", 0x02, false);
    return ok ? 0 : 1;
}
