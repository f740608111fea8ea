#pragma once
// The base of every logic module: one thread with its own inbox of envelopes, the requests it has
// sent and not yet seen answered, and the envelopes it has put aside to finish later. Modules only
// post copies of envelopes into each other's inboxes, so every handler runs on its module's thread.
// The thread is a std::thread (its start and join are visible to the thread checker); the
// priorities are QThread's, and on Linux's default scheduling they change nothing.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <QThread>

#include "logic/Inner_Envelope_t.h"

class CProcessBase {
public:
    static constexpr uint32_t kWaitForever = 0xFFFFFFFF;

    // `owner` receives the automatic responses and the sends without a target.
    // In direct mode every envelope goes to HandleMsg; otherwise it is dispatched by kind.
    CProcessBase(CProcessBase* owner, bool directMode);
    // The owner stops a module before destroying it; a loop still running is stopped and joined here.
    virtual ~CProcessBase();
    CProcessBase(const CProcessBase&) = delete;
    CProcessBase& operator=(const CProcessBase&) = delete;

    virtual void Start(QThread::Priority priority);
    // Sets the stop flag and waits up to `timeoutMs` (kWaitForever: no limit); true when the loop ended.
    virtual bool Stop(uint32_t timeoutMs);

    // Appends a copy to the inbox; any thread.
    int PostMsg(const Inner_Envelope_t& envelope);
    // Posts into `target` (null: the owner). A request is numbered first (its seq is written into
    // the caller's envelope) and kept until its response comes. -1 without target and owner.
    int SendMsg(Inner_Envelope_t& envelope, CProcessBase* target);
    // The response to `request`: a copy with kind response, the result, sender and receiver swapped.
    static void MakeResponse(const Inner_Envelope_t& request, Inner_Envelope_t& response, int32_t result);

    int AddPendingRequest(const Inner_Envelope_t& envelope);
    int TakePendingRequest(uint32_t seq, Inner_Envelope_t& out);
    uint32_t SaveContext(const Inner_Envelope_t& envelope);
    int TakeContext(uint32_t contextId, Inner_Envelope_t& out);

    // Handles the first envelope of the inbox: 0 when one was handled, non-zero when the inbox was empty.
    int ProcessMsg();

    bool isRunning() const;
    bool isFinished() const;

protected:
    // The message loop.
    virtual void run();

    virtual int HandleMsg(const Inner_Envelope_t& envelope);
    virtual int OnRequest(const Inner_Envelope_t& envelope);
    virtual int OnNotify(const Inner_Envelope_t& envelope);
    virtual int OnResponse(const Inner_Envelope_t& response, const Inner_Envelope_t& request);

    // By kind: request to OnRequest (a non-zero result is answered to the owner), response to
    // OnResponse with the request it answers, notification to OnNotify.
    void Dispatch(const Inner_Envelope_t& envelope);
    CProcessBase* Owner() const { return m_owner; }
    bool StopRequested() const { return m_stop.load(); }

private:
    void WaitForWork();
    void ThreadMain();

    std::atomic<bool> m_stop{false};
    CProcessBase* m_owner;
    bool m_directMode;

    std::deque<Inner_Envelope_t> m_inbox;
    std::mutex m_inboxLock;
    std::condition_variable m_inboxFilled;

    std::map<uint32_t, Inner_Envelope_t> m_pending;
    std::mutex m_pendingLock;
    std::atomic<uint32_t> m_sequence{0};

    std::map<uint32_t, Inner_Envelope_t> m_contexts;
    std::mutex m_contextLock;
    std::atomic<uint32_t> m_contextCounter{0};

    mutable std::mutex m_threadLock;
    std::condition_variable m_threadEnded;
    std::thread m_thread;
    bool m_running = false;
    bool m_finished = false;
};
