#pragma once
// The encoded test clips, one per channel and stream, made once (at start) and shared by every
// stream, playback and download that plays them.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "CClipEncoder.h"
#include "DeviceSpec.h"

struct Clip {
    ClipSpec spec;
    std::vector<EncodedFrame> frames;
    uint32_t durationMs = 0;     // one loop
    uint64_t loopBytes = 0;      // KXFR bytes of one loop (headers included)
    // KXFR bytes of the first `count` frames of a loop.
    std::vector<uint64_t> prefixBytes;
};

class CClipLibrary {
public:
    static CClipLibrary& Instance();
    // The clip of `spec`, encoded on first use; null when it cannot be encoded.
    std::shared_ptr<const Clip> Get(const ClipSpec& spec);
    // The clip spec of a channel's main or sub stream.
    static ClipSpec SpecOf(const ChannelSpec& channel, bool sub);
    // Encodes all of `specs` on several threads.
    void Prepare(const std::vector<ClipSpec>& specs);

    static constexpr int kClipSeconds = 2;
    static constexpr uint32_t kKxfrHeader = 32;

private:
    using Key = std::tuple<uint32_t, int, int, int, uint32_t, std::string, int, bool, int>;
    static Key KeyOf(const ClipSpec& spec);
    static std::shared_ptr<Clip> Encode(const ClipSpec& spec);

    std::mutex mutex_;
    std::map<Key, std::shared_ptr<const Clip>> clips_;
};
