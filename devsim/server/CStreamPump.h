#pragma once
// One thread that paces every live stream and playback of the simulator: each source says when
// it next has something to send, and the pump wakes for the earliest.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class CMediaSource {
public:
    virtual ~CMediaSource() = default;
    // Sends what is due at `nowMs` (steady clock); returns when to call again, -1 when finished.
    virtual int64_t Pump(int64_t nowMs) = 0;
};

class CStreamPump {
public:
    CStreamPump();
    ~CStreamPump();
    CStreamPump(const CStreamPump&) = delete;
    CStreamPump& operator=(const CStreamPump&) = delete;

    void Add(const std::shared_ptr<CMediaSource>& source);
    // After this returns the source is not pumped any more.
    void Remove(const std::shared_ptr<CMediaSource>& source);
    // Makes a source due now (after a seek or a key-frame request).
    void Wake(const std::shared_ptr<CMediaSource>& source);
    void Stop();

    static int64_t NowMs();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<std::shared_ptr<CMediaSource>, int64_t> due_;
    CMediaSource* pumping_ = nullptr;
    bool stop_ = false;
    std::thread thread_;
};
