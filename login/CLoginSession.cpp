#include "CLoginSession.h"

#include "CAccountCipher.h"
#include "CLoginSettings.h"
#include "XMLRoleInfo.h"
#include "XMLUserInfo.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"

CLoginSession::CLoginSession(CGlobalContext& context, COrgDataStore& store) : m_context(context), m_store(store) {}

QString CLoginSession::RefusedMessage()
{
    return CInitLanguage::GetInstance()->GetString("Login.Login failed-invalid user name or password!");
}

CLoginSession::Outcome CLoginSession::LogIn(const Attempt& attempt)
{
    m_problem.clear();
    m_notice.clear();
    switch (XMLUserInfo::CheckLogin(attempt.name, attempt.password)) {
    case XMLUserInfo::LoginCheck::Accepted:
        break;
    case XMLUserInfo::LoginCheck::FileDamaged:
        m_problem = XMLUserInfo::DamagedFileMessage();
        return Outcome::FileDamaged;
    default:
        m_problem = RefusedMessage();
        return Outcome::Refused;
    }
    Remember(attempt);
    TakeIdentity(attempt);
    m_notice = XMLRoleInfo::FileProblem();
    m_store.SetCurrentUserName(attempt.name.toUtf8().toStdString());
    m_store.LoadAll();
    return Outcome::Accepted;
}

void CLoginSession::Remember(const Attempt& attempt)
{
    CLoginSettings ini(m_context.ConfigPath());
    ini.Set(QStringLiteral("Login/User"), attempt.name);
    // The password is kept only when asked for, and only ever enciphered.
    QString enciphered;
    if (attempt.remember && CAccountCipher::Encipher(attempt.name, attempt.password, enciphered))
        ini.Set(QStringLiteral("Login/PW"), enciphered);
    else
        ini.Remove(QStringLiteral("Login/PW"));
    ini.Set(QStringLiteral("Login/RemeberPW"), CLoginSettings::Flag(attempt.remember));
    ini.Set(QStringLiteral("Login/AutoLogin"), CLoginSettings::Flag(attempt.autoLogin));
    ini.Save();
}

void CLoginSession::TakeIdentity(const Attempt& attempt)
{
    m_context.AutoLogin = attempt.autoLogin;
    m_context.CurrentUser = attempt.name;
    m_context.MenuRights = CAccountCipher::ReadMask(attempt.name, XMLUserInfo::GetRight(attempt.name));
    if (attempt.name == QLatin1String("admin"))
        m_context.ChannelRights.insert(QStringLiteral("admin"), QStringLiteral("admin"));
    else
        XMLUserInfo::GetChannelRights(m_context.ChannelRights, attempt.name);
}
