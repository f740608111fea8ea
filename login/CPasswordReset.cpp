/*
 * Checks the security answers stored in Config.ini and replaces the password of admin.
 * SetAdminPassword enciphers once and puts the same text into the user file and, where a
 * remembered password of admin is to be kept, into Config.ini. It does not ask for the answers
 * itself, so the caller has to run CheckAnswers first.
 */
#include "CPasswordReset.h"

#include "CAccountCipher.h"
#include "CLoginSettings.h"
#include "XMLUserInfo.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"

#include <QDir>

namespace {

const char kAdmin[] = "admin";

QString Key(const char* name, int index)
{
    // Indexes count from 0, stored keys from 1: Question with index 0 gives Login/Question1.
    return QStringLiteral("Login/%1%2").arg(QLatin1String(name)).arg(index + 1);
}

}  // namespace

CPasswordReset::CPasswordReset(const CGlobalContext& context) : m_configPath(context.ConfigPath()) {}

QString CPasswordReset::Question(int index) const
{
    return CLoginSettings(m_configPath).Text(Key("Question", index));
}

CPasswordReset::AnswerCheck CPasswordReset::CheckAnswers(const QString typed[CSecurityAnswers::kCount]) const
{
    // A pass of its own, so that a blank answer is reported as missing even when an earlier one is
    // wrong.
    for (int i = 0; i < CSecurityAnswers::kCount; ++i)
        if (typed[i].isEmpty())
            return AnswerCheck::Missing;
    const CLoginSettings ini(m_configPath);
    const CSecurityAnswers answers(m_configPath);
    for (int i = 0; i < CSecurityAnswers::kCount; ++i)
        if (!answers.Matches(ini.Text(Key("Answer", i)), typed[i]))
            return AnswerCheck::Incorrect;
    return AnswerCheck::Correct;
}

bool CPasswordReset::SetAdminPassword(const QString& password)
{
    m_problem.clear();
    QString enciphered;
    if (!CAccountCipher::Encipher(kAdmin, password, enciphered, &m_problem))
        return false;
    if (!XMLUserInfo::SetPassword(kAdmin, enciphered)) {
        m_problem = CInitLanguage::GetInstance()
                        ->GetString("Login.The new password could not be saved in %1.")
                        .arg(QDir::toNativeSeparators(XMLUserInfo::Path()));
        return false;
    }
    // The user file already holds the new password here, so a false from this call means that just
    // the remembered copy was not updated.
    return UpdateRemembered(enciphered);
}

bool CPasswordReset::UpdateRemembered(const QString& enciphered)
{
    CLoginSettings ini(m_configPath);
    // Nothing to update when another user is remembered or no password is stored; that counts as
    // success.
    if (ini.Text(QStringLiteral("Login/User")) != QLatin1String(kAdmin) || ini.Text(QStringLiteral("Login/PW")).isEmpty())
        return true;
    // With remembering off, a leftover entry is deleted rather than renewed.
    if (ini.IsTrue(QStringLiteral("Login/RemeberPW")))
        ini.Set(QStringLiteral("Login/PW"), enciphered);
    else
        ini.Remove(QStringLiteral("Login/PW"));
    if (ini.Save())
        return true;
    m_problem = CInitLanguage::GetInstance()
                    ->GetString("Login.The remembered password in %1 could not be updated.")
                    .arg(QDir::toNativeSeparators(m_configPath));
    return false;
}
