#include "CCallbackWorker.h"

std::shared_ptr<CCallbackWorker> CCallbackWorker::Create() {
    std::shared_ptr<CCallbackWorker> worker(new CCallbackWorker());
    worker->thread_ = std::thread([self = worker] { self->Run(); });
    return worker;
}

CCallbackWorker::~CCallbackWorker() {
    if (thread_.joinable()) thread_.detach();
}

bool CCallbackWorker::Post(uint64_t key, size_t bytes, std::function<void()> call) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return false;
    if (bytes && queuedBytes_ + bytes > kMaxQueuedBytes) return false;
    queue_.push_back(Item{key, bytes, std::move(call)});
    queuedBytes_ += bytes;
    wake_.notify_one();
    return true;
}

bool CCallbackWorker::OnWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

void CCallbackWorker::WaitUntilNotRunning(uint64_t key) {
    if (OnWorkerThread()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return !(running_ && runningKey_ == key); });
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
        if (queue_.empty()) return;
        Item item = std::move(queue_.front());
        queue_.pop_front();
        queuedBytes_ -= item.bytes;
        running_ = true;
        runningKey_ = item.key;
        lock.unlock();
        item.call();
        item.call = nullptr;
        lock.lock();
        running_ = false;
        finished_.notify_all();
    }
}
