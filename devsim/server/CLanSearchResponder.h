#pragma once
// Answers the LAN search and the network-settings request over UDP on 127.0.0.1: one answer per
// device for a search; a settings request is answered by the device whose identification it names.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class CSimDevice;

class CLanSearchResponder {
public:
    using DeviceList = std::function<std::vector<std::shared_ptr<CSimDevice>>()>;
    explicit CLanSearchResponder(DeviceList devices);
    ~CLanSearchResponder();
    bool Start(uint16_t port, uint16_t* boundPort);
    void Stop();
    // Handles one datagram; the answers to send back (empty for one that does not parse).
    std::vector<std::vector<uint8_t>> Answer(const uint8_t* data, size_t length);

private:
    void Run();
    std::vector<uint8_t> SearchAnswer(uint32_t nonce, CSimDevice& device);

    DeviceList devices_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
