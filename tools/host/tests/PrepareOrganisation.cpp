// Writes an organisation folder as a finished first run leaves it: an administrator "admin" with the
// password "abcd1234", and with --auto-login the login done at start without the dialog.
//   rurivi_prepare_organisation ORGANISATION-FOLDER [--auto-login]
#include <cstdio>

#include <QCoreApplication>
#include <QDir>

#include "CFirstRunSetup.h"
#include "XMLRoleInfo.h"
#include "XMLUserInfo.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: rurivi_prepare_organisation ORGANISATION-FOLDER [--auto-login]\n");
        return 2;
    }
    const QString org = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(org);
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
    choices.autoLogin = argc > 2 && QByteArray(argv[2]) == "--auto-login";
    CFirstRunSetup setup(*context, *COrgDataStore::GetInstance());
    const bool done = setup.Run(choices);
    if (!done)
        std::fprintf(stderr, "%s\n", setup.Problem().toLocal8Bit().constData());
    COrgDataStore::ReleaseInstance();
    return done ? 0 : 1;
}
