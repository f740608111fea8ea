/*
 * Logs in to the device separately from its callers, plays channel 0 live and copies each arriving
 * block until enough are held or about ten seconds have passed. It then stops the stream, logs out
 * and returns what it has, which can be fewer blocks than asked for, or none.
 */
#pragma once
// The first blocks of channel 0's stream as a simulated device sends them: the input of the benches' bare
// decoding reference, so that both sides decode the very same bytes.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "support/CDevSimProcess.h"
#include "kxsdk/ClientRecords.h"
#include "logic/CNetSdkWrapper.h"

inline std::vector<std::vector<uint8_t>> CaptureStream(CNetSdkWrapper* net, const CDevSimProcess::Device& device,
                                                       uint32_t streamType, size_t blocks)
{
    struct Capture {
        std::mutex lock;
        std::vector<std::vector<uint8_t>> frames;
        size_t wanted;
    } capture;
    capture.wanted = blocks;
    kxsdk::LoginInfoRecord info{};
    int32_t error = 0;
    const int64_t login =
        net->LoginDevice(device.address.c_str(), uint32_t(device.port), "admin", "pw", &info, &error, 0);
    // Captures nothing, so that it can serve as a plain callback; the state comes in through
    // `user`. Blocks beyond the wanted number are ignored.
    auto keep = [](int64_t, uint32_t, const void* data, uint32_t length, uint64_t user) {
        auto* c = reinterpret_cast<Capture*>(user);
        std::lock_guard<std::mutex> guard(c->lock);
        if (c->frames.size() < c->wanted)
            c->frames.emplace_back(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
        return 1;
    };
    const int64_t stream =
        net->StartRealPlay(login, 0, streamType, 0, 0, keep, reinterpret_cast<uint64_t>(&capture), &error);
    // At most 200 waits of 50 ms. The lock is released before each sleep, or the callback couldn't
    // store anything.
    for (int i = 0; i < 200; ++i) {
        {
            std::lock_guard<std::mutex> guard(capture.lock);
            if (capture.frames.size() >= blocks)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The callback writes into a local of this function, so the stream is stopped before that goes
    // out of scope.
    net->StopRealPlay(stream, 0, 0);
    net->Logout(login);
    std::lock_guard<std::mutex> guard(capture.lock);
    return capture.frames;
}
