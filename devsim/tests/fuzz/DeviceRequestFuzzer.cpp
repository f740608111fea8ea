// Fuzz target: what a simulated device does with bytes from a client (wire messages and every
// request body), and the search and account services with theirs.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "CAccountService.h"
#include "CLanSearchResponder.h"
#include "CRequestHandler.h"
#include "CSimDevice.h"
#include "CStreamPump.h"
#include "wire/CWireReader.h"

namespace {
DeviceSpec SmallDevice() {
    DeviceSpec spec;
    spec.name = "fuzz";
    spec.password = "pw";
    spec.analogChannels = 2;
    for (int i = 0; i < 2; ++i) {
        ChannelSpec channel;
        channel.mainWidth = channel.subWidth = 32;
        channel.mainHeight = channel.subHeight = 32;
        channel.fps = 5;
        channel.name = "F" + std::to_string(i);
        spec.channels.push_back(channel);
    }
    spec.recordDays = 1;
    return spec;
}

struct Harness {
    Harness()
        : device(SmallDevice(), pump),
          handler(device, std::weak_ptr<CDeviceConnection>()),
          search([this] { return std::vector<std::shared_ptr<CSimDevice>>(); }),
          accounts({}) {}
    CStreamPump pump;
    CSimDevice device;
    CRequestHandler handler;
    CLanSearchResponder search;
    CAccountService accounts;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness* harness = new Harness();
    wire::CWireReader reader("fuzz");
    reader.Feed(data, size);
    wire::CWireMessage message;
    bool first = true;
    while (reader.Next(&message)) {
        // Log in first so that every request kind is reached.
        if (first) {
            std::vector<uint8_t> login(64, 0);
            login[0] = 'a', login[1] = 'd', login[2] = 'm', login[3] = 'i', login[4] = 'n';
            login[32] = 'p', login[33] = 'w';
            wire::CWireMessage request{wire::kLogin, 1, login};
            harness->handler.Handle(request);
            first = false;
        }
        harness->handler.Handle(message);
        harness->accounts.Answer(message);
    }
    harness->search.Answer(data, size);
    return 0;
}
