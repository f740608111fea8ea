/*
 * Calls the client back for each frame and counts the running calls, so that Erase can wait for
 * them. Deliver copies the entry and raises the count under m_lock, calls the client unlocked,
 * then lowers the count and wakes waiters.
 */
#include "kxsdk/CStreamTable.h"

namespace kxsdk {

namespace {
// The stream whose delivery runs on this thread, so that a stop from inside it does not wait for itself.
thread_local int64_t t_deliveringStream = 0;
}

void CStreamTable::Put(int64_t streamHandle, const Entry& entry)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries[streamHandle] = entry;
}

void CStreamTable::Deliver(int64_t streamHandle, uint32_t frameKind, const void* data, uint32_t length)
{
    Entry entry;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto found = m_entries.find(streamHandle);
        if (found == m_entries.end() || !found->second.callback || !found->second.user)
            return;
        entry = found->second;
        ++m_busy[streamHandle];
    }
    // The previous value is restored afterwards, so a delivery nested in another on this thread
    // leaves the outer one marked.
    const int64_t outer = t_deliveringStream;
    t_deliveringStream = streamHandle;
    entry.callback(streamHandle, frameKind, data, length, entry.user);
    t_deliveringStream = outer;

    std::lock_guard<std::mutex> guard(m_lock);
    const auto busy = m_busy.find(streamHandle);
    if (busy != m_busy.end() && --busy->second <= 0)
        m_busy.erase(busy);
    m_idle.notify_all();
}

void CStreamTable::Erase(int64_t streamHandle)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // Removed before waiting, so no new delivery can begin without another Put.
    m_entries.erase(streamHandle);
    // Called from its own callback, Erase accepts a count of 1; at 2 it still waits for the other
    // thread.
    const int ownDelivery = t_deliveringStream == streamHandle ? 1 : 0;
    m_idle.wait(guard, [&] { return BusyCount(streamHandle) <= ownDelivery; });
}

bool CStreamTable::Contains(int64_t streamHandle) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries.count(streamHandle) != 0;
}

// The caller must hold m_lock.
int CStreamTable::BusyCount(int64_t streamHandle) const
{
    const auto busy = m_busy.find(streamHandle);
    return busy == m_busy.end() ? 0 : busy->second;
}

}  // namespace kxsdk
