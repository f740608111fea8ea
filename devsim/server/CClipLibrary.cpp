#include "CClipLibrary.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/Platform.h"

CClipLibrary& CClipLibrary::Instance() {
    static CClipLibrary* instance = new CClipLibrary();
    return *instance;
}

CClipLibrary::Key CClipLibrary::KeyOf(const ClipSpec& s) {
    return Key(s.codec, s.width, s.height, s.fps, s.rgb, s.label, s.keyFrameSeconds, s.camera, s.kbps);
}

ClipSpec CClipLibrary::SpecOf(const ChannelSpec& c, bool sub) {
    ClipSpec spec{sub ? c.SubCodec() : c.codec, sub ? c.subWidth : c.mainWidth, sub ? c.subHeight : c.mainHeight, c.fps,
                  std::max(kClipSeconds, c.keyFrameSeconds), c.rgb, c.name};
    spec.keyFrameSeconds = c.keyFrameSeconds;
    spec.camera = c.camera;
    spec.kbps = c.kbps;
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
    clip->prefixBytes.reserve(clip->frames.size() + 1);
    clip->prefixBytes.push_back(0);
    for (const auto& frame : clip->frames) {
        clip->loopBytes += kKxfrHeader + frame.payload.size();
        clip->prefixBytes.push_back(clip->loopBytes);
    }
    return clip;
}

std::shared_ptr<const Clip> CClipLibrary::Get(const ClipSpec& spec) {
    const Key key = KeyOf(spec);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = clips_.find(key);
        if (found != clips_.end()) return found->second;
    }
    std::shared_ptr<const Clip> clip = Encode(spec);
    std::lock_guard<std::mutex> lock(mutex_);
    auto inserted = clips_.emplace(key, clip);
    return inserted.first->second;
}

void CClipLibrary::Prepare(const std::vector<ClipSpec>& specs) {
    std::atomic<size_t> next{0};
    unsigned workers = std::max(1u, std::thread::hardware_concurrency() / 3);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i) {
        threads.emplace_back([&] {
            for (size_t index = next++; index < specs.size(); index = next++) Get(specs[index]);
        });
    }
    for (auto& thread : threads) thread.join();
}
