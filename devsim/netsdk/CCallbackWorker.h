#pragma once
// A thread of the library that calls the client's callbacks, one after another, so that no
// callback ever runs on the socket reader (a callback may then call back into the library).

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <memory>
#include <thread>

class CCallbackWorker : public std::enable_shared_from_this<CCallbackWorker> {
public:
    // The thread holds a reference, so Stop may be called from inside a callback.
    static std::shared_ptr<CCallbackWorker> Create();
    ~CCallbackWorker();
    CCallbackWorker(const CCallbackWorker&) = delete;
    CCallbackWorker& operator=(const CCallbackWorker&) = delete;

    // Queues `call` tagged with `key` (the id of the stream or session it belongs to) and its size
    // in bytes. Returns false (and drops the call) when more than the byte bound is queued.
    bool Post(uint64_t key, size_t bytes, std::function<void()> call);
    // Returns once no call tagged `key` is running (at once when called from the worker itself).
    void WaitUntilNotRunning(uint64_t key);
    // Runs what is queued, then ends the thread.
    void Stop();
    bool OnWorkerThread() const;

    static constexpr size_t kMaxQueuedBytes = 256u * 1024u * 1024u;

private:
    struct Item {
        uint64_t key;
        size_t bytes;
        std::function<void()> call;
    };
    CCallbackWorker() = default;
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<Item> queue_;
    size_t queuedBytes_ = 0;
    uint64_t runningKey_ = 0;
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;
};
