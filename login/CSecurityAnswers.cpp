/*
 * Puts an answer into its stored form by enciphering it with a prefix read once at construction;
 * Matches does the same to the typed text and compares the two results.
 */
#include "CSecurityAnswers.h"

#include "app/CConfigValue.h"
#include "app/PasswordCipher.h"

namespace {
const char kDefaultPrefix[] = "mqlwrabe";
}

CSecurityAnswers::CSecurityAnswers(const QString& configPath)
{
    const QVariant prefix = configPath.isEmpty() ? QVariant()
                          : CConfigValue::ReadSetting(configPath, QStringLiteral("Login/AnswerPrefix"));
    m_prefix = prefix.isValid() ? CConfigValue::ToText(prefix) : QString::fromLatin1(kDefaultPrefix);
}

bool CSecurityAnswers::Fits(const QString& answer) const
{
    // Bytes count, not characters: the default prefix takes 8, which leaves 111 for the answer.
    return m_prefix.toUtf8().size() + answer.toUtf8().size() <= kMaxStoredBytes;
}

QString CSecurityAnswers::Encipher(const QString& answer) const
{
    if (!Fits(answer))
        return QString();
    char buffer[256] = {};
    if (!EncryptPassword(answer.toUtf8().constData(), buffer, m_prefix.toUtf8().constData(), sizeof buffer - 1))
        return QString();
    return QString::fromLatin1(buffer);
}

bool CSecurityAnswers::Matches(const QString& stored, const QString& typed) const
{
    const QString enciphered = Encipher(typed);
    // An empty result means failure, so it must not match an empty stored answer.
    return !enciphered.isEmpty() && enciphered == stored;
}
