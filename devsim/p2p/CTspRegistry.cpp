/*
 * Keeps sessions in a mutex-guarded map; Find returns a shared_ptr, so a session outlives the
 * lock.
 */
#include "CTspRegistry.h"

CTspRegistry& CTspRegistry::Instance()
{
    static CTspRegistry registry;
    return registry;
}

uint64_t CTspRegistry::Add(std::shared_ptr<CTspSession> session)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Incrementing first makes the first handle 1, which leaves 0 for "none".
    m_sessions[++m_lastHandle] = std::move(session);
    return m_lastHandle;
}

std::shared_ptr<CTspSession> CTspRegistry::Find(uint64_t handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_sessions.find(handle);
    return found != m_sessions.end() ? found->second : nullptr;
}
