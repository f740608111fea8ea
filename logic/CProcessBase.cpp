/*
 * Runs a module's message loop on its own thread. PostMsg queues a copy and wakes the loop, which
 * takes one envelope at a time and passes it to HandleMsg or, through Dispatch, to the handler for
 * its kind. SendMsg numbers a request and remembers it, so that the response carrying the same
 * number can be paired with it later. Inbox, pending requests, saved contexts and thread state
 * each have their own lock.
 */
#include "logic/CProcessBase.h"

#include <chrono>

#include "app/toolFuction.h"

namespace {
// Copies the entry of `key` out and removes it; -1 and `out` untouched when there is none.
int TakeEntry(std::map<uint32_t, Inner_Envelope_t>& map, std::mutex& lock, uint32_t key, Inner_Envelope_t& out)
{
    // Search, copy and removal share one lock hold, so two threads asking for the same key cannot
    // both get the entry.
    std::lock_guard<std::mutex> guard(lock);
    auto it = map.find(key);
    if (it == map.end())
        return -1;
    out = it->second;
    map.erase(it);
    return 0;
}
}  // namespace

CProcessBase::CProcessBase(CProcessBase* owner, bool directMode) : m_owner(owner), m_directMode(directMode) {}

CProcessBase::~CProcessBase()
{
    // Owners stop their modules first; a loop still running here is ended rather than left behind.
    if (m_thread.joinable())
        Stop(kWaitForever);
    {
        std::lock_guard<std::mutex> guard(m_inboxLock);
        m_inbox.clear();
    }
    {
        std::lock_guard<std::mutex> guard(m_pendingLock);
        m_pending.clear();
    }
    std::lock_guard<std::mutex> guard(m_contextLock);
    m_contexts.clear();
}

void CProcessBase::Start(QThread::Priority)
{
    std::lock_guard<std::mutex> guard(m_threadLock);
    // After the loop has ended the thread stays joinable until Stop joins it, and until then a
    // further Start does nothing.
    if (m_running || m_thread.joinable())
        return;
    m_running = true;
    // Assigned under m_threadLock, which ThreadMain needs to record its end; even a loop that
    // returns at once cannot be marked ended before m_thread is set.
    m_thread = std::thread(&CProcessBase::ThreadMain, this);
}

void CProcessBase::ThreadMain()
{
    run();
    std::lock_guard<std::mutex> guard(m_threadLock);
    m_running = false;
    m_finished = true;
    m_threadEnded.notify_all();
}

bool CProcessBase::isRunning() const
{
    std::lock_guard<std::mutex> guard(m_threadLock);
    return m_running;
}

bool CProcessBase::isFinished() const
{
    std::lock_guard<std::mutex> guard(m_threadLock);
    return m_finished;
}

bool CProcessBase::Stop(uint32_t timeoutMs)
{
    m_stop = true;
    {
        // WaitForWork tests the flag under this lock. Notifying without it could fall between that
        // test and the sleep, and the loop would never wake.
        std::lock_guard<std::mutex> guard(m_inboxLock);
        m_inboxFilled.notify_all();
    }
    toolFuction::DebugLog("----Stop module thread, time-out %u----", timeoutMs);
    std::unique_lock<std::mutex> guard(m_threadLock);
    // The flag is already set, so the loop still ends once the current handler returns.
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
        return false;   // a module cannot wait for its own loop
    // Already true for a module that was never started, so Stop then returns true at once. After a
    // time-out the thread stays joinable and Stop can be called again.
    const auto ended = [this] { return !m_running; };
    if (timeoutMs == kWaitForever)
        m_threadEnded.wait(guard, ended);
    else if (!m_threadEnded.wait_for(guard, std::chrono::milliseconds(timeoutMs), ended))
        return false;
    // Moved out under the lock so that one caller alone joins it; a second Stop finds nothing
    // joinable and returns true.
    std::thread thread = std::move(m_thread);
    guard.unlock();
    if (thread.joinable())
        thread.join();
    return true;
}

int CProcessBase::PostMsg(const Inner_Envelope_t& envelope)
{
    std::lock_guard<std::mutex> guard(m_inboxLock);
    m_inbox.push_back(envelope);
    m_inboxFilled.notify_one();
    return 0;
}

int CProcessBase::SendMsg(Inner_Envelope_t& envelope, CProcessBase* target)
{
    if (!target)
        target = m_owner;
    if (!target)
        return -1;
    if (envelope.msg.msgKind == MsgKind_Request) {
        // Numbers start at 1 and count per sender, so a response is meaningful only to the module
        // that sent the request.
        envelope.msg.seq = ++m_sequence;
        // Stored before posting, because the target's thread may answer before PostMsg returns.
        AddPendingRequest(envelope);
    }
    return target->PostMsg(envelope);
}

void CProcessBase::MakeResponse(const Inner_Envelope_t& request, Inner_Envelope_t& response, int32_t result)
{
    // The copy keeps the request's seq, by which the requester finds its pending entry.
    response.msg = request.msg;
    response.senderId = request.receiverId;
    response.receiverId = request.senderId;
    response.msg.msgKind = MsgKind_Response;
    response.msg.result = result;
}

int CProcessBase::AddPendingRequest(const Inner_Envelope_t& envelope)
{
    std::lock_guard<std::mutex> guard(m_pendingLock);
    m_pending[envelope.msg.seq] = envelope;
    return 0;
}

int CProcessBase::TakePendingRequest(uint32_t seq, Inner_Envelope_t& out)
{
    return TakeEntry(m_pending, m_pendingLock, seq, out);
}

uint32_t CProcessBase::SaveContext(const Inner_Envelope_t& envelope)
{
    const uint32_t id = ++m_contextCounter;
    std::lock_guard<std::mutex> guard(m_contextLock);
    m_contexts[id] = envelope;
    return id;
}

int CProcessBase::TakeContext(uint32_t contextId, Inner_Envelope_t& out)
{
    return TakeEntry(m_contexts, m_contextLock, contextId, out);
}

int CProcessBase::ProcessMsg()
{
    Inner_Envelope_t envelope;
    {
        std::lock_guard<std::mutex> guard(m_inboxLock);
        if (m_inbox.empty())
            return 1;
        // Copied out so the lock is free while the handler runs; a handler may then post to its
        // own inbox without deadlock.
        envelope = m_inbox.front();
        m_inbox.pop_front();
    }
    if (m_directMode)
        HandleMsg(envelope);
    else
        Dispatch(envelope);
    return 0;
}

void CProcessBase::Dispatch(const Inner_Envelope_t& envelope)
{
    switch (envelope.msg.msgKind) {
    case MsgKind_Request: {
        const int result = OnRequest(envelope);
        // A result of 0 posts nothing, so a handler that returns 0 has to send any answer itself.
        if (result != 0 && m_owner) {
            Inner_Envelope_t response{};
            MakeResponse(envelope, response, result);
            m_owner->PostMsg(response);
        }
        break;
    }
    case MsgKind_Response: {
        Inner_Envelope_t request{};
        // Taking removes the entry, so a second response with the same seq, or one with an unknown
        // seq, is dropped.
        if (TakePendingRequest(envelope.msg.seq, request) == 0)
            OnResponse(envelope, request);
        break;
    }
    case MsgKind_Notify:
        OnNotify(envelope);
        break;
    default:
        break;
    }
}

void CProcessBase::run()
{
    // The flag is read before each envelope: a stop lets the current one finish and leaves the
    // rest of the inbox unhandled.
    while (!m_stop) {
        if (ProcessMsg() != 0)
            WaitForWork();
    }
}

// The idle pause: wakes when an envelope arrives or a stop is asked for, and only then (both notify
// under the inbox lock), so an idle module costs the machine no wake-ups.
void CProcessBase::WaitForWork()
{
    std::unique_lock<std::mutex> guard(m_inboxLock);
    m_inboxFilled.wait(guard, [this] { return !m_inbox.empty() || m_stop; });
}

int CProcessBase::HandleMsg(const Inner_Envelope_t&)
{
    return 0;
}

int CProcessBase::OnRequest(const Inner_Envelope_t&)
{
    return 0;
}

int CProcessBase::OnNotify(const Inner_Envelope_t&)
{
    return 0;
}

int CProcessBase::OnResponse(const Inner_Envelope_t&, const Inner_Envelope_t&)
{
    return 0;
}
