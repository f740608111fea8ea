/*
 * Answers the stores' questions about folders and storage limits, first from overrides set by the
 * caller and otherwise from the application core. The overrides live in one process-wide State()
 * whose mutex is held just while they are read or written; the core and the disk are asked after
 * it is released. EncipherSecret and DecipherSecret turn a secret into marked text and back, with
 * a known prefix inside the enciphered text to tell whether the key fits.
 */
#include "store/StoreEnvironment.h"

#include "app/CAppFolder.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/PasswordCipher.h"
#include "platform/Platform.h"

#include <QDir>

#include "CStoreReport.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

struct Overrides {
    std::mutex mutex;
    QString orgFolder;
    // Wins over orgFolder in OrgFolder and ViewInfoPath; OrgFolderPath does not look at it.
    bool noOrgFolder = false;
    // A flag of its own, so that an empty folder and a limit of 0 can be set as overrides too.
    bool storageSet = false;
    QString recordFolder;
    uint32_t miniLimitSpace = 0;
};

Overrides& State()
{
    // Built on the first call, which C++ makes thread-safe, so it is ready even for calls made
    // during static initialization.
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
    // A negative limit would turn into a huge one when made unsigned: -1 would become 4294967295.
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
    // The values stay behind unread, since both getters look at the flag first.
    State().storageSet = false;
}

std::string StoreEnvironment::Translate(const char* key)
{
    if (!key)
        return std::string();
    return CInitLanguage::GetInstance()->GetString(key).toUtf8().toStdString();
}

namespace {

const char kSecretMark[] = "enc:";
// Enciphered in front of the secret: a key that deciphers it is the key that enciphered it. With a
// password of a record (at most 63 bytes) the whole stays within what the cipher can read back.
const char kSecretCheck[] = "rv1:";

void ReportUnreadableSecretsOnce()
{
    static std::atomic<bool> reported{false};
    // exchange hands back the former value, so of several threads arriving together a single one
    // reports.
    if (reported.exchange(true))
        return;
    CStoreReport::Report(QStringLiteral(
        "The stored device passwords cannot be deciphered with the key in Cipher.ini (the key file was lost or "
        "replaced). They are kept as they are; enter the passwords again or put the former key file back."));
}

}  // namespace

std::string StoreEnvironment::EncipherSecret(const std::string& plain)
{
    const size_t checkLength = sizeof(kSecretCheck) - 1;
    // One byte more than the hex, for the terminating NUL; the resize below cuts the text at that
    // NUL.
    std::string out(EncipheredHexLength(checkLength + plain.size()) + 1, '\0');
    if (!EncryptPassword(plain.c_str(), &out[0], kSecretCheck, out.size()))
        return std::string();
    out.resize(std::strlen(out.c_str()));
    return kSecretMark + out;
}

StoreEnvironment::SecretRead StoreEnvironment::DecipherSecret(const std::string& stored, std::string* plain)
{
    const size_t markLength = sizeof(kSecretMark) - 1;
    // Text shorter than the mark, the empty text included, compares unequal and comes back as
    // Plain.
    if (stored.compare(0, markLength, kSecretMark) != 0) {
        *plain = stored;
        return SecretRead::Plain;
    }
    // Copied before plain is cleared, so stored and plain may be the same string.
    const std::string hex = stored.substr(markLength);
    // Two hex digits make one byte, plus the NUL: 16 digits need 9 bytes.
    std::string out(hex.size() / 2 + 1, '\0');
    plain->clear();
    if (!DecryptPassword(hex.c_str(), &out[0], "", out.size())) {
        ReportUnreadableSecretsOnce();
        return SecretRead::WrongKey;
    }
    out.resize(std::strlen(out.c_str()));
    const size_t checkLength = sizeof(kSecretCheck) - 1;
    // A call that succeeded is not yet proof of the right key; the prefix is.
    if (out.compare(0, checkLength, kSecretCheck) != 0) {
        ReportUnreadableSecretsOnce();
        return SecretRead::WrongKey;
    }
    *plain = out.substr(checkLength);
    return SecretRead::Deciphered;
}

void StoreEnvironment::Debug(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 characters is cut, and the NUL is still written.
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    std::string text(line);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    platform::OutputDebugString(text);
}
