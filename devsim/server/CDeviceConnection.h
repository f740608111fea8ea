#pragma once
// One client connection of a simulated device: a reader that hands requests to the request
// handler, and a writer with a send queue. Live frames are dropped (and counted) when the queue is
// over its bound; answers and other data are never dropped: the reader takes no new request while
// answers wait, and a peer that takes nothing for a while, or lets the queue reach its hard bound,
// is dropped.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "wire/CTcpSocket.h"

class CSimDevice;
class CRequestHandler;

class CDeviceConnection : public std::enable_shared_from_this<CDeviceConnection> {
public:
    CDeviceConnection(int fd, CSimDevice* device);
    ~CDeviceConnection();
    // False when its threads cannot be made (the caller then stops it).
    bool Start();
    // Closes the connection and waits for its threads (never call from them).
    void Stop();
    // Ends the connection from any thread, without waiting.
    void Drop();

    // False when the connection has ended (or ends now, the peer not reading).
    bool Push(std::vector<uint8_t> message, bool droppable);
    // Waits until fewer than `limit` bytes are queued; false when the connection ends or `cancel`.
    bool WaitForRoom(size_t limit, const std::atomic<bool>& cancel);
    bool Alive() const { return !closed_; }
    uint64_t DroppedFrames() const { return droppedFrames_; }

    static constexpr size_t kDropBound = 16u * 1024u * 1024u;
    static constexpr size_t kRequestRoom = kDropBound;   // the next request waits above this
    static constexpr size_t kHardBound = 48u * 1024u * 1024u;
    static constexpr int kStallMs = 10000;                       // a chunk of the send queue must go in this
    static constexpr size_t kSendChunk = 256u * 1024u;
    static constexpr int64_t kLoginBoundMs = 10000;   // a connection logs in within this
    static constexpr int64_t kIdleBoundMs = 60000;    // or sends something (a keep-alive) this often

private:
    void ReadLoop();
    // True when the peer has not logged in, or not said anything, for too long.
    bool Idle(int64_t sinceStartMs, int64_t sinceRequestMs) const;
    void WriteLoop();
    bool SendMessage(const std::vector<uint8_t>& message);

    CSimDevice* device_;
    wire::CTcpSocket socket_;
    std::unique_ptr<CRequestHandler> handler_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable room_;
    std::deque<std::vector<uint8_t>> queue_;
    size_t queuedBytes_ = 0;
    std::atomic<bool> closed_{false};
    std::atomic<uint64_t> droppedFrames_{0};
    std::thread reader_;
    std::thread writer_;
};
