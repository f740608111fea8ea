#pragma once
// One login's TCP connection to a device: requests with answers, and the data the device pushes
// (frames, events, progress, talk audio), handed to the login's callback worker.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CCallbackWorker.h"
#include "NetSdkRecords.h"
#include "wire/CTcpSocket.h"
#include "wire/CWireMessage.h"
#include "wire/CWireReader.h"

// Receiver of the data pushed for one stream or session id. Its functions run on its own worker,
// which the link starts when the sink is added.
struct PushSink {
    explicit PushSink(bool carriesFrames = false) : carriesFrames(carriesFrames) {}
    const bool carriesFrames;   // live or playback frames: a consumer that falls behind loses the oldest
    std::shared_ptr<CCallbackWorker> worker;
    std::atomic<bool> active{true};
    std::function<void(std::vector<uint8_t>& body)> onData;        // frames, talk audio, file bytes
    std::function<void(uint32_t total, uint32_t current)> onProgress;
    std::function<void()> onEnd;
    std::function<void()> onLost;   // the connection broke: nothing more comes (may be empty)
};

class CDeviceLink {
public:
    using LostHandler = std::function<void(int64_t loginHandle)>;
    using EventHandler = std::function<void(int64_t loginHandle, const NET_SDK_EVENT& event)>;

    CDeviceLink(int64_t handle, LostHandler onLost, EventHandler onEvent);
    ~CDeviceLink();
    CDeviceLink(const CDeviceLink&) = delete;
    CDeviceLink& operator=(const CDeviceLink&) = delete;

    // Connects and logs in; 0 or an error code. Fills `info` on success.
    int Open(const std::string& address, uint16_t port, const std::string& user, const std::string& password,
             uint32_t timeoutMs, NET_SDK_DEVICEINFO* info);
    // Sends a request and waits for its answer: the answer's status (payload after it in `payload`),
    // or NET_SDK_ERR_TIMEOUT / NET_SDK_ERR_NOT_LOGGED_IN.
    int Request(uint16_t type, const std::vector<uint8_t>& body, int timeoutMs, std::vector<uint8_t>* payload);
    // Sends without waiting for an answer (talk audio); false when it could not go within the time.
    bool Send(uint16_t type, uint32_t sequence, const std::vector<uint8_t>& body, int timeoutMs);

    // Ids of streams and sessions are chosen here, so that the sink is in place before the
    // device's first data can arrive.
    uint32_t NewSessionId() { return nextSessionId_++; }
    void AddSink(uint32_t id, std::shared_ptr<PushSink> sink);
    // After this returns no function of the sink runs any more (unless called from inside one).
    void RemoveSink(uint32_t id);
    // Returns once no function of the sink runs (at once from inside one).
    void WaitForSink(uint32_t id);
    // Puts the sink of a new stream or session in place, then asks the device to open it; the
    // answer's status. The sink is removed again when the device refuses.
    int OpenWithSink(uint16_t type, uint32_t id, std::shared_ptr<PushSink> sink, const std::vector<uint8_t>& body,
                     int timeoutMs, std::vector<uint8_t>* payload);

    // Takes bytes as they came from the device: cuts them into messages and dispatches them.
    // The socket reader calls it; so does the parser's fuzz test.
    void Consume(const uint8_t* data, size_t length);

    // Ends the connection without reporting it lost (logout).
    void Close();
    bool IsLost() const { return lost_.load(); }
    int64_t Handle() const { return handle_; }

    static int DefaultTimeout(int timeoutMs) { return timeoutMs > 0 ? timeoutMs : 5000; }
    static constexpr int kKeepAliveMs = 5000;
    // Nothing received, or nothing taken by the device, for this long: the connection is lost.
    static constexpr int kSilenceLimitMs = 20000;
    static constexpr int kCheckMs = 1000;

private:
    struct Pending {
        bool done = false;
        int32_t status = 0;
        std::vector<uint8_t> payload;
    };
    void StartThreads();
    void ReadLoop();
    void KeepAliveLoop();
    // Silence either way; true when the connection was given up.
    bool CheckSilence(int64_t now);
    // Ends the connection because it cannot be used any more; the reader then reports it lost.
    void GiveUp(const std::string& why);
    // Takes the turn to send, waiting until `deadline` at most; false when it did not come.
    bool TakeSendTurn(std::chrono::steady_clock::time_point deadline);
    void EndSendTurn();
    void Dispatch(wire::CWireMessage& message);
    void CompleteAnswer(wire::CWireMessage& message);
    void PushToSink(wire::CWireMessage& message);
    // On the worker: one pushed message to the sink's function for its type.
    static void Deliver(PushSink& sink, uint16_t type, std::vector<uint8_t>& body);
    static CCallbackWorker::Content ContentOf(uint16_t type, const std::vector<uint8_t>& body);
    void PushEvent(const wire::CWireMessage& message);
    void MarkLost();
    int64_t NowMs() const;

    const int64_t handle_;
    LostHandler onLost_;
    EventHandler onEvent_;
    std::shared_ptr<CCallbackWorker> worker_;
    wire::CTcpSocket socket_;
    wire::CWireReader reader_{"NetSdkModule"};
    // One sender at a time, waited for no longer than the sender's time-out.
    std::mutex sendMutex_;
    std::condition_variable sendFree_;
    bool sending_ = false;

    std::mutex pendingMutex_;
    std::condition_variable answered_;
    std::map<uint32_t, Pending> pending_;
    std::atomic<uint32_t> nextSequence_{1};
    std::atomic<uint32_t> nextSessionId_{1};

    std::mutex sinkMutex_;
    std::map<uint32_t, std::shared_ptr<PushSink>> sinks_;

    std::atomic<bool> lost_{false};
    std::atomic<bool> closing_{false};
    std::atomic<int64_t> lastReceiveMs_{0};
    size_t lastUnsent_ = 0;          // the keep-alive thread's own
    int64_t unsentSinceMs_ = 0;
    std::mutex stopMutex_;
    std::condition_variable stopWake_;
    std::thread readerThread_;
    std::thread keepAlive_;
};
