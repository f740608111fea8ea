#pragma once
// Linked alarms on their way from the pump's thread to the pop-up: one entry per device, channel and
// alarm type, the latest configuration kept, in the order the entries first came. Repeats of one
// channel that arrive before the pop-up takes them are handled once, so a storm costs the pop-up one
// turn per channel, not one per alarm.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

class AlarmLinkConfig;

class CPendingAlarms {
public:
    struct Alarm {
        uint32_t devId;
        int channel;
        int alarmType;
        std::shared_ptr<AlarmLinkConfig> config;
    };

    // Any thread. True when nothing was pending, so that the caller asks for one taking.
    bool Put(Alarm alarm);
    // In the order of first arrival.
    std::vector<Alarm> TakeAll();

private:
    using Key = std::tuple<uint32_t, int, int>;
    std::mutex m_lock;
    std::vector<Alarm> m_alarms;
    std::map<Key, size_t> m_index;
};
