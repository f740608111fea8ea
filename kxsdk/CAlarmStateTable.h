#pragma once
// The last alarm-state record of each login, kept for the event handler and dropped at logout.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace kxsdk {

class CAlarmStateTable {
public:
    using Record = std::array<uint8_t, 544>;

    void Put(int64_t loginHandle, const Record& record);
    bool Find(int64_t loginHandle, Record* record) const;
    void Erase(int64_t loginHandle);
    // Sets one byte of the login's record (zeros when it had none) in one step, so that reports
    // arriving together on several threads all count; the record as it then stands.
    Record Update(int64_t loginHandle, size_t offset, uint8_t value);

private:
    mutable std::mutex m_lock;
    std::map<int64_t, Record> m_records;
};

}  // namespace kxsdk
