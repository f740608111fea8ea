#include "CDeviceConnection.h"

#include "CRequestHandler.h"
#include "CSimDevice.h"
#include "wire/CWireReader.h"

CDeviceConnection::CDeviceConnection(int fd, CSimDevice* device) : device_(device), socket_(fd) {}

CDeviceConnection::~CDeviceConnection() { Stop(); }

void CDeviceConnection::Start() {
    handler_ = std::make_unique<CRequestHandler>(*device_, shared_from_this());
    reader_ = std::thread([this] { ReadLoop(); });
    writer_ = std::thread([this] { WriteLoop(); });
}

void CDeviceConnection::Drop() {
    closed_ = true;
    socket_.Shutdown();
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
        ++droppedFrames_;
        return true;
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
    while (!closed_) {
        long got = socket_.Receive(buffer.data(), buffer.size(), 500);
        if (got == -2) continue;
        if (got <= 0) break;
        reader.Feed(buffer.data(), static_cast<size_t>(got));
        wire::CWireMessage message;
        while (!closed_ && reader.Next(&message)) handler_->Handle(message);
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
        lock.unlock();
        bool sent = socket_.SendAll(message.data(), message.size());
        lock.lock();
        queuedBytes_ -= message.size();
        room_.notify_all();
        if (!sent) break;
    }
    lock.unlock();
    Drop();
}
