/*
 * Keeps encoded clips in a map and cuts timed frames from them. Get returns a stored clip or
 * encodes it on a miss, and Prepare calls Get for many specs from worker threads. A recording is a
 * clip in an endless loop: the frame number picks the picture modulo the clip's length, while the
 * time stamp keeps rising.
 */
#include "CClipLibrary.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "CKxFrameWriter.h"
#include "CTone.h"
#include "platform/Platform.h"

// Multiplying before dividing keeps rounding from adding up: at 30 fps, frames 1, 2 and 3 lie 33,
// 66 and 100 ms after the start. The fps must not be 0.
uint64_t Clip::StampOf(uint64_t frame, uint64_t startMs) const {
    return startMs + frame * 1000 / static_cast<uint64_t>(spec.fps);
}

std::vector<uint8_t> Clip::PackPicture(uint64_t frame, uint64_t startMs) const {
    const EncodedFrame& encoded = frames[frame % frames.size()];
    return CKxFrameWriter::Pack(encoded.codec, encoded.kind, StampOf(frame, startMs), encoded.width, encoded.height,
                                encoded.payload.data(), static_cast<uint32_t>(encoded.payload.size()));
}

std::vector<uint8_t> Clip::PackSound(uint64_t frame, uint64_t startMs) const {
    if (sound.empty()) return {};
    const std::vector<uint8_t>& block = sound[frame % sound.size()];
    return CKxFrameWriter::Pack(16, 3, StampOf(frame, startMs), 0, 0, block.data(),
                                static_cast<uint32_t>(block.size()));
}

// The instance is never deleted, so it outlives static destructors at exit.
CClipLibrary& CClipLibrary::Instance() {
    static CClipLibrary* instance = new CClipLibrary();
    return *instance;
}

// The length in seconds is not part of the key, so specs that differ only in it share one clip.
// SpecOf derives it from keyFrameSeconds, which is in the key.
CClipLibrary::Key CClipLibrary::KeyOf(const ClipSpec& s) {
    return Key(s.codec, s.width, s.height, s.fps, s.rgb, s.label, s.keyFrameSeconds, s.camera, s.kbps, s.sound);
}

ClipSpec CClipLibrary::SpecOf(const ChannelSpec& c, bool sub) {
    ClipSpec spec{sub ? c.SubCodec() : c.codec, sub ? c.subWidth : c.mainWidth, sub ? c.subHeight : c.mainHeight, c.fps,
                  std::max(kClipSeconds, c.keyFrameSeconds), c.rgb, c.name};
    spec.keyFrameSeconds = c.keyFrameSeconds;
    spec.camera = c.camera;
    spec.kbps = c.kbps;
    spec.sound = c.recordedSound;
    return spec;
}

std::shared_ptr<Clip> CClipLibrary::Encode(const ClipSpec& spec) {
    auto clip = std::make_shared<Clip>();
    clip->spec = spec;
    std::string error;
    if (!CClipEncoder::Encode(spec, &clip->frames, &error) || clip->frames.empty()) {
        platform::OutputDebugString("rurivi-devsim: clip " + spec.label + " not encoded: " + error);
        return nullptr;
    }
    clip->durationMs = static_cast<uint32_t>(spec.seconds * 1000);
    if (spec.sound) AddSound(clip.get());
    // Holds one entry more than there are frames, from 0 up to loopBytes. Two silent frames with
    // payloads of 100 and 50 bytes give 0, 132 and 214.
    clip->prefixBytes.reserve(clip->frames.size() + 1);
    clip->prefixBytes.push_back(0);
    for (size_t i = 0; i < clip->frames.size(); ++i) {
        clip->loopBytes += kKxfrHeader + clip->frames[i].payload.size();
        if (!clip->sound.empty()) clip->loopBytes += kKxfrHeader + clip->sound[i].size();
        clip->prefixBytes.push_back(clip->loopBytes);
    }
    return clip;
}

// Each picture's block runs to the next picture's sample, so a loop's sound is exactly as long as its
// pictures and the tone goes on unbroken into the next loop.
void CClipLibrary::AddSound(Clip* clip) {
    const uint64_t fps = static_cast<uint64_t>(clip->spec.fps);
    const auto sampleOf = [fps](uint64_t frame) { return frame * CTone::kSampleRate / fps; };
    for (uint64_t i = 0; i < clip->frames.size(); ++i)
        clip->sound.push_back(CTone::ALaw(sampleOf(i), size_t(sampleOf(i + 1) - sampleOf(i))));
}

std::shared_ptr<const Clip> CClipLibrary::Get(const ClipSpec& spec) {
    const Key key = KeyOf(spec);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = clips_.find(key);
        if (found != clips_.end()) return found->second;
    }
    // Encoding runs without the lock so that other clips stay available. Two threads may encode
    // the same spec; emplace keeps the first result and both return it. A failed encoding is
    // stored as null and not tried again.
    std::shared_ptr<const Clip> clip = Encode(spec);
    std::lock_guard<std::mutex> lock(mutex_);
    auto inserted = clips_.emplace(key, clip);
    return inserted.first->second;
}

void CClipLibrary::Prepare(const std::vector<ClipSpec>& specs) {
    std::atomic<size_t> next{0};
    // hardware_concurrency may return 0, hence the minimum of one worker.
    unsigned workers = std::max(1u, std::thread::hardware_concurrency() / 3);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i) {
        threads.emplace_back([&] {
            // The shared counter hands each index to exactly one worker.
            for (size_t index = next++; index < specs.size(); index = next++) Get(specs[index]);
        });
    }
    for (auto& thread : threads) thread.join();
}
