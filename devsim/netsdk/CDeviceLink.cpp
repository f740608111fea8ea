/*
 * Keeps one device connection: requests with answers, pushed stream data, events and the watch
 * over the line. ReadLoop is the one place that receives; it hands answers to the thread waiting
 * in Request and posts pushes to the worker of the sink whose id equals the message's sequence.
 * KeepAliveLoop sends a regular sign of life and gives up a silent connection. Giving up just
 * shuts the socket down, which ends ReadLoop, and ReadLoop then reports the loss once through
 * MarkLost. Open must come before other calls, and Close stops both threads before the socket is
 * closed.
 */
#include "CDeviceLink.h"

#include <chrono>
#include <cstring>

#include "NetSdkModule.h"
#include "platform/Platform.h"
#include "wire/CByteReader.h"
#include "wire/CByteWriter.h"
#include "wire/CKxFrameParser.h"
#include "wire/CWireReader.h"

using wire::CWireMessage;

CDeviceLink::CDeviceLink(int64_t handle, LostHandler onLost, EventHandler onEvent)
    : handle_(handle),
      onLost_(std::move(onLost)),
      onEvent_(std::move(onEvent)),
      worker_(CCallbackWorker::Create(CCallbackWorker::kKeptBounds, "login " + std::to_string(handle))) {}

CDeviceLink::~CDeviceLink() {
    // Closing first ends the reader, so nothing is posted to the sinks while they are taken down.
    Close();
    std::map<uint32_t, std::shared_ptr<PushSink>> sinks;
    {
        std::lock_guard<std::mutex> lock(sinkMutex_);
        // The sinks are moved out so that Stop, which may wait for a running callback, is not
        // called under sinkMutex_, which that callback may need.
        sinks.swap(sinks_);
    }
    for (auto& entry : sinks) {
        // Stop still runs the queued calls; clearing active first turns them into no-ops.
        entry.second->active = false;
        entry.second->worker->Stop();
    }
    worker_->Stop();
}

// Uses the steady clock, so setting the system time cannot make a device look silent.
int64_t CDeviceLink::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Connects, starts the threads and then logs in. After a failed login the threads may still be
// running, and Close or the destructor ends them.
int CDeviceLink::Open(const std::string& address, uint16_t port, const std::string& user, const std::string& password,
                      uint32_t timeoutMs, NET_SDK_DEVICEINFO* info) {
    // The login fields carry the whole text; one that does not fit cannot be the device's.
    if (user.size() > wire::kTextField) return NET_SDK_ERR_NO_SUCH_USER;
    if (password.size() > wire::kTextField) return NET_SDK_ERR_WRONG_PASSWORD;
    const auto started = std::chrono::steady_clock::now();
    auto connected = socket_.Connect(address, port, timeoutMs);
    if (connected != wire::CTcpSocket::kConnected) return NET_SDK_ERR_HOST_NOT_FOUND;
    // Both times are set before the threads start; left at an old value they could make the first
    // check report silence.
    lastReceiveMs_ = NowMs();
    unsentSinceMs_ = lastReceiveMs_;
    // The threads must run before the login is sent, since its answer arrives through ReadLoop.
    StartThreads();
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    int left = static_cast<int>(timeoutMs) - static_cast<int>(spent.count());
    wire::CByteWriter body;
    body.Field(user, wire::kTextField).Field(password, wire::kTextField);
    std::vector<uint8_t> payload;
    // The login gets what connecting left of the time, but at least 500 ms: with 3000 ms allowed
    // and 2800 spent, it gets 500 and not 200.
    int status = Request(wire::kLogin, body.Data(), left > 500 ? left : 500, &payload);
    // Two status values mean success. A connection lost during the login is reported as a
    // time-out, because the caller is only just trying to log in.
    if (status != 0 && status != NET_SDK_LOGIN_OK_NOTICE) return status == NET_SDK_ERR_NOT_LOGGED_IN ? NET_SDK_ERR_TIMEOUT : status;
    if (payload.size() < sizeof(NET_SDK_DEVICEINFO)) {
        platform::OutputDebugString("NetSdkModule: login answer too short, dropped");
        return NET_SDK_ERR_TIMEOUT;
    }
    if (info) std::memcpy(info, payload.data(), sizeof(NET_SDK_DEVICEINFO));
    return status;
}

void CDeviceLink::StartThreads() {
    readerThread_ = std::thread([this] { ReadLoop(); });
    keepAlive_ = std::thread([this] { KeepAliveLoop(); });
}

// One deadline covers both the wait for the turn and the sending, so a caller queued behind a slow
// message does not wait twice.
bool CDeviceLink::Send(uint16_t type, uint32_t sequence, const std::vector<uint8_t>& body, int timeoutMs) {
    if (lost_ || closing_) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<uint8_t> message = CWireMessage::Build(type, sequence, body);
    if (!TakeSendTurn(deadline)) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    auto result = socket_.SendAll(message.data(), message.size(), std::max<int>(0, static_cast<int>(left.count())));
    EndSendTurn();
    switch (result) {
    case wire::CTcpSocket::kSent: return true;
    // A stalled send leaves the connection in use, while a message cut in the middle ends it, as
    // the device could no longer find where the next one begins.
    case wire::CTcpSocket::kStalled: return false;
    case wire::CTcpSocket::kCut: GiveUp("device stopped reading in the middle of a message"); return false;
    case wire::CTcpSocket::kFailed: GiveUp("send failed"); return false;
    }
    return false;
}

// A flag with a condition variable takes the place of a mutex held while sending, so that waiting
// for the turn can end at the deadline. Each successful call must be paired with EndSendTurn.
bool CDeviceLink::TakeSendTurn(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(sendMutex_);
    if (!sendFree_.wait_until(lock, deadline, [this] { return !sending_; })) return false;
    sending_ = true;
    return true;
}

void CDeviceLink::EndSendTurn() {
    {
        std::lock_guard<std::mutex> lock(sendMutex_);
        sending_ = false;
    }
    sendFree_.notify_one();
}

void CDeviceLink::GiveUp(const std::string& why) {
    platform::OutputDebugString("NetSdkModule: " + why + ", connection given up");
    // The lost state is not set here. The shutdown makes the reader's receive end, and ReadLoop
    // then calls MarkLost, so this can be called from any sending thread.
    socket_.Shutdown();
}

int CDeviceLink::Request(uint16_t type, const std::vector<uint8_t>& body, int timeoutMs,
                         std::vector<uint8_t>* payload) {
    if (lost_ || closing_) return NET_SDK_ERR_NOT_LOGGED_IN;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DefaultTimeout(timeoutMs));
    uint32_t sequence = nextSequence_++;
    // Sequence 0 marks keep-alives, whose answers are thrown away, so the number is skipped when
    // the counter wraps.
    if (sequence == 0) sequence = nextSequence_++;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        // The entry has to exist before the message is sent, or a quick answer would find nobody
        // waiting and be dropped.
        pending_[sequence] = Pending{};
    }
    if (!Send(type, sequence, body, DefaultTimeout(timeoutMs))) {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        pending_.erase(sequence);
        return (lost_ || closing_) ? NET_SDK_ERR_NOT_LOGGED_IN : NET_SDK_ERR_TIMEOUT;
    }
    std::unique_lock<std::mutex> lock(pendingMutex_);
    // Loss and closing end the wait as well, so a request does not sit out its time-out on a dead
    // connection.
    answered_.wait_until(lock, deadline, [&] {
        auto found = pending_.find(sequence);
        return lost_.load() || closing_.load() || (found != pending_.end() && found->second.done);
    });
    auto found = pending_.find(sequence);
    // The entry is still there, because CompleteAnswer fills entries without erasing them and each
    // request erases its own.
    Pending result = std::move(found->second);
    pending_.erase(found);
    // An answer that arrived is used even if the connection was lost right after it.
    if (result.done) {
        if (payload) *payload = std::move(result.payload);
        return result.status;
    }
    return (lost_ || closing_) ? NET_SDK_ERR_NOT_LOGGED_IN : NET_SDK_ERR_TIMEOUT;
}

void CDeviceLink::AddSink(uint32_t id, std::shared_ptr<PushSink> sink) {
    const std::string name = "stream " + std::to_string(id) + " of login " + std::to_string(handle_);
    // Frame streams get a small queue that drops old frames; other sinks get the large one whose
    // content is refused rather than dropped once it is full.
    sink->worker = CCallbackWorker::Create(
        sink->carriesFrames ? CCallbackWorker::kFrameBounds : CCallbackWorker::kKeptBounds, name);
    std::lock_guard<std::mutex> lock(sinkMutex_);
    sinks_[id] = std::move(sink);
}

void CDeviceLink::RemoveSink(uint32_t id) {
    std::shared_ptr<PushSink> sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex_);
        auto found = sinks_.find(id);
        if (found == sinks_.end()) return;
        sink = found->second;
        // Once the sink is out of the map the reader finds it no more. A push that already holds
        // it is refused after Stop or skipped because active is false.
        sinks_.erase(found);
    }
    sink->active = false;
    // Called without sinkMutex_, since it may wait for a callback that itself adds or removes
    // sinks.
    sink->worker->Stop();
}

void CDeviceLink::WaitForSink(uint32_t id) {
    std::shared_ptr<PushSink> sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex_);
        auto found = sinks_.find(id);
        if (found == sinks_.end()) return;
        sink = found->second;
    }
    // Waits for the callback running now; calls still in the queue may start afterwards.
    sink->worker->WaitUntilIdle();
}

int CDeviceLink::OpenWithSink(uint16_t type, uint32_t id, std::shared_ptr<PushSink> sink,
                              const std::vector<uint8_t>& body, int timeoutMs, std::vector<uint8_t>* payload) {
    // The sink is registered before the request because data may follow the answer at once, and a
    // push without a sink is discarded. A refused request takes it away again.
    AddSink(id, std::move(sink));
    int status = Request(type, body, timeoutMs, payload);
    if (status != 0) RemoveSink(id);
    return status;
}

void CDeviceLink::Close() {
    closing_ = true;   // a second call finds the threads stopped or stopping
    {
        // Taking the mutex before notifying closes the gap between the loop's check of closing_
        // and its wait, where the wake-up could otherwise be lost.
        std::lock_guard<std::mutex> lock(stopMutex_);
        stopWake_.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        answered_.notify_all();
    }
    // Wakes a reader blocked in Receive, so that the join below does not have to wait for its
    // time-out.
    socket_.Shutdown();
    // A thread cannot join itself, so each join is skipped when Close runs on that thread.
    if (readerThread_.joinable() && readerThread_.get_id() != std::this_thread::get_id()) readerThread_.join();
    if (keepAlive_.joinable() && keepAlive_.get_id() != std::this_thread::get_id()) keepAlive_.join();
    // Comes after the joins, so the two threads no longer use the socket when it is closed.
    socket_.Close();
}

void CDeviceLink::Consume(const uint8_t* data, size_t length) {
    // Received bytes need not end at a message boundary; the reader keeps an incomplete message
    // for the next call.
    reader_.Feed(data, length);
    CWireMessage message;
    while (reader_.Next(&message)) Dispatch(message);
}

void CDeviceLink::ReadLoop() {
    std::vector<uint8_t> buffer(256 * 1024);
    while (!closing_) {
        long got = socket_.Receive(buffer.data(), buffer.size(), 500);
        // A result of -2 keeps the connection and just lets the loop look at closing_ again, while
        // 0 and other negative values end it.
        if (got == -2) continue;
        if (got <= 0) break;
        lastReceiveMs_ = NowMs();
        Consume(buffer.data(), static_cast<size_t>(got));
    }
    MarkLost();
}

void CDeviceLink::KeepAliveLoop() {
    std::unique_lock<std::mutex> lock(stopMutex_);
    int64_t lastKeepAlive = NowMs();
    while (!closing_ && !lost_) {
        // An early wake-up does no harm, as the decisions below rest on measured times and not on
        // the number of rounds.
        stopWake_.wait_for(lock, std::chrono::milliseconds(kCheckMs));
        if (closing_ || lost_) break;
        const int64_t now = NowMs();
        if (CheckSilence(now)) break;
        if (now - lastKeepAlive < kKeepAliveMs) continue;
        lastKeepAlive = now;
        // Sending can block for up to kCheckMs, and Close needs this mutex to wake the loop.
        lock.unlock();
        // Sequence 0 makes CompleteAnswer discard the answer, yet receiving it still renews
        // lastReceiveMs_ and so proves that the device is alive.
        Send(wire::kKeepAlive, 0, {}, kCheckMs);
        lock.lock();
    }
}

bool CDeviceLink::CheckSilence(int64_t now) {
    if (now - lastReceiveMs_ > kSilenceLimitMs) {
        GiveUp("device silent");
        return true;
    }
    // A device that stops reading leaves our bytes waiting in the socket.
    const size_t unsent = socket_.Unsent();
    // An empty or shrinking backlog counts as progress and restarts the period: going from 9000 to
    // 8000 bytes does, staying at 8000 or growing does not.
    if (unsent == 0 || unsent < lastUnsent_) unsentSinceMs_ = now;
    lastUnsent_ = unsent;
    if (now - unsentSinceMs_ > kSilenceLimitMs) {
        GiveUp("device stopped reading");
        return true;
    }
    return false;
}

void CDeviceLink::Dispatch(CWireMessage& message) {
    if (message.IsAnswer()) {
        CompleteAnswer(message);
        return;
    }
    switch (message.type) {
    case wire::kFrame:
    case wire::kTalkData:
    case wire::kDownloadData:
    case wire::kProgress:
    case wire::kSessionEnd:
        PushToSink(message);
        break;
    case wire::kEvent:
        PushEvent(message);
        break;
    default:
        platform::OutputDebugString("NetSdkModule: unknown message " + std::to_string(message.type) + " dropped");
        break;
    }
}

void CDeviceLink::CompleteAnswer(CWireMessage& message) {
    if (message.sequence == 0) return;  // keep-alive answer
    if (message.body.size() < sizeof(int32_t)) {
        platform::OutputDebugString("NetSdkModule: answer without status dropped");
        return;
    }
    std::lock_guard<std::mutex> lock(pendingMutex_);
    auto found = pending_.find(message.sequence);
    // Request erases its entry when it gives up, so a late answer has nowhere to go.
    if (found == pending_.end()) return;  // came after its time-out
    std::memcpy(&found->second.status, message.body.data(), sizeof(int32_t));
    found->second.payload.assign(message.body.begin() + sizeof(int32_t), message.body.end());
    found->second.done = true;
    // All waiting requests share one condition variable, so all are woken and each checks its own
    // entry.
    answered_.notify_all();
}

void CDeviceLink::PushToSink(CWireMessage& message) {
    std::shared_ptr<PushSink> sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex_);
        auto found = sinks_.find(message.sequence);
        if (found == sinks_.end()) return;
        // The copied pointer keeps the sink alive if RemoveSink runs before the data is posted.
        sink = found->second;
    }
    const uint16_t type = message.type;
    const size_t bytes = message.body.size();
    // Size and content are taken before the body is moved away in the next statement.
    const auto content = ContentOf(type, message.body);
    // std::function needs a copyable callable, so the body is held by a shared pointer and its
    // bytes are not copied.
    auto body = std::make_shared<std::vector<uint8_t>>(std::move(message.body));
    bool queued = sink->worker->Post(bytes, sink->carriesFrames ? content : CCallbackWorker::Content::kOther,
                                     [sink, type, body] {
                                         // Checked when the call runs and not when it is queued,
                                         // so data queued before RemoveSink does not reach the
                                         // client after it.
                                         if (sink->active) Deliver(*sink, type, *body);
                                     });
    if (!queued && !sink->carriesFrames)
        platform::OutputDebugString("NetSdkModule: callback queue full, data dropped");
}

CCallbackWorker::Content CDeviceLink::ContentOf(uint16_t type, const std::vector<uint8_t>& body) {
    if (type != wire::kFrame) return CCallbackWorker::Content::kOther;
    wire::KxFrameInfo info;
    // A frame that does not parse counts as an ordinary one, and so does audio, whose kind is 3.
    // Neither can end the wait for a key frame after a drop.
    const bool key = wire::CKxFrameParser::Parse(body.data(), body.size(), &info) && info.kind == 1;
    return key ? CCallbackWorker::Content::kKeyFrame : CCallbackWorker::Content::kFrame;
}

// Runs on the sink's worker, so a slow handler holds up neither the reader nor other sinks.
void CDeviceLink::Deliver(PushSink& sink, uint16_t type, std::vector<uint8_t>& body) {
    if (type == wire::kProgress) {
        wire::CByteReader reader(body.data(), body.size());
        uint32_t total = 0, current = 0;
        if (!reader.U32(&total) || !reader.U32(&current)) {
            platform::OutputDebugString("NetSdkModule: malformed progress dropped");
            return;
        }
        if (sink.onProgress) sink.onProgress(total, current);
    } else if (type == wire::kSessionEnd) {
        if (sink.onEnd) sink.onEnd();
    } else if (sink.onData) {
        sink.onData(body);
    }
}

void CDeviceLink::PushEvent(const CWireMessage& message) {
    if (message.body.size() != sizeof(NET_SDK_EVENT)) {
        platform::OutputDebugString("NetSdkModule: malformed event dropped");
        return;
    }
    NET_SDK_EVENT event;
    std::memcpy(&event, message.body.data(), sizeof(event));
    // Posted with 0 bytes, so the byte bound cannot refuse it. The event is captured by value
    // because the message is gone by the time the call runs.
    worker_->Post(0, CCallbackWorker::Content::kOther, [this, event] {
        if (!closing_ && onEvent_) onEvent_(handle_, event);
    });
}

void CDeviceLink::MarkLost() {
    // The exchange lets the first call through and turns later ones away, so the loss is reported
    // once.
    if (lost_.exchange(true)) return;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        answered_.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        stopWake_.notify_all();
    }
    // A connection closed on purpose wakes its waiters but is not reported as lost.
    if (closing_) return;
    // Each sink hears of it after the data it has queued.
    std::vector<std::shared_ptr<PushSink>> sinks;
    {
        // The sinks are collected under the lock and posted to after it is released, so sinkMutex_
        // is not held while a worker's own mutex is taken.
        std::lock_guard<std::mutex> lock(sinkMutex_);
        for (auto& entry : sinks_)
            if (entry.second->onLost) sinks.push_back(entry.second);
    }
    for (auto& sink : sinks)
        sink->worker->Post(0, CCallbackWorker::Content::kOther, [sink] {
            if (sink->active) sink->onLost();
        });
    worker_->Post(0, CCallbackWorker::Content::kOther, [this] {
        if (!closing_ && onLost_) onLost_(handle_);
    });
}
