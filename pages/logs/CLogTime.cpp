#include "CLogTime.h"

#include <QDateTime>

#include <mutex>

namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Local-time conversion goes through the C library's shared time-zone state (tzset), which several
// threads of the log would otherwise touch at once.
std::mutex g_timeZoneLock;

}  // namespace

QString CLogTime::ToText(uint32_t seconds)
{
    std::lock_guard<std::mutex> guard(g_timeZoneLock);
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).toString(kFormat);
}

uint32_t CLogTime::FromText(const QString& text)
{
    std::lock_guard<std::mutex> guard(g_timeZoneLock);
    QDateTime time = QDateTime::fromString(text, kFormat);
    if (!time.isValid())
        return kInvalid;
    time.setTimeSpec(Qt::LocalTime);
    return static_cast<uint32_t>(time.toSecsSinceEpoch());
}

QString CLogTime::DaysBefore(uint32_t seconds, int days)
{
    std::lock_guard<std::mutex> guard(g_timeZoneLock);
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).addDays(-days).toString(kFormat);
}
