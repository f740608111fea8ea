/*
 * Keeps services under numeric handles behind one mutex; Find hands out a shared_ptr, so a service
 * removed meanwhile lives on until its last user lets go.
 */
#include "CHttpRegistry.h"

CHttpRegistry& CHttpRegistry::Instance()
{
    static CHttpRegistry registry;
    return registry;
}

uint64_t CHttpRegistry::Add(std::shared_ptr<CHttpService> service)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counting up before use makes the first handle 1.
    m_services[++m_lastHandle] = std::move(service);
    return m_lastHandle;
}

std::shared_ptr<CHttpService> CHttpRegistry::Find(uint64_t handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_services.find(handle);
    return found != m_services.end() ? found->second : nullptr;
}

bool CHttpRegistry::Remove(uint64_t handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_services.erase(handle) > 0;
}
