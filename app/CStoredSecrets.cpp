/*
 * Searches the account files first, then the login keys of Config.ini, then the marked values, and
 * stops at the first hit. An account file or data.xml that cannot be opened counts as holding
 * nothing.
 */
#include "app/CStoredSecrets.h"

#include <QFile>
#include <QRegularExpression>

#include "app/CConfigValue.h"
#include "app/CSettingsFile.h"

namespace {

const char kProtectedMark[] = "enc:";

bool FileHolds(const QString& path, const char* text)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
}

// A password or rights attribute in its enciphered form: whole blocks of upper-case hexadecimal digits.
bool AccountsHoldSecrets(const QString& path)
{
    QFile file(path);
    // 16 or 32 digits match; an empty value, 20 digits or lower-case digits do not.
    static const QRegularExpression secret(QStringLiteral(R"(\b(pwd|right)="(?:[0-9A-F]{16})+")"));
    return file.open(QIODevice::ReadOnly) && secret.match(QString::fromUtf8(file.readAll())).hasMatch();
}

}  // namespace

bool CStoredSecrets::Present(const QString& folder)
{
    if (AccountsHoldSecrets(folder + QStringLiteral("/userinfo.xml")) ||
        AccountsHoldSecrets(folder + QStringLiteral("/roleinfo.xml")))
        return true;
    const QString config = folder + QStringLiteral("/Config.ini");
    const CSettingsFile ini(config);
    for (const char* key : {"Login/PW", "Login/Answer1", "Login/Answer2", "Login/Answer3"})
        if (!CConfigValue::ToText(ini.Value(QLatin1String(key))).isEmpty())
            return true;
    // A raw byte search, so the mark counts under whatever key it stands.
    return FileHolds(config, kProtectedMark) || FileHolds(folder + QStringLiteral("/data.xml"), kProtectedMark);
}
