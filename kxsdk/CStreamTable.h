#pragma once
// Open live streams: the client's data callback and user value under each stream handle.
// A delivery holds its stream busy, so that erasing a stream returns only after the last frame
// handed to the client has come back (unless the erase comes from inside that very delivery).

#include "kxsdk/KXSDK.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace kxsdk {

class CStreamTable {
public:
    struct Entry {
        KXSDK_DataCallback callback = nullptr;
        uint64_t user = 0;
    };

    void Put(int64_t streamHandle, const Entry& entry);
    // Calls the client's callback for one frame when the stream has a complete entry.
    void Deliver(int64_t streamHandle, uint32_t frameKind, const void* data, uint32_t length);
    // Removes the entry and waits until no delivery of this stream is running elsewhere.
    void Erase(int64_t streamHandle);
    bool Contains(int64_t streamHandle) const;

private:
    int BusyCount(int64_t streamHandle) const;

    mutable std::mutex m_lock;
    std::condition_variable m_idle;
    std::map<int64_t, Entry> m_entries;
    std::map<int64_t, int> m_busy;   // deliveries running now, per stream
};

}  // namespace kxsdk
