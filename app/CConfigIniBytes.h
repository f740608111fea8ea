#pragma once
// Config.ini may hold bytes that are no UTF-8 (paths written by an older client in the system's code
// page). The settings class reads them as replacement characters and, at its next write of any key,
// writes those back in place of the original bytes. An object of this class, made before a settings
// object writes the file and ended after it, puts back the bytes of every value whose text did not
// change, so only what the client changed is written.

#include <QByteArray>
#include <QString>

class CConfigIniBytes {
public:
    explicit CConfigIniBytes(const QString& path);
    ~CConfigIniBytes();
    CConfigIniBytes(const CConfigIniBytes&) = delete;
    CConfigIniBytes& operator=(const CConfigIniBytes&) = delete;

    // Puts the bytes back now (the settings object has written); the file as it was then is the base
    // of the next call.
    void Restore();

    // `after` with each value that reads as the same text as in `before` written as in `before`.
    static QByteArray Merge(const QByteArray& before, const QByteArray& after);

private:
    QString m_path;
    QByteArray m_before;
    bool m_read = false;
};
