#pragma once
// The reference: N single-threaded libavcodec decoders, each paced at the stream's rate, nothing drawn.

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class BareDecoders {
public:
    // CPU ms per picture of `decoders` of them fed `seconds` of the clip at `fps` side by side.
    static double PacedCpuPerPictureMs(const std::vector<std::vector<uint8_t>>& clip, int decoders, int fps,
                                       double seconds);

    // `clip`: KXFR frames (32-byte header in front of each payload) of one stream.
    BareDecoders(int decoders, const std::vector<std::vector<uint8_t>>& clip, int fps);
    ~BareDecoders();
    void start(size_t frames);
    void join();

    uint64_t decoded() const { return decoded_; }
    // Pictures decoded later than a live port would still show them.
    uint64_t late() const { return late_; }
    double cpuSeconds() const { return cpuSeconds_; }

private:
    void run(size_t frames, size_t delayFrames);

    int decoders_;
    const std::vector<std::vector<uint8_t>>& clip_;
    int fps_;
    std::vector<std::thread> threads_;
    std::atomic<uint64_t> decoded_{0};
    std::atomic<uint64_t> late_{0};
    std::atomic<double> cpuSeconds_{0};
};
