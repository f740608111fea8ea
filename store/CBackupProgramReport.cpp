/*
 * Stores the report as short text lines and reads it back. The first line is the word running or
 * paused, and each further line names one unrecorded channel. Write and Read share one table of
 * reason words, so the two directions agree.
 */
#include "store/CBackupProgramReport.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

const char* const kFileName = "tornavel.state";

// Indexed by the value of Reason, so the order and number of words must follow the enum: NoStream
// is 2 and "stream" stands at 2.
const char* const kReasonWords[] = {"unknown", "login", "stream", "file", "full"};

bool ReasonOf(const QByteArray& word, CBackupProgramReport::Reason* reason)
{
    for (int i = 0; i < int(sizeof(kReasonWords) / sizeof(kReasonWords[0])); ++i)
        if (word == kReasonWords[i]) {
            *reason = CBackupProgramReport::Reason(i);
            return true;
        }
    return false;
}

}  // namespace

QString CBackupProgramReport::PathIn(const QString& orgFolder)
{
    return QDir(orgFolder).filePath(QLatin1String(kFileName));
}

bool CBackupProgramReport::Write(const QString& orgFolder) const
{
    QByteArray text = running ? "running\n" : "paused\n";
    // Device 7, channel 0, NoStream and code 0 become "unrecorded 7 0 stream 0", the five words
    // Read expects.
    for (const Unrecorded& u : unrecorded)
        text += "unrecorded " + QByteArray::number(u.deviceId) + ' ' + QByteArray::number(u.channelNo) + ' ' +
                kReasonWords[int(u.reason)] + ' ' + QByteArray::number(u.code) + '\n';
    // QSaveFile writes to a temporary file and replaces the target on commit, so a reader meets
    // the old report or the new one, not half of one.
    QSaveFile file(PathIn(orgFolder));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

bool CBackupProgramReport::Read(const QString& orgFolder)
{
    QFile file(PathIn(orgFolder));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The read is capped at 64 KiB, which bounds the work on an oversized file.
    const QList<QByteArray> lines = file.read(64 * 1024).split('\n');
    if (lines.isEmpty() || (lines[0] != "running" && lines[0] != "paused"))
        return false;
    running = lines[0] == "running";
    unrecorded.clear();
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        Unrecorded u;
        // The empty piece after the final newline is dropped here, as is a line with another word
        // count or an unknown reason.
        if (words.size() != 5 || words[0] != "unrecorded" || !ReasonOf(words[3], &u.reason))
            continue;
        u.deviceId = words[1].toInt();
        u.channelNo = words[2].toInt();
        u.code = words[4].toInt();
        unrecorded.push_back(u);
    }
    return true;
}

void CBackupProgramReport::Remove(const QString& orgFolder)
{
    QFile::remove(PathIn(orgFolder));
}
