// Helper process for the cut-short recording test: records a stream port to MP4, says "fed" once the
// frames are in, then waits to be killed.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "PlaySdkModule.h"
#include "TestMedia.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    playsdk_test::StreamSpec spec;
    spec.frames = std::atoi(argv[2]);
    spec.gop = 10;
    const auto frames = playsdk_test::EncodeStream(spec);
    const uint32_t port = 30;
    if (!Ordinal_17(port, nullptr, 0, 7680000) || !Ordinal_83(port, argv[1], PLAY_RECORD_MP4)) return 1;
    for (const auto& frame : frames) Ordinal_18(port, frame.data(), uint32_t(frame.size()));
    std::printf("fed\n");
    std::fflush(stdout);
    for (;;) pause();
}
