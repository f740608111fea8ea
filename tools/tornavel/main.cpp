// rurivi-tornavel USER TimeRecord|NoTimeRecord: the backup program the client starts from its
// record plan page. It listens on 127.0.0.1 (Config.ini "Basic/BackupPort", 9800 when unset) for
// its own user's commands, records the channels of backup.xml through libKXSDK.so while a Regular
// period of backupPeriod.xml covers the moment, into the backup record folder, and logs to
// tornavel.log in the organisation folder. TERM, INT and HUP end it as a quit does.
#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

#include "CCommandServer.h"
#include "CTornavel.h"
#include "app/CGlobalContext.h"
#include "app/CSettingsFile.h"
#include "kxsdk/KXSDK.h"
#include "store/StoreEnvironment.h"
#include "tools/host/CQuitSignals.h"

namespace {

constexpr quint16 kDefaultPort = 9800;

quint16 CommandPort(const QString& configPath)
{
    bool ok = false;
    const int port = CSettingsFile(configPath).Value(QStringLiteral("Basic/BackupPort")).toInt(&ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : kDefaultPort;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3 ||
        (arguments[2] != QLatin1String("TimeRecord") && arguments[2] != QLatin1String("NoTimeRecord"))) {
        std::fprintf(stderr, "usage: rurivi-tornavel USER TimeRecord|NoTimeRecord\n");
        return 2;
    }
    const QString orgFolder = StoreEnvironment::OrgFolder();
    if (orgFolder.isEmpty()) {
        std::fprintf(stderr, "rurivi-tornavel: there is no organisation folder beside the program\n");
        return 2;
    }
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->LoadConfig();

    CTornavel::Options options;
    options.orgFolder = orgFolder;
    options.recordFolder = context->BackupRecordPath.isEmpty() ? QDir(orgFolder).filePath(QStringLiteral("BackupRecordPath"))
                                                               : context->BackupRecordPath;
    options.user = arguments[1];
    options.timeRecord = arguments[2] == QLatin1String("TimeRecord");

    Kvxn_InitSDK(0);
    int code = 0;
    {
        CTornavel tornavel(options);
        CCommandServer server([&tornavel](const QByteArray& line) { return tornavel.Command(line); });
        server.OnRefusal([&tornavel](qint64 uid) {
            tornavel.Log(QStringLiteral("a command connection of another user (%1) refused").arg(uid));
        });
        CQuitSignals quitSignals;
        QObject::connect(&quitSignals, &CQuitSignals::sig_Quit, &tornavel, [&tornavel](int number) {
            tornavel.Log(QStringLiteral("signal %1: quitting").arg(number));
            tornavel.Quit();
        });
        const quint16 port = CommandPort(context->ConfigPath());
        if (!server.Listen(port)) {
            tornavel.Log(QStringLiteral("port %1 cannot be taken: %2").arg(port).arg(server.ErrorText()));
            std::fprintf(stderr, "rurivi-tornavel: port %u cannot be taken\n", unsigned(port));
            code = 3;
        } else {
            // The answer to the quit goes out before the program ends.
            QObject::connect(&tornavel, &CTornavel::quitRequested, &app,
                             [] { QTimer::singleShot(100, qApp, &QCoreApplication::quit); });
            code = app.exec();
        }
    }
    Kvxn_UnInitSDK();
    return code;
}
