#pragma once
// The library's sessions by handle. Handles are never reused while the library is loaded.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "CTspSession.h"

class CTspRegistry {
public:
    static CTspRegistry& Instance();

    uint64_t Add(std::shared_ptr<CTspSession> session);
    std::shared_ptr<CTspSession> Find(uint64_t handle);

private:
    std::mutex m_mutex;
    uint64_t m_lastHandle = 0;
    std::map<uint64_t, std::shared_ptr<CTspSession>> m_sessions;
};
