#pragma once
// A thread of the library that calls the client's callbacks, one after another, so that no
// callback ever runs on the socket reader (a callback may then call back into the library).
// Each login has one for its events and its lost report, and each stream or session one of its
// own, so that a slow consumer delays nothing but itself.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CCallbackWorker : public std::enable_shared_from_this<CCallbackWorker> {
public:
    // What a queued call carries; only frames are ever dropped to make room.
    enum class Content { kOther, kKeyFrame, kFrame };
    struct Bounds {
        size_t maxBytes;
        size_t maxCalls;      // frames; calls of other content are not counted
    };
    // A live stream or playback: a few seconds of frames.
    static constexpr Bounds kFrameBounds{4u * 1024u * 1024u, 64};
    // Data that must not be dropped (file bytes, talk audio), and the login's own reports.
    static constexpr Bounds kKeptBounds{256u * 1024u * 1024u, 0};

    // The thread holds a reference, so Stop may be called from inside a callback. `name` goes
    // into the diagnostic lines.
    static std::shared_ptr<CCallbackWorker> Create(Bounds bounds, std::string name);
    ~CCallbackWorker();
    CCallbackWorker(const CCallbackWorker&) = delete;
    CCallbackWorker& operator=(const CCallbackWorker&) = delete;

    // Queues `call` of `bytes`. A frame that does not fit pushes out the oldest queued frames, up
    // to the next key frame; after such a drop, frames up to the next key frame are refused too.
    // Other content over the byte bound is refused. False when `call` was refused.
    bool Post(size_t bytes, Content content, std::function<void()> call);
    // Returns once no call is running (at once when called from the worker itself).
    void WaitUntilIdle();
    // Runs what is queued, then ends the thread.
    void Stop();
    bool OnWorkerThread() const;
    // True on the thread of any worker (a callback is running on this thread).
    static bool OnAnyWorkerThread();
    uint64_t DroppedFrames() const;

private:
    struct Item {
        size_t bytes;
        Content content;
        std::function<void()> call;
    };
    CCallbackWorker(Bounds bounds, std::string name) : bounds_(bounds), name_(std::move(name)) {}
    void Run();
    bool Full(size_t bytes) const;
    // Drops the oldest run of frames that ends before the next key frame; false when none is queued.
    bool DropOldestFrames();
    void ReportDrop();

    const Bounds bounds_;
    const std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<Item> queue_;
    size_t queuedBytes_ = 0;
    size_t queuedFrames_ = 0;
    bool waitingForKey_ = false;
    uint64_t dropped_ = 0;
    std::chrono::steady_clock::time_point lastReport_{};
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;
};
