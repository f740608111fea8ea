#pragma once
// What the backup client asks of its owner, the main window's backup control: the status news, the
// exit that waited for the backup program, and the operator's messages. All called on the GUI thread.

#include <QString>

class IBackupClientHost {
public:
    virtual ~IBackupClientHost() = default;
    virtual void BackupStatusChanged() = 0;
    // The backup program ended while the window was closing for it: the close runs again, unasked.
    virtual void CloseAfterBackup(bool exitLoop) = 0;
    // A message box with the text (already translated).
    virtual void ShowBackupMessage(const QString& text) = 0;
};
