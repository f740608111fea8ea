#pragma once
// What the program records: the channels of backup.xml and the week of backupPeriod.xml, read
// again at every restart. A Regular period records all along; an MD period while a motion alarm of
// the channel lasts, an Alarm period while the alarm input of the channel's number is raised, each
// for at least the link packet time from the event's start.

#include <QDateTime>
#include <QString>

#include <vector>

class CBackupPlan {
public:
    static constexpr int kRegular = 4;
    static constexpr int kMotion = 2;
    static constexpr int kAlarm = 1;

    struct Channel {
        int deviceId = 0;
        int channelNo = 0;   // from 0
    };
    struct Period {
        int day = 0;       // 0 Sunday ... 6 Saturday
        int start = 0;     // seconds of the day
        int end = 0;       // 86400 is the end of the day
        int types = 0;     // kRegular | kMotion | kAlarm
    };

    // Reads the two files of the organisation folder; a missing file gives an empty part.
    void Load(const QString& orgFolder);
    bool RecordsAt(const QDateTime& localTime) const { return TypesAt(localTime) & kRegular; }
    // The recording types of the periods that cover the moment.
    int TypesAt(const QDateTime& localTime) const;

    const std::vector<Channel>& Channels() const { return m_channels; }
    const std::vector<Period>& Periods() const { return m_periods; }
    // Minutes of one file (backup.xml PacketTime, 15 when it is not a positive number).
    int PacketMinutes() const { return m_packetMinutes; }
    // Minutes an event recording lasts at least (backup.xml Linkpackettime, 1 when not a positive number).
    int LinkMinutes() const { return m_linkMinutes; }
    // backup.xml Cover: on a full disk the oldest backups make room; otherwise the recording stops.
    bool Cover() const { return m_cover; }

private:
    std::vector<Channel> m_channels;
    std::vector<Period> m_periods;
    int m_packetMinutes = 15;
    int m_linkMinutes = 1;
    bool m_cover = false;
};
