#include "app/CStoredSecrets.h"

#include <QFile>

#include "app/CConfigValue.h"
#include "app/CSettingsFile.h"

namespace {

const char kProtectedMark[] = "enc:";

bool FileHolds(const QString& path, const char* text)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
}

}  // namespace

bool CStoredSecrets::Present(const QString& folder)
{
    // An account file without records holds nothing enciphered: the first run finds one so.
    if (FileHolds(folder + QStringLiteral("/userinfo.xml"), "<User ") ||
        FileHolds(folder + QStringLiteral("/roleinfo.xml"), "<Role "))
        return true;
    const QString config = folder + QStringLiteral("/Config.ini");
    const CSettingsFile ini(config);
    for (const char* key : {"Login/PW", "Login/Answer1", "Login/Answer2", "Login/Answer3"})
        if (!CConfigValue::ToText(ini.Value(QLatin1String(key))).isEmpty())
            return true;
    return FileHolds(config, kProtectedMark) || FileHolds(folder + QStringLiteral("/data.xml"), kProtectedMark);
}
