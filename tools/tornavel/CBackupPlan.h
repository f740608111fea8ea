#pragma once
// What the program records: the channels of backup.xml and the week of backupPeriod.xml, read
// again at every restart. Only Regular periods are recorded: the program records continuously and
// has no motion or alarm events to start on.

#include <QDateTime>
#include <QString>

#include <vector>

class CBackupPlan {
public:
    static constexpr int kRegular = 4;

    struct Channel {
        int deviceId = 0;
        int channelNo = 0;   // from 0
    };
    struct Period {
        int day = 0;       // 0 Sunday ... 6 Saturday
        int start = 0;     // seconds of the day
        int end = 0;       // 86400 is the end of the day
    };

    // Reads the two files of the organisation folder; a missing file gives an empty part.
    void Load(const QString& orgFolder);
    bool RecordsAt(const QDateTime& localTime) const;

    const std::vector<Channel>& Channels() const { return m_channels; }
    const std::vector<Period>& Periods() const { return m_periods; }
    // Minutes of one file (backup.xml PacketTime, 15 when it is not a positive number).
    int PacketMinutes() const { return m_packetMinutes; }

private:
    std::vector<Channel> m_channels;
    std::vector<Period> m_periods;
    int m_packetMinutes = 15;
};
