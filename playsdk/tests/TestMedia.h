#pragma once
// Test streams made here with libx264 / libx265: small pictures of known colours in KXFR frames.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace playsdk_test {

struct Rgb {
    int r, g, b;
};

// Each channel within `tolerance`.
bool Near(Rgb a, Rgb b, int tolerance);

struct StreamSpec {
    int width = 160;
    int height = 128;
    int frames = 25;
    int fps = 25;
    int gop = 10;
    bool h265 = false;
    // Encoder settings; the defaults make small, quick test streams.
    const char* preset = "ultrafast";
    const char* profile = nullptr;  // e.g. "high"
    int64_t bitRate = 0;            // bits per second, 0 for the encoder's own choice
    int threads = 1;
    uint64_t startMs = 1700000000000ull;
    // Colour of pixel (x, y) in frame i; a solid colour when unset.
    std::function<Rgb(int i, int x, int y)> paint;
    Rgb colour{200, 40, 40};
};

// One KXFR frame: header and payload.
std::vector<uint8_t> KxfrFrame(uint32_t codec, uint32_t kind, uint64_t timestampMs, uint16_t width, uint16_t height,
                               const std::vector<uint8_t>& payload);

// A plain KXFR frame enciphered as devsim/PROTOCOL.md writes it (version 2, AES-128-CTR, the key from SHA-256
// of `password`, four zero check bytes in front of the payload), made here with libavutil alone.
std::vector<uint8_t> EncipherKxfr(const std::vector<uint8_t>& plainFrame, const std::string& password, uint64_t iv);

// Encoded frames, each one whole KXFR frame.
std::vector<std::vector<uint8_t>> EncodeStream(const StreamSpec& spec);

// All frames back to back.
std::vector<uint8_t> Concatenate(const std::vector<std::vector<uint8_t>>& frames);

// Reads a whole file.
std::vector<uint8_t> ReadFile(const std::string& path);

// A fresh temporary folder for one test.
std::string MakeTempDir();

// Waits (bounded, generous) until `done` holds.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 15000);

}  // namespace playsdk_test
