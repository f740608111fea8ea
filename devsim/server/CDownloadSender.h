#pragma once
// Sends a span of recording as file bytes (concatenated KXFR frames) as fast as the connection
// takes them, then the end message (a cut-download fault ends or holds it early). Runs on its own
// thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "CClipLibrary.h"

class CDeviceConnection;
struct DeviceFaults;

class CDownloadSender {
public:
    // `totalBytes` goes out first, as a progress message, so the client knows it before any data.
    // A device gone silent (`faults`) holds the download where it is.
    CDownloadSender(std::shared_ptr<const Clip> clip, uint32_t id, std::weak_ptr<CDeviceConnection> connection,
                    int64_t start, int64_t end, uint32_t totalBytes, const DeviceFaults* faults);
    ~CDownloadSender();
    void Start();
    void Cancel();

    static constexpr size_t kChunk = 256u * 1024u;
    static constexpr size_t kQueueLimit = 4u * 1024u * 1024u;

private:
    void Run();

    std::shared_ptr<const Clip> clip_;
    const uint32_t id_;
    std::weak_ptr<CDeviceConnection> connection_;
    const int64_t start_, end_;
    const uint32_t totalBytes_;
    const DeviceFaults* faults_;
    std::atomic<bool> cancel_{false};
    std::thread thread_;
};
