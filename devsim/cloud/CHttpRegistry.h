#pragma once
// The library's service handles. Handles are never reused while the library is loaded.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "CHttpService.h"

class CHttpRegistry {
public:
    static CHttpRegistry& Instance();

    uint64_t Add(std::shared_ptr<CHttpService> service);
    std::shared_ptr<CHttpService> Find(uint64_t handle);
    bool Remove(uint64_t handle);

private:
    std::mutex m_mutex;
    uint64_t m_lastHandle = 0;
    std::map<uint64_t, std::shared_ptr<CHttpService>> m_services;
};
