// Writes an organisation folder as a finished first run leaves it: an administrator "admin" with the
// password "abcd1234", and with --auto-login the login done at start without the dialog; --style 1 or 2
// picks the dark or the white skin.
//   rurivi_prepare_organisation ORGANISATION-FOLDER [--auto-login] [--style N]
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include "CFirstRunSetup.h"
#include "XMLRoleInfo.h"
#include "XMLUserInfo.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(2);
    const int styleAt = arguments.indexOf(QStringLiteral("--style"));
    const int style = styleAt >= 0 ? arguments.value(styleAt + 1).toInt() : 0;
    if (argc < 2 || (styleAt >= 0 && style != 1 && style != 2)) {
        std::fprintf(stderr, "usage: rurivi_prepare_organisation ORGANISATION-FOLDER [--auto-login] [--style 1|2]\n");
        return 2;
    }
    const QString org = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(org);
    // The texts a first run writes (the default organisation's name) come from the tree's language file,
    // as they do when the client runs its wizard.
    CInitLanguage::GetInstance()->SetRootPath(QDir(org + "/../bin").absolutePath());
    CInitLanguage::GetInstance()->SetLanguage("en");
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->OrgPath = org;
    context->UserInfoPath = org + "/userinfo.xml";
    context->RoleInfoPath = org + "/roleinfo.xml";
    context->ViewInfoPath = org + "/viewinfo.xml";
    CCipherKey::Instance().SetKeyFile((org + "/Cipher.ini").toStdString());
    StoreEnvironment::SetOrgFolder(org);
    XMLUserInfo::SetPath(context->UserInfoPath);
    XMLRoleInfo::SetPath(context->RoleInfoPath);

    FirstRunChoices choices;
    choices.password = QStringLiteral("abcd1234");
    for (int i = 0; i < CSecurityAnswers::kCount; ++i) {
        choices.questions[i] = QStringLiteral("Question %1").arg(i + 1);
        choices.answers[i] = QStringLiteral("answer");
    }
    choices.autoLogin = arguments.contains(QStringLiteral("--auto-login"));
    CFirstRunSetup setup(*context, *COrgDataStore::GetInstance());
    bool done = setup.Run(choices);
    if (!done)
        std::fprintf(stderr, "%s\n", setup.Problem().toLocal8Bit().constData());
    COrgDataStore::ReleaseInstance();
    if (done && style != 0) {
        QSettings config(org + "/Config.ini", QSettings::IniFormat);
        config.setValue(QStringLiteral("style/style"), style);
        config.sync();
        done = config.status() == QSettings::NoError;
    }
    return done ? 0 : 1;
}
