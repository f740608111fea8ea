// Fuzz target: what the network library does with bytes from a device (wire messages, answers,
// pushed frames, progress and events).

#include <cstddef>
#include <cstdint>
#include <memory>

#include "CDeviceLink.h"
#include "wire/CKxFrameParser.h"

namespace {
struct Harness {
    Harness() : link(1, [](int64_t) {}, [](int64_t, const NET_SDK_EVENT&) {}) {
        for (uint32_t id = 0; id < 4; ++id) {
            auto sink = std::make_shared<PushSink>();
            sink->onData = [](std::vector<uint8_t>& frame) {
                wire::KxFrameInfo info;
                wire::CKxFrameParser::Parse(frame.data(), frame.size(), &info);
            };
            sink->onProgress = [](uint32_t, uint32_t) {};
            sink->onEnd = [] {};
            link.AddSink(id, sink);
        }
    }
    CDeviceLink link;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness* harness = new Harness();
    harness->link.Consume(data, size);
    wire::CKxFrameParser::Parse(data, size, nullptr);
    return 0;
}
