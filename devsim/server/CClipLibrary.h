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
    // For each picture of a loop, the A-law block that sounds from it to the next (none without sound).
    std::vector<std::vector<uint8_t>> sound;
    uint32_t durationMs = 0;     // one loop
    uint64_t loopBytes = 0;      // KXFR bytes of one loop (headers and sound included)
    // KXFR bytes of the first `count` frames of a loop.
    std::vector<uint64_t> prefixBytes;

    // Picture `frame` of a recording whose first picture is at `startMs`, as a KXFR frame; its sound
    // block, which goes out just before it, is empty when the clip has no sound.
    std::vector<uint8_t> PackPicture(uint64_t frame, uint64_t startMs) const;
    std::vector<uint8_t> PackSound(uint64_t frame, uint64_t startMs) const;

private:
    uint64_t StampOf(uint64_t frame, uint64_t startMs) const;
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
    using Key = std::tuple<uint32_t, int, int, int, uint32_t, std::string, int, bool, int, bool>;
    static Key KeyOf(const ClipSpec& spec);
    static std::shared_ptr<Clip> Encode(const ClipSpec& spec);
    static void AddSound(Clip* clip);

    std::mutex mutex_;
    std::map<Key, std::shared_ptr<const Clip>> clips_;
};
