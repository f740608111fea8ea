#pragma once
// The main window's control of the backup program: its client, and the operations of the record
// plan page, each allowed by the backup state of the global context and each followed by the
// main window's sig_BackStatusChange. The client's news come back here.

#include <memory>

#include <QString>

#include "mainwindow/IBackupClientHost.h"

class CClient;
class FatherTabWidget;

class CBackupControl : public IBackupClientHost {
public:
    explicit CBackupControl(FatherTabWidget& window);
    ~CBackupControl() override;

    CClient& Client() { return *m_client; }

    // State 0: the program is started, with timed recording or without.
    void Start(bool timeRecord);
    // State 2: "qprocess::pause".
    void Pause();
    // State 1 or 3: "qprocess::start".
    void Continue();
    // The record plan page's commands: 0 and 2 start with timed recording, 1 pause, 3 quit, 4 restart.
    void RunCommand(int command);

    void BackupStatusChanged() override;
    void CloseAfterBackup(bool exitLoop) override;
    void ShowBackupMessage(const QString& text) override;

private:
    FatherTabWidget& m_window;
    std::unique_ptr<CClient> m_client;
};
