#include "mainwindow/CSessionCommands.h"

#include <QApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QSettings>
#include <QUrl>

#include "app/CConfigIniBytes.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "login/CLockDialog.h"
#include "mainwindow/CAboutDialog.h"
#include "mainwindow/CClient.h"
#include "mainwindow/FatherTabWidget.h"
#include "widgets/CInformation.h"

namespace {

QString GetString(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

// The question with its Cancel button; true for OK.
bool Confirmed(const char* key)
{
    CInformation box;
    box.SetText(GetString(key));
    box.ShowCancelButton();
    return box.exec() == 1;
}

template <typename Dialog>
void RunSmallModal()
{
    Dialog dialog;
    dialog.resize(325, 169);
    dialog.setModal(true);
    dialog.exec();
}

}  // namespace

void CSessionCommands::Exit(bool exitLoop, bool ask)
{
    if (ask && !Confirmed("Main.Are you sure to exit application?"))
        return;
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->ExitAfterBackupArg = exitLoop;
    m_window.StopAllLocalRecords();
    // The exit goes on also when the client has no backup program to tell: the state was stale.
    if (context->BackupState != 0) {
        context->ExitAfterBackup = true;
        m_window.BackupClient().QuitBackup();
    }
    QApplication::closeAllWindows();
    if (exitLoop)
        QCoreApplication::exit(FatherTabWidget::kExitCode);
}

void CSessionCommands::LockScreen()
{
    RunSmallModal<CLockDialog>();
}

void CSessionCommands::RestartWithSameArguments()
{
    // The new instance needs this one's control-channel name, or it would end at once.
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    m_window.hide();
    QCoreApplication::quit();
    QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

void CSessionCommands::SwitchUser()
{
    if (!Confirmed("Main.Are you sure to switch user now?"))
        return;
    const QString path = CGlobalContext::GetInstance()->ConfigPath();
    if (!path.isEmpty()) {
        CConfigIniBytes unchanged(path);
        QSettings settings(path, QSettings::IniFormat);
        settings.setIniCodec("utf-8");
        settings.setValue("Login/AutoLogin", "false");
    }
    m_window.BackupClient().QuitBackup();
    RestartWithSameArguments();
}

void CSessionCommands::OpenManual()
{
    const QString path = CGlobalContext::GetInstance()->ResourcePath + "/" + GetString("RURIVI USER MANUA.pdf");
    // A URL made from the file, not from text: a folder named with "#" or "%" would cut or change the path.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void CSessionCommands::ShowAbout()
{
    RunSmallModal<CAboutDialog>();
}
