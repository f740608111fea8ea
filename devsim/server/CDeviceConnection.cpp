/*
 * Serves one client with two threads joined by a byte-bounded queue. The reader assembles socket
 * data into messages and hands them to the request handler; Push queues outgoing messages, which
 * the writer sends in order. mutex_ guards the queue and its byte count, and closed_ is the stop
 * signal both loops watch. Start has to come first, because the reader and Stop's final steps use
 * what it creates.
 */
#include "CDeviceConnection.h"

#include <algorithm>
#include <system_error>

#include "CRequestHandler.h"
#include "CSimDevice.h"
#include "CStreamPump.h"
#include "platform/Platform.h"
#include "wire/CWireReader.h"

CDeviceConnection::CDeviceConnection(int fd, CSimDevice* device) : device_(device), socket_(fd) {}

CDeviceConnection::~CDeviceConnection() { Stop(); }

bool CDeviceConnection::Start() {
    // The handler must exist before the reader runs. shared_from_this needs an owning shared_ptr,
    // so this cannot move into the constructor.
    handler_ = std::make_unique<CRequestHandler>(*device_, shared_from_this());
    try {
        reader_ = std::thread([this] { ReadLoop(); });
        writer_ = std::thread([this] { WriteLoop(); });
    } catch (const std::system_error&) {
        // If only the second thread failed, the first is already running; Drop makes it leave and
        // Stop joins it.
        Drop();
        return false;
    }
    return true;
}

bool CDeviceConnection::Idle(int64_t sinceStartMs, int64_t sinceRequestMs) const {
    if (!handler_->LoggedIn()) return sinceStartMs > kLoginBoundMs;
    return sinceRequestMs > kIdleBoundMs;
}

void CDeviceConnection::Drop() {
    closed_ = true;
    socket_.Shutdown();
    // Taking the lock before notifying means a waiter that has just seen closed_ as false is
    // already asleep, so it cannot miss the wake-up.
    std::lock_guard<std::mutex> lock(mutex_);
    wake_.notify_all();
    room_.notify_all();
}

void CDeviceConnection::Stop() {
    Drop();
    if (reader_.joinable()) reader_.join();
    if (writer_.joinable()) writer_.join();
    if (handler_) handler_->Shutdown();
}

bool CDeviceConnection::Push(std::vector<uint8_t> message, bool droppable) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return false;
    if (droppable && queuedBytes_ > kDropBound) {
        // Still returns true: the frame is lost but the connection lives.
        ++droppedFrames_;
        return true;
    }
    if (queuedBytes_ + message.size() > kHardBound) {
        platform::OutputDebugString("rurivi-devsim: " + device_->Spec().name + ": a client does not read, dropped");
        // Repeats Drop's steps because Drop would lock mutex_ again and deadlock.
        closed_ = true;
        socket_.Shutdown();
        wake_.notify_all();
        room_.notify_all();
        return false;
    }
    queuedBytes_ += message.size();
    queue_.push_back(std::move(message));
    wake_.notify_one();
    return true;
}

bool CDeviceConnection::WaitForRoom(size_t limit, const std::atomic<bool>& cancel) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!closed_ && !cancel && queuedBytes_ >= limit) room_.wait_for(lock, std::chrono::milliseconds(100));
    return !closed_ && !cancel;
}

void CDeviceConnection::ReadLoop() {
    wire::CWireReader reader("rurivi-devsim " + device_->Spec().name);
    std::vector<uint8_t> buffer(64 * 1024);
    const std::atomic<bool> never{false};
    const int64_t startMs = CStreamPump::NowMs();
    int64_t lastRequestMs = startMs;
    while (!closed_ && WaitForRoom(kRequestRoom, never)) {
        // The 500 ms limit lets the idle test and ReleaseHeldOpens run even when the peer is
        // silent.
        long got = socket_.Receive(buffer.data(), buffer.size(), 500);
        const int64_t now = CStreamPump::NowMs();
        handler_->ReleaseHeldOpens(now, false);
        if (got == -2) {
            if (!Idle(now - startMs, now - lastRequestMs)) continue;
            platform::OutputDebugString("rurivi-devsim: " + device_->Spec().name + ": idle client dropped");
            break;
        }
        if (got <= 0) break;
        lastRequestMs = now;
        reader.Feed(buffer.data(), static_cast<size_t>(got));
        wire::CWireMessage message;
        // Each request waits until the answers before it have mostly gone.
        while (!closed_ && reader.Next(&message) && WaitForRoom(kRequestRoom, never)) handler_->Handle(message);
    }
    Drop();
    handler_->Shutdown();
}

void CDeviceConnection::WriteLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return closed_ || !queue_.empty(); });
        if (closed_) break;
        std::vector<uint8_t> message = std::move(queue_.front());
        queue_.pop_front();
        // Sending without the lock keeps Push from waiting on a slow peer. The message counts in
        // queuedBytes_ until it has been sent.
        lock.unlock();
        bool sent = SendMessage(message);
        lock.lock();
        queuedBytes_ -= message.size();
        room_.notify_all();
        if (!sent) break;
    }
    lock.unlock();
    Drop();
}

bool CDeviceConnection::SendMessage(const std::vector<uint8_t>& message) {
    for (size_t offset = 0; offset < message.size(); offset += kSendChunk) {
        const size_t length = std::min(kSendChunk, message.size() - offset);
        // The time limit applies per chunk, so a 1 MiB message has four periods of 10 seconds.
        auto result = socket_.SendAll(message.data() + offset, length, kStallMs);
        if (result == wire::CTcpSocket::kSent) continue;
        if (result != wire::CTcpSocket::kFailed && !closed_)
            platform::OutputDebugString("rurivi-devsim: " + device_->Spec().name + ": a client stopped reading, dropped");
        return false;
    }
    return true;
}
