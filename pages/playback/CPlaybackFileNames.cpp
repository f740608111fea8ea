/*
 * Builds the names and paths of snapshots, clips and downloads. WindowFile composes a name from
 * the window's facts and hands it to ReserveInside, which checks it through PathInside and then
 * has CSafeFileName take it on disk. DownloadName only composes text, so its caller still has to
 * place the name in a folder. Nothing is kept between calls, and a refused path comes back as an
 * empty string.
 */
#include "CPlaybackFileNames.h"

#include <ctime>

#include <QDir>

#include "logic/CSafeFileName.h"

namespace {

constexpr int kSnapshot = 1;
constexpr int kClip = 2;

// The pattern must take six integers, from year down to second, in local time. With withEnd only
// the clock time of the end is added: 1 May 2024 08:00:00 to 09:30:00 gives 20240501_080000-093000
// with the pattern used below.
QString Stamp(const char* pattern, uint32_t time, bool withEnd, uint32_t end)
{
    const time_t begin = time_t(time);
    struct tm a {};
    localtime_r(&begin, &a);
    QString text = QString::asprintf(pattern, a.tm_year + 1900, a.tm_mon + 1, a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec);
    if (withEnd) {
        const time_t last = time_t(end);
        struct tm b {};
        localtime_r(&last, &b);
        text += QString::asprintf("-%02d%02d%02d", b.tm_hour, b.tm_min, b.tm_sec);
    }
    return text;
}

}  // namespace

QString CPlaybackFileNames::PathInside(const QString& folder, const QString& name)
{
    // The limit counts UTF-8 bytes, not characters, so a name in a non-Latin script reaches it
    // with fewer letters.
    const QString path = CSafeFileName::InsideFolder(folder, name);
    if (path.isEmpty() || path.toUtf8().size() > kMaxPathBytes)
        return QString();
    return path;
}

QString CPlaybackFileNames::ReserveInside(const QString& folder, const QString& name)
{
    // Checked before anything is created, so a name that cannot fit leaves no file behind.
    if (PathInside(folder, name).isEmpty())
        return QString();
    const QString path = CSafeFileName::ReserveInside(folder, name);
    // Reserving can lengthen the name by a suffix such as "_2": a path of 254 bytes passes the
    // first check and has 256 here. The empty file is then removed again.
    if (path.toUtf8().size() > kMaxPathBytes) {
        CSafeFileName::DropReserved(path);
        return QString();
    }
    return path;
}

void CPlaybackFileNames::DropReserved(const QString& path)
{
    CSafeFileName::DropReserved(path);
}

QString CPlaybackFileNames::WindowFile(int kind, const WindowFacts& facts, int format, const QString& folder,
                                       const QDateTime& now)
{
    if ((kind != kSnapshot && kind != kClip) || folder.isEmpty())
        return QString();
    const QString time = now.toString(QStringLiteral("yyyyMMdd_hhmmss"));
    const QString device = CSafeFileName::SafePart(facts.deviceName);
    // The facts count channels from 0, the name from 1.
    const int channel = facts.channel + 1;
    QString name;
    if (kind == kSnapshot) {
        const QString extension = format == 0 ? QStringLiteral("jpg") : QStringLiteral("bmp");
        name = facts.localFile ? QStringLiteral("WndNo_%1CapTime_%2.%3").arg(facts.window).arg(time, extension)
                               : QStringLiteral("%1_%2_%3CapTime_%4.%5")
                                     .arg(device).arg(channel).arg(facts.window).arg(time, extension);
    } else {
        const QString extension = format == 1 ? QStringLiteral("avi")
                                  : format == 2 ? QStringLiteral("mp4")
                                                : QStringLiteral("h264");
        if (facts.localFile)
            name = QStringLiteral("Local_WndNo_%1_StartTime_%2.%3").arg(facts.window).arg(time, extension);
        else
            name = QStringLiteral("Net_%1_%2_%3_StartTime_%4.%5")
                       .arg(device).arg(channel).arg(facts.window).arg(time, extension);
        // Only clips get this prefix; with playSdk 3 a remote clip starts with "3_Net_".
        if (facts.filePlayback)
            name = QString::number(facts.playSdk) + "_" + name;
    }
    // The file is created inside the folder, so the folder has to be there first.
    QDir().mkpath(folder);
    return ReserveInside(folder, name);
}

QString CPlaybackFileNames::DownloadExtension(int vendor, int recordSetting, bool picture)
{
    if (picture)
        return QStringLiteral(".jpg");
    // Vendor 4 skips both settings, so its recordings get .h264 whatever is configured.
    if (vendor != 4 && recordSetting == 1)
        return QStringLiteral(".avi");
    if (vendor != 4 && recordSetting == 2)
        return QStringLiteral(".mp4");
    return QStringLiteral(".h264");
}

QString CPlaybackFileNames::DownloadName(const DownloadFacts& facts)
{
    if (facts.byTime) {
        const QString time = Stamp("%04d%02d%02d_%02d%02d%02d", facts.startTime, true, facts.endTime);
        return QStringLiteral("00_%1_%2_%3%4")
            .arg(CSafeFileName::SafePart(facts.address), QString::asprintf("%02d", facts.channel + 1), time,
                 facts.extension);
    }
    const QString time = Stamp("%04d%02d%02d_%02d%02d%02d", facts.startTime, false, 0);
    // An unnamed device is told apart by its address.
    QString device = facts.deviceName.isEmpty() ? facts.address : facts.deviceName;
    const QString name = QStringLiteral("%1_%2_%3_%4%5")
                             .arg(QString::asprintf("%02d", facts.vendor), CSafeFileName::SafePart(device))
                             .arg(facts.channel + 1)
                             .arg(time, facts.extension);
    // The vendor number already leads the name. Vendor 3, channel 2 gives "03_<device>_3_<time>",
    // while vendor 1 gives "00_01_<device>_3_<time>".
    return facts.vendor == 3 || facts.vendor == 4 ? name : QStringLiteral("00_") + name;
}
