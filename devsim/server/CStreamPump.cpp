/*
 * Keeps a due time per source and lets one thread call Pump on the earliest. The lock is released
 * during Pump, so a source may call Add, Remove or Wake from inside it.
 */
#include "CStreamPump.h"

#include <chrono>

// thread_ is declared last, so the mutex, conditions and map that Run uses exist before it starts.
CStreamPump::CStreamPump() : thread_([this] { Run(); }) {}

CStreamPump::~CStreamPump() { Stop(); }

int64_t CStreamPump::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CStreamPump::Add(const std::shared_ptr<CMediaSource>& source) {
    std::lock_guard<std::mutex> lock(mutex_);
    due_[source] = NowMs();
    wake_.notify_one();
}

void CStreamPump::Remove(const std::shared_ptr<CMediaSource>& source) {
    std::unique_lock<std::mutex> lock(mutex_);
    due_.erase(source);
    // On the pump thread this would wait for its own Pump call to end.
    if (std::this_thread::get_id() == thread_.get_id()) return;
    idle_.wait(lock, [&] { return pumping_ != source.get(); });
}

void CStreamPump::Wake(const std::shared_ptr<CMediaSource>& source) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = due_.find(source);
    if (found == due_.end()) return;
    found->second = NowMs();
    wake_.notify_one();
}

void CStreamPump::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        wake_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
}

void CStreamPump::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        if (due_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto next = due_.begin();
        for (auto it = due_.begin(); it != due_.end(); ++it)
            if (it->second < next->second) next = it;
        const int64_t now = NowMs();
        if (next->second > now) {
            wake_.wait_for(lock, std::chrono::milliseconds(next->second - now));
            continue;
        }
        std::shared_ptr<CMediaSource> source = next->first;
        pumping_ = source.get();
        lock.unlock();
        int64_t again = source->Pump(now);
        lock.lock();
        pumping_ = nullptr;
        idle_.notify_all();
        auto still = due_.find(source);
        // Removed during its Pump, so it must not be scheduled again.
        if (still == due_.end()) continue;
        if (again < 0) {
            due_.erase(still);
        } else if (still->second <= now) {
            still->second = again;  // unless a Wake moved it meanwhile
        }
    }
}
