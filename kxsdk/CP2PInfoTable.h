#pragma once
// P2P info entries of the logins, keyed by device address or cloud id; every access under one lock.

#include "kxsdk/ClientRecords.h"

#include <map>
#include <mutex>
#include <string>

namespace kxsdk {

class CP2PInfoTable {
public:
    // 0 and the entry when found, -1 otherwise.
    int Find(const std::string& deviceId, P2PInfoRecord* entry) const;
    int FindByHandle(int64_t loginHandle, P2PInfoRecord* entry) const;
    // Inserts or replaces; returns 0.
    int Save(const std::string& key, const P2PInfoRecord& entry);

private:
    mutable std::mutex m_lock;
    std::map<std::string, P2PInfoRecord> m_entries;
};

}  // namespace kxsdk
