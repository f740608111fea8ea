/*
 * Writers append to one mutex-guarded string and wake the readers, which cut text off its front.
 */
#include "CTspLog.h"

#include <chrono>

#include "platform/Platform.h"

CTspLog& CTspLog::Instance()
{
    // Never destroyed: session threads may still write while the library's statics go away.
    static CTspLog* log = new CTspLog;
    return *log;
}

void CTspLog::Write(const std::string& line)
{
    platform::OutputDebugString("NpcMpiMonTsp: " + line);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending += line;
        m_pending += '\n';
        // The trim counts bytes, so the oldest line may lose only its beginning: 65,530 pending
        // bytes plus a 21-byte line make 65,551, and 15 go.
        if (m_pending.size() > kMaxPending)
            m_pending.erase(0, m_pending.size() - kMaxPending);
    }
    m_arrived.notify_all();
}

std::string CTspLog::Take(size_t maxBytes, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0),
                       [this] { return !m_pending.empty(); });
    // After a time-out nothing is pending, so the result is empty.
    const size_t count = std::min(maxBytes, m_pending.size());
    std::string text = m_pending.substr(0, count);
    m_pending.erase(0, count);
    return text;
}
