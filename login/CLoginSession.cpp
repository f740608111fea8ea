/*
 * Checks a name and password against the user file and, on success, carries the login into the
 * rest of the program. LogIn tests the key first, then the credentials, and a failure at either
 * returns before settings, context or store are changed. On success it writes the remembered
 * fields, fills the context and loads the store, in that order.
 */
#include "CLoginSession.h"

#include "CAccountCipher.h"
#include "CLoginSettings.h"
#include "XMLRoleInfo.h"
#include "XMLUserInfo.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"

#include <QDir>

CLoginSession::CLoginSession(CGlobalContext& context, COrgDataStore& store) : m_context(context), m_store(store) {}

QString CLoginSession::RefusedMessage()
{
    return CInitLanguage::GetInstance()->GetString("Login.Login failed-invalid user name or password!");
}

QString CLoginSession::KeyProblem()
{
    CCipherKey& key = CCipherKey::Instance();
    const char* text = nullptr;
    switch (key.Status()) {
    case CCipherKey::State::Ready:
        // An empty text means no problem, which is what LogIn tests for; the other two states
        // leave the switch with a text set.
        return QString();
    case CCipherKey::State::Damaged:
        text = LANGKEY("Login.The key file %1 is damaged, so no stored password can be checked. It is kept as it is: put the former key file back.");
        break;
    case CCipherKey::State::Missing:
        text = LANGKEY("Login.The key file %1 is missing while enciphered passwords are stored, so none of them can be checked. Put the former key file back: a new key would leave them unreadable.");
        break;
    }
    return CInitLanguage::GetInstance()->GetString(text).arg(QDir::cleanPath(QString::fromStdString(key.KeyFile())));
}

CLoginSession::Outcome CLoginSession::LogIn(const Attempt& attempt)
{
    // A session can be used again, so the messages of an earlier attempt must not survive.
    m_problem.clear();
    m_notice.clear();
    // Without the key every password would be refused as wrong, the right one too.
    m_problem = KeyProblem();
    if (!m_problem.isEmpty())
        return Outcome::KeyUnavailable;
    switch (XMLUserInfo::CheckLogin(attempt.name, attempt.password)) {
    case XMLUserInfo::LoginCheck::Accepted:
        break;
    case XMLUserInfo::LoginCheck::FileDamaged:
        m_problem = XMLUserInfo::DamagedFileMessage();
        return Outcome::FileDamaged;
    // The remaining results share one text, so the message does not tell a wrong name from a wrong
    // password.
    default:
        m_problem = RefusedMessage();
        return Outcome::Refused;
    }
    Remember(attempt);
    TakeIdentity(attempt);
    // A damaged role file does not stop the login; it becomes the notice for the caller to show.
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
    // With the box unticked, or when enciphering fails, the stored entry is removed, so the
    // password of an earlier login does not stay behind.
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
    // The exact name admin gets the single entry admin instead of the channel rights read from the
    // user file.
    if (attempt.name == QLatin1String("admin"))
        m_context.ChannelRights.insert(QStringLiteral("admin"), QStringLiteral("admin"));
    else
        XMLUserInfo::GetChannelRights(m_context.ChannelRights, attempt.name);
}
