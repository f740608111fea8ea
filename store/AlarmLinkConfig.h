/*
 * Describes a time section within a day and the configuration that holds a week of them beside the
 * linked channels. The action and recording fields are public and set directly, while the list is
 * private and changes through methods, because the cursor points into it and has to be kept in
 * step.
 */
#pragma once
// The linkage of one alarm type on one channel: actions, week schedule, recording times and the
// linked channels.

#include "store/AlarmLinkPolicy.h"

#include <cstdint>
#include <list>

struct ALARM_TIME_SECTION {
    int32_t BeginHour;
    int32_t BeginMin;
    int32_t BeginSec;
    int32_t EndHour;
    int32_t EndMin;
    int32_t EndSec;

    // Seconds since midnight, so times compare as plain numbers: 23:59:59 gives 82800 + 3540 + 59
    // = 86399. The fields are not range-checked.
    int Begin() const { return BeginHour * 3600 + BeginMin * 60 + BeginSec; }
    int End() const { return EndHour * 3600 + EndMin * 60 + EndSec; }
};

class AlarmLinkConfig {
public:
    static constexpr int kDays = 7;
    static constexpr int kSections = 6;

    explicit AlarmLinkConfig(uint16_t alarmType);
    // Copies are deep; the copy's policy cursor stands at the end of its list.
    AlarmLinkConfig(const AlarmLinkConfig& other);
    AlarmLinkConfig& operator=(const AlarmLinkConfig& other);
    ~AlarmLinkConfig();

    uint16_t AlarmType() const { return m_alarmType; }

    void ResetSchedule();
    bool HasPolicy(uint32_t devId, int channel) const;
    int GetPolicy(uint32_t devId, int channel, AlarmLinkPolicy& out) const;
    int AddPolicy(AlarmLinkPolicy policy);
    int ModifyPolicy(uint32_t devId, int channel, AlarmLinkPolicy policy);
    int DeletePolicy(uint32_t devId, int channel);
    // Not const, since walking moves the cursor.
    int GetFirstPolicy(AlarmLinkPolicy& out);
    int GetNextPolicy(AlarmLinkPolicy& out);
    bool HasPolicies() const;
    void ClearPolicies();
    int CopyFrom(const AlarmLinkConfig* source);
    AlarmLinkConfig* Clone() const;

    int16_t Open = 0;
    int16_t Emap = 0;
    int16_t Capture = 0;
    int16_t Sound = 0;
    // Starts all zero, so each section begins and ends at 0 until ResetSchedule or a caller fills
    // it.
    ALARM_TIME_SECTION Schedule[kDays][kSections] = {};
    int16_t AlarmRecord = 0;
    int16_t TimeBefore = 10;
    int16_t TimeAfter = 60;
    int32_t WndCount = 4;

private:
    std::list<AlarmLinkPolicy>::iterator Find(uint32_t devId, int channel);
    std::list<AlarmLinkPolicy>::const_iterator Find(uint32_t devId, int channel) const;

    uint16_t m_alarmType;
    std::list<AlarmLinkPolicy> m_policies;
    // Points into this object's own m_policies, so it must not be copied from another object. It
    // stays declared after m_policies because the constructors initialise it from that list's
    // end().
    std::list<AlarmLinkPolicy>::iterator m_cursor;
};
