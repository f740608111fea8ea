#pragma once
// Per-channel flags of instant playback, picture freeze and local recording, and the freeze value each
// device last reported.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "store/ThreadCursor.h"

class CChannelFlags {
public:
    bool GetReplayState(const std::string& key) const;
    int GetReplayWindow(const std::string& key) const;
    int SetReplayState(const std::string& key, bool on, int windowKey);
    bool GetFreezeState(const std::string& key) const;
    int GetFreezeWindow(const std::string& key) const;
    int SetFreezeState(const std::string& key, bool on, int windowKey);
    int SetDevFreeze(int id, int value);
    // False, and `value` untouched, when the device has reported none.
    bool GetDevFreeze(int id, int& value) const;
    bool GetLocalRecordState(const std::string& key) const;
    int SetLocalRecordState(const std::string& key, bool on);
    int GetFirstLocalRecord(bool& on, std::string& key);
    int GetNextLocalRecord(bool& on, std::string& key);

private:
    struct WindowFlag {
        int32_t windowKey = 0;
        uint8_t flag = 0;
    };
    struct WindowTable {
        mutable std::mutex mutex;
        std::map<std::string, WindowFlag> entries;
        bool Get(const std::string& key) const;
        int Window(const std::string& key) const;
        int Set(const std::string& key, bool on, int windowKey);
    };

    // -1 at the end of the walk; otherwise 0 with the entry's key and state.
    int TakeRecordState(std::map<std::string, uint8_t>::const_iterator it, bool& on, std::string& key) const;

    WindowTable m_replay;
    WindowTable m_freeze;
    mutable std::mutex m_devFreezeMutex;
    std::map<int, int> m_devFreeze;
    mutable std::mutex m_recordMutex;
    std::map<std::string, uint8_t> m_localRecord;
    ThreadCursor<std::string> m_recordCursor;   // key of the last entry given
};
