#include "mainwindow/CStartup.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QTextCodec>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/IPCServer.h"
#include "app/Inner_Msg_t.h"
#include "CStoreReport.h"
#include "logic/CHostLoginReport.h"
#include "logic/CSdkManager.h"
#include "logic/LOGININFO.h"
#include "logic/VG_Record_Result_Info.h"
#include "login/CStartupLogin.h"
#include "mainwindow/CStoredDeviceLogin.h"
#include "mainwindow/FatherTabWidget.h"
#include "platform/Platform.h"
#include "store/CHostDeviceCommands.h"
#include "store/DeviceConfigRecords.h"

QString CStartup::BaseName(const QString& filePath)
{
    QString name = filePath.mid(filePath.lastIndexOf('/') + 1);
    const int dot = name.lastIndexOf('.');
    return dot >= 0 ? name.left(dot) : name;
}

void CStartup::RegisterTypes()
{
    qRegisterMetaType<Inner_Msg_t>("Inner_Msg_t");
    qRegisterMetaType<Inner_Msg_t>("Inner_Msg_t&");
    qRegisterMetaType<VG_Record_Result_Info>("VG_Record_Result_Info");
    qRegisterMetaType<VG_Record_Result_Info>("VG_Record_Result_Info&");
    qRegisterMetaType<LOGININFO>("LOGININFO");
    qRegisterMetaType<LOGININFO>("LOGININFO&");
    qRegisterMetaType<VG_NET_CONFIGURE>("VG_NET_CONFIGURE");
    qRegisterMetaType<VG_NET_CONFIGURE>("VG_NET_CONFIGURE&");
    qRegisterMetaType<VG_CONFIG_NET_COMMON>("VG_CONFIG_NET_COMMON");
    qRegisterMetaType<VG_CONFIG_NET_COMMON>("VG_CONFIG_NET_COMMON&");
}

void CStartup::ApplyStyleSheet()
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    QFile file(context->QssPath + "/mystylesheet.qss");
    QString sheet;
    if (file.open(QIODevice::ReadOnly))
        sheet = QString::fromUtf8(file.readAll()).replace(".*?", context->ResourcePath);
    qApp->setStyleSheet(sheet);
}

bool CStartup::ListenOnHostChannel(IPCServer*& channel, const QString& name)
{
    CHostDeviceCommands::Install();
    // The first channel made is the process-wide one.
    channel = new IPCServer;
    if (channel->Listen(name))
        return true;
    delete channel;
    channel = nullptr;
    return false;
}

namespace {

constexpr int kStoredLoginWaitMs = 2000;

}  // namespace

int CStartup::Run(int argc, char** argv)
{
    // The client never draws with OpenGL: without the X11 GL integration each of its many native video
    // windows is made without a GL visual query, which took a third of the time to the main window.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    platform::ReturnLargeBlocksWhenFreed();
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const QString baseName = BaseName(QApplication::applicationFilePath());
    const QString appDir = QApplication::applicationDirPath();
    const QString channel = argc > 1 ? QString::fromUtf8(argv[1]) : QString();
    if (channel.isEmpty())
        return 0;
    IPCServer* host = nullptr;
    if (!ListenOnHostChannel(host, channel))
        return IPCServer::kExitHostSilent;
    // The devices' login states reach the host over its channel.
    CHostLoginReport::SetSender([host](const QString& text) { host->SendMsg(text); });
    platform::InstallCrashDumpHandler("Test.dmp");
    // The vendor libraries pull in many system libraries: they load on a thread of their own while
    // the login and the main window are built, and the window's own load of them finds them loaded.
    // Qt's picture-format plugins come first: loaded by the login's pictures, they would wait in the
    // system loader for that thread.
    QImageReader::supportedImageFormats();
    platform::LibraryPreload vendorLibraries(CSdkManager::FolderLibraryFiles(appDir));

    CInitLanguage* language = CInitLanguage::GetInstance();
    language->SetRootPath(appDir);
    const QString languageName = argc > 2 ? QString::fromUtf8(argv[2]) : QString();
    language->SetLanguage(languageName.isEmpty() ? "en" : languageName);
    RegisterTypes();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    CStoreReport::HoldUntilHandler();
    CGlobalContext::GetInstance();
    ApplyStyleSheet();

    if (!CStartupLogin::Run(baseName)) {
        CHostLoginReport::SetSender(nullptr);
        delete host;
        return 0;
    }

    int code = 0;
    {
        FatherTabWidget window;
        window.setWindowTitle(baseName);
        // Exactly two arguments: embedded at once, into the window the host handed over.
        if (argc == 3)
            window.MyTabWidget::AttachToBrowser(qEnvironmentVariable("RURIVI_BROWSER_WINDOW").toULongLong());
        window.AddNewTab();
        vendorLibraries.Release();
        // A host hands its devices over within a moment of the start; without one, the wait ends it.
        new CStoredDeviceLogin(window, kStoredLoginWaitMs);
        // Hidden until the host's "VAD_Show".
        code = app.exec();
    }
    CHostLoginReport::SetSender(nullptr);
    host->close();
    delete host;
    return code;
}
