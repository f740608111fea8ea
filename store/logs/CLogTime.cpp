/*
 * Converts between epoch seconds and local-time text through QDateTime, with one format for both
 * directions so that written text parses back.
 */
#include "CLogTime.h"

#include <QDateTime>

namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

}  // namespace

QString CLogTime::ToText(uint32_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).toString(kFormat);
}

uint32_t CLogTime::FromText(const QString& text)
{
    QDateTime time = QDateTime::fromString(text, kFormat);
    if (!time.isValid())
        return kInvalid;
    time.setTimeSpec(Qt::LocalTime);
    return static_cast<uint32_t>(time.toSecsSinceEpoch());
}

QString CLogTime::DaysBefore(uint32_t seconds, int days)
{
    // Calendar days keep the wall-clock time across a daylight-saving change; subtracting 86400
    // seconds a day would shift it.
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).addDays(-days).toString(kFormat);
}
