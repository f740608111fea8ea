#pragma once
// The base of every logic module: one thread with its own inbox of envelopes, the requests it has
// sent and not yet seen answered, and the envelopes it has put aside to finish later. Modules only
// post copies of envelopes into each other's inboxes, so every handler runs on its module's thread.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include "logic/Inner_Envelope_t.h"

class CProcessBase : public QThread {
public:
    static constexpr unsigned kIdleWaitMs = 10;
    static constexpr uint32_t kWaitForever = 0xFFFFFFFF;

    // `owner` receives the automatic responses and the sends without a target.
    // In direct mode every envelope goes to HandleMsg; otherwise it is dispatched by kind.
    CProcessBase(CProcessBase* owner, bool directMode);
    // Does not stop the thread: the owner stops a module before destroying it.
    ~CProcessBase() override;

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

protected:
    void run() override;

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

    std::atomic<bool> m_stop{false};
    CProcessBase* m_owner;
    bool m_directMode;

    std::deque<Inner_Envelope_t> m_inbox;
    QMutex m_inboxLock;
    QWaitCondition m_inboxFilled;

    std::map<uint32_t, Inner_Envelope_t> m_pending;
    QMutex m_pendingLock;
    std::atomic<uint32_t> m_sequence{0};

    std::map<uint32_t, Inner_Envelope_t> m_contexts;
    QMutex m_contextLock;
    std::atomic<uint32_t> m_contextCounter{0};
};
