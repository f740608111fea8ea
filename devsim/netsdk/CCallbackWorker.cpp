/*
 * Queues calls from other threads and runs them in order on one thread. Post decides under the
 * mutex whether a call is taken, and Run takes it out and releases the mutex while it runs, so a
 * callback may post or query the worker. Frames are dropped in runs that end at a key frame,
 * because later frames cannot be decoded without the ones before them. Stop refuses new calls but
 * lets the queued ones finish.
 */
#include "CCallbackWorker.h"

#include <algorithm>

#include "platform/Platform.h"

namespace {
// Set once at the start of each worker thread, so a thread can tell whether it is a worker and
// which one.
thread_local const CCallbackWorker* t_worker = nullptr;
}

std::shared_ptr<CCallbackWorker> CCallbackWorker::Create(Bounds bounds, std::string name) {
    std::shared_ptr<CCallbackWorker> worker(new CCallbackWorker(bounds, std::move(name)));
    // The captured reference keeps the object alive until Run has returned, even if all other
    // owners are gone.
    worker->thread_ = std::thread([self = worker] {
        t_worker = self.get();
        self->Run();
    });
    return worker;
}

CCallbackWorker::~CCallbackWorker() {
    // The last reference may be released by the worker thread itself, which cannot join itself,
    // and destroying a joinable std::thread would end the process.
    if (thread_.joinable()) thread_.detach();
}

bool CCallbackWorker::Full(size_t bytes) const {
    if (queuedBytes_ + bytes > bounds_.maxBytes) return true;
    // A maxCalls of 0 means no limit on the number; with 64, the 65th queued frame is too many.
    return bounds_.maxCalls && queuedFrames_ + 1 > bounds_.maxCalls;
}

// With key, frame, report, key, frame in the queue, the first two go, the report stays and the
// second key frame becomes the oldest frame.
bool CCallbackWorker::DropOldestFrames() {
    auto isFrame = [](const Item& item) { return item.content != Content::kOther; };
    auto first = std::find_if(queue_.begin(), queue_.end(), isFrame);
    if (first == queue_.end()) return false;
    auto nextKey = std::find_if(first + 1, queue_.end(),
                                [](const Item& item) { return item.content == Content::kKeyFrame; });
    // With no later key frame queued, the frames still to come would refer to dropped ones, so
    // Post refuses them until a key frame arrives.
    waitingForKey_ = nextKey == queue_.end();
    // Reports and ends between the dropped frames stay, in their order.
    std::deque<Item> kept;
    for (auto it = first; it != nextKey; ++it) {
        if (!isFrame(*it)) {
            kept.push_back(std::move(*it));
            continue;
        }
        queuedBytes_ -= it->bytes;
        --queuedFrames_;
        ++dropped_;
    }
    auto at = queue_.erase(first, nextKey);
    queue_.insert(at, std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
    return true;
}

void CCallbackWorker::ReportDrop() {
    auto now = std::chrono::steady_clock::now();
    if (now - lastReport_ < std::chrono::seconds(1)) return;
    lastReport_ = now;
    platform::OutputDebugString("NetSdkModule: " + name_ + " is behind; " + std::to_string(dropped_) +
                                " frames dropped so far");
}

bool CCallbackWorker::Post(size_t bytes, Content content, std::function<void()> call) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return false;
    const bool frame = content != Content::kOther;
    if (frame) {
        if (waitingForKey_ && content != Content::kKeyFrame) {
            ++dropped_;
            return false;
        }
        waitingForKey_ = false;
        bool dropped = false;
        while (Full(bytes) && DropOldestFrames()) dropped = true;
        if (dropped) ReportDrop();
        // The drop just made may have taken the key frame this frame depends on, so it is refused
        // as well.
        if (waitingForKey_ && content != Content::kKeyFrame) {
            ++dropped_;
            return false;
        }
        waitingForKey_ = false;
    } else if (bytes && queuedBytes_ + bytes > bounds_.maxBytes) {
        return false;
    }
    queue_.push_back(Item{bytes, content, std::move(call)});
    queuedBytes_ += bytes;
    if (frame) ++queuedFrames_;
    wake_.notify_one();
    return true;
}

bool CCallbackWorker::OnWorkerThread() const { return t_worker == this; }

bool CCallbackWorker::OnAnyWorkerThread() { return t_worker != nullptr; }

uint64_t CCallbackWorker::DroppedFrames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

void CCallbackWorker::WaitUntilIdle() {
    // Waiting here on the worker's own thread would wait for the very call that is waiting.
    if (OnWorkerThread()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return !running_; });
}

void CCallbackWorker::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        wake_.notify_one();
    }
    if (thread_.joinable()) {
        if (OnWorkerThread()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }
}

void CCallbackWorker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        // Reached with an empty queue only after Stop, so calls queued before it still run.
        if (queue_.empty()) return;
        Item item = std::move(queue_.front());
        queue_.pop_front();
        queuedBytes_ -= item.bytes;
        if (item.content != Content::kOther) --queuedFrames_;
        running_ = true;
        lock.unlock();
        item.call();
        // Releases what the call captured while the mutex is free and before the worker counts as
        // idle.
        item.call = nullptr;
        lock.lock();
        running_ = false;
        finished_.notify_all();
    }
}
