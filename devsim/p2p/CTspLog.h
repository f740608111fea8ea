#pragma once
// The library's log: diagnostic lines wait here until the caller fetches them (GetLogData), and
// go to the debug output as well. Bounded: the oldest text goes first when nobody fetches.

#include <condition_variable>
#include <mutex>
#include <string>

class CTspLog {
public:
    static CTspLog& Instance();

    void Write(const std::string& line);
    // Up to `maxBytes` of pending text, waiting at most `timeoutMs` for some.
    std::string Take(size_t maxBytes, int timeoutMs);

private:
    static constexpr size_t kMaxPending = 64 * 1024;

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::string m_pending;
};
