/*
 * Flattens two XML files into a channel list and a list of day periods, then answers which
 * recording types apply at a local moment. Load replaces both lists, and until it has run the
 * period list is empty and every query gives 0.
 */
#include "CBackupPlan.h"

#include <QDir>

#include "store/backup/CXmlBackUpManager.h"
#include "store/backup/CXmlBackupChannel.h"
#include "store/backup/CXmlBackupPeriod.h"
#include "store/backup/CXmlBackupPeriodTimeManager.h"
#include "store/backup/CXmlBackupWeek.h"

void CBackupPlan::Load(const QString& orgFolder)
{
    m_channels.clear();
    m_periods.clear();
    const QDir folder(orgFolder);
    CXmlBackUpManager settings;
    settings.LoadFile(folder.filePath(QStringLiteral("backup.xml")).toUtf8().constData());
    m_packetMinutes = settings.PacketTime() > 0 ? settings.PacketTime() : 15;
    m_linkMinutes = settings.LinkPacketTime() > 0 ? settings.LinkPacketTime() : 1;
    m_cover = settings.Cover();
    // The manager keeps the position of this walk itself. Values are copied out because the
    // manager ends with this function.
    for (CXmlBackupChannel* c = settings.FirstChannel(); c; c = settings.NextChannel())
        if (c->m_channelType == 2)
            m_channels.push_back({c->m_deviceId, c->m_channelNo});

    CXmlBackupPeriodTimeManager week;
    week.LoadFile(folder.filePath(QStringLiteral("backupPeriod.xml")).toUtf8().constData());
    for (unsigned day = 0; day < 7; ++day) {
        CXmlBackupWeek* entry = week.GetWeek(day);
        if (!entry)
            continue;
        // The mask keeps the three known bits: a type of 12 is stored as 4, and 8 is dropped. A
        // span from 79200 to 3600 is dropped too, as periods do not wrap past midnight.
        for (const CXmlBackupPeriod* p : entry->Periods())
            if ((p->m_type & (kRegular | kMotion | kAlarm)) && p->m_end > p->m_start)
                m_periods.push_back({int(day), p->m_start, p->m_end, p->m_type & (kRegular | kMotion | kAlarm)});
    }
}

int CBackupPlan::TypesAt(const QDateTime& localTime) const
{
    const int day = localTime.date().dayOfWeek() % 7;   // Qt counts Monday 1 ... Sunday 7
    const int second = localTime.time().msecsSinceStartOfDay() / 1000;
    // The end is exclusive, so of two periods meeting at 28800 only the later covers that second.
    // Overlapping periods combine: 4 and 2 give 6.
    int types = 0;
    for (const Period& p : m_periods)
        if (p.day == day && p.start <= second && second < p.end)
            types |= p.types;
    return types;
}
