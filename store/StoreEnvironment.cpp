#include "store/StoreEnvironment.h"

#include "app/CAppFolder.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/PasswordCipher.h"
#include "platform/Platform.h"

#include <QDir>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

struct Overrides {
    std::mutex mutex;
    QString orgFolder;
    bool noOrgFolder = false;
    bool storageSet = false;
    QString recordFolder;
    uint32_t miniLimitSpace = 0;
};

Overrides& State()
{
    static Overrides state;
    return state;
}

QString DefaultOrgFolder()
{
    QDir dir(CAppFolder::Path());
    if (!dir.cd("../Organization"))
        return QString();
    return dir.absolutePath();
}

}  // namespace

QString StoreEnvironment::OrgFolder()
{
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (State().noOrgFolder)
            return QString();
        if (!State().orgFolder.isEmpty())
            return State().orgFolder;
    }
    return DefaultOrgFolder();
}

QString StoreEnvironment::OrgFolderPath()
{
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (!State().orgFolder.isEmpty())
            return State().orgFolder;
    }
    return QDir::cleanPath(QDir(CAppFolder::Path()).absoluteFilePath("../Organization"));
}

void StoreEnvironment::SetOrgFolder(const QString& folder)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().orgFolder = folder;
    State().noOrgFolder = false;
}

void StoreEnvironment::ForgetOrgFolder()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().noOrgFolder = true;
}

QString StoreEnvironment::ViewInfoPath()
{
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (State().noOrgFolder)
            return QString();
        if (!State().orgFolder.isEmpty())
            return State().orgFolder + "/viewinfo.xml";
    }
    // Without an organisation folder there is no place for the file (not "/viewinfo.xml").
    CGlobalContext* context = CGlobalContext::GetInstance();
    return context->OrgPath.isEmpty() ? QString() : context->ViewInfoPath;
}

QString StoreEnvironment::RecordFolder()
{
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (State().storageSet)
            return State().recordFolder;
    }
    return CGlobalContext::GetInstance()->HandleRecordPath;
}

uint32_t StoreEnvironment::MiniLimitSpace()
{
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (State().storageSet)
            return State().miniLimitSpace;
    }
    const int32_t limit = CGlobalContext::GetInstance()->MiniLimitSpace;
    return limit > 0 ? static_cast<uint32_t>(limit) : 0;
}

void StoreEnvironment::SetStorageSettings(const QString& recordFolder, uint32_t miniLimitSpace)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().storageSet = true;
    State().recordFolder = recordFolder;
    State().miniLimitSpace = miniLimitSpace;
}

void StoreEnvironment::ClearStorageSettings()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().storageSet = false;
}

std::string StoreEnvironment::Translate(const char* key)
{
    if (!key)
        return std::string();
    return CInitLanguage::GetInstance()->GetString(key).toUtf8().toStdString();
}

// Device passwords are enciphered without a prefix: every password of a record (at most 63 bytes)
// then stays within what the cipher can read back.
std::string StoreEnvironment::EncipherSecret(const std::string& plain)
{
    std::string out(EncipheredHexLength(plain.size()) + 1, '\0');
    if (!EncryptPassword(plain.c_str(), &out[0], "", out.size()))
        return std::string();
    out.resize(std::strlen(out.c_str()));
    return out;
}

bool StoreEnvironment::DecipherSecret(const std::string& hex, std::string* plain)
{
    std::string out(hex.size() / 2 + 1, '\0');
    if (!DecryptPassword(hex.c_str(), &out[0], "", out.size()))
        return false;
    out.resize(std::strlen(out.c_str()));
    *plain = out;
    return true;
}

void StoreEnvironment::Debug(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    std::string text(line);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    platform::OutputDebugString(text);
}
