#pragma once
// What the backup program reports of itself to the client that controls it: whether it runs or is
// paused, and each planned channel it cannot record with the reason. The program rewrites the file
// in its organisation folder whenever that changes and removes it when it ends; the client reads it,
// so its page shows the program's own state, also after a command some other process sent.

#include <QString>

#include <vector>

class CBackupProgramReport {
public:
    enum class Reason { UnknownDevice, LoginRefused, NoStream, NoFile, DiskFull };
    struct Unrecorded {
        int deviceId = 0;
        int channelNo = 0;   // from 0
        Reason reason = Reason::UnknownDevice;
        int code = 0;        // the library's error, where there is one
        bool operator==(const Unrecorded& o) const
        {
            return deviceId == o.deviceId && channelNo == o.channelNo && reason == o.reason && code == o.code;
        }
    };

    bool running = false;
    std::vector<Unrecorded> unrecorded;

    bool operator==(const CBackupProgramReport& o) const { return running == o.running && unrecorded == o.unrecorded; }
    bool operator!=(const CBackupProgramReport& o) const { return !(*this == o); }

    static QString PathIn(const QString& orgFolder);
    bool Write(const QString& orgFolder) const;
    // False when there is no report (or not one of this form).
    bool Read(const QString& orgFolder);
    static void Remove(const QString& orgFolder);
};
