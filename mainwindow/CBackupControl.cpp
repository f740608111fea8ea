/*
 * Turns page requests into client calls and the client's news into window signals. Start, Pause
 * and Continue look at the backup state first and emit even when it forbids the call; RunCommand
 * goes without that check.
 */
#include "mainwindow/CBackupControl.h"

#include "app/CGlobalContext.h"
#include "mainwindow/CClient.h"
#include "mainwindow/FatherTabWidget.h"
#include "widgets/CInformation.h"

CBackupControl::CBackupControl(FatherTabWidget& window)
    : m_window(window),
      m_client(std::make_unique<CClient>(CClient::ProgramSettings(CGlobalContext::GetInstance()->ConfigPath()), this))
{
}

// Defined here, where CClient is a complete type, because the unique_ptr deletes it; that also
// ends a program the client launched.
CBackupControl::~CBackupControl() = default;

void CBackupControl::Start(bool timeRecord)
{
    if (CGlobalContext::GetInstance()->BackupState == 0)
        m_client->StartProcess(timeRecord);
    m_window.EmitBackStatusChange();
}

void CBackupControl::Pause()
{
    if (CGlobalContext::GetInstance()->BackupState == 2)
        m_client->PauseBackup();
    m_window.EmitBackStatusChange();
}

void CBackupControl::Continue()
{
    const int32_t state = CGlobalContext::GetInstance()->BackupState;
    if (state == 1 || state == 3)
        m_client->StartBackup();
    m_window.EmitBackStatusChange();
}

void CBackupControl::RunCommand(int command)
{
    switch (command) {
    case 0: case 2: m_client->StartProcess(true); break;
    case 1: m_client->PauseBackup(); break;
    case 3: m_client->QuitBackup(); break;
    case 4: m_client->RestartBackup(); break;
    // An unknown command, 5 for example, tells the pages nothing.
    default: return;
    }
    // A quit changes the state at once; a start and the replies tell the pages again when they come.
    m_window.EmitBackStatusChange();
}

void CBackupControl::BackupStatusChanged()
{
    m_window.EmitBackStatusChange();
}

void CBackupControl::CloseAfterBackup(bool exitLoop)
{
    m_window.on_closeBtn_clicked(exitLoop, false);
}

void CBackupControl::ShowBackupMessage(const QString& text)
{
    CInformation box;
    box.SetText(text);
    // The box runs its own event loop, so the client's replies and timers still arrive while it is
    // open.
    box.exec();
}
