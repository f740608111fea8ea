#pragma once
// Names of the files the playback page writes: snapshots and clips of a window, and downloads.
// Device names and addresses come from outside, so each part is made safe and the file stays in
// its folder; a path longer than the fields it travels in is refused, never cut into another name.

#include <QDateTime>
#include <QString>

class CPlaybackFileNames {
public:
    // The longest path, in UTF-8 bytes, that a request's text field carries whole.
    static constexpr int kMaxPathBytes = 255;

    struct WindowFacts {
        int window = 0;
        bool localFile = false;
        int channel = 0;          // 0-based
        QString deviceName;       // remote windows
        bool filePlayback = false;
        int playSdk = 0;
    };
    // 1 snapshot, 2 clip: the folder (made when missing) and the name; empty when it cannot be made.
    static QString WindowFile(int kind, const WindowFacts& facts, int format, const QString& folder,
                              const QDateTime& now);

    struct DownloadFacts {
        int vendor = 0;
        QString deviceName;
        QString address;
        int channel = 0;          // 0-based
        uint32_t startTime = 0;
        uint32_t endTime = 0;
        bool byTime = false;
        QString extension;        // with its dot
    };
    // The name of a download inside its folder; the folder must exist.
    static QString DownloadName(const DownloadFacts& facts);
    // The download's extension by vendor, the Record setting and whether it is a picture.
    static QString DownloadExtension(int vendor, int recordSetting, bool picture);
    // `folder` + "/" + `name` when it stays in the folder and fits the field; empty otherwise.
    static QString PathInside(const QString& folder, const QString& name);
    // As PathInside, with the name taken for this file alone: created empty at once, never through a
    // link, with "_2", "_3", ... before the extension when the name is taken. Empty when it cannot be.
    static QString ReserveInside(const QString& folder, const QString& name);
    // Removes a reserved file while it is still empty (nothing was written into it).
    static void DropReserved(const QString& path);
};
