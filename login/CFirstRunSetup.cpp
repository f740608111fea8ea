/*
 * Turns the operator's first-run choices into account, view, organisation and settings files. Run
 * first enciphers the password, the rights mask and the answers, then writes the files in a fixed
 * order and stops at the first failure, leaving a translated message in m_problem. The settings
 * come last because they carry the flag that ends the first run. Only after that is the context
 * reloaded from the file and, with auto-login, filled in as if the administrator had logged in.
 */
#include "CFirstRunSetup.h"

#include "CAccountCipher.h"
#include "CLoginSettings.h"
#include "MenuRights.h"
#include "XMLRoleInfo.h"
#include "XMLUserInfo.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/XMLDeviceInfo.h"
#include "store/XMLViewInfo.h"

#include <QDir>

namespace {

// Serves as both the role name and the user name, and as the name handed to the cipher, so the
// stored forms and the records that hold them must keep using the same one.
const char kAdmin[] = "admin";

struct AlarmSound {
    const char* key;
    const char* file;
};

// The key and the file of a sound are fetched separately by the same index, so each pair must stay
// in one row. The array size is fixed by kAlarmSoundCount; a missing row would leave null pointers
// rather than fail to compile.
const AlarmSound kAlarmSounds[CFirstRunSetup::kAlarmSoundCount] = {
    {"Alarm/Alarm_Motion", "/motion detect.wav"},  {"Alarm/Alarm_Shelter", "/video shelter.wav"},
    {"Alarm/Alarm_Lost", "/video lost.wav"},       {"Alarm/Alarm_Analyze", "/analyze.wav"},
    {"Alarm/Alarm_VideoFace", "/face.wav"},        {"Alarm/Alarm_VideoHuman", "/human.wav"},
    {"Alarm/Alarm_VideoCar", "/car.wav"},          {"Alarm/Alarm_SoundDetect", "/sound.wav"},
    {"Alarm/Alarm_FlameDetect", "/flame.wav"},     {"Alarm/Alarm_EbikeDetect", "/ebike.wav"},
    {"Alarm/Alarm_HelmetDetect", "/helmet.wav"},   {"Alarm/Alarm_LoiterDetect", "/loiter.wav"},
    {"Alarm/Alarm_LicenseDetect", "/license.wav"}, {"Alarm/Alarm_Alarm", "/alarm sensor.wav"},
    {"Alarm/Alarm_DiskFul", "/diskfull.wav"},      {"Alarm/Alarm_DiskError", "/disk error.wav"},
    {"Alarm/Alarm_Disconnect", "/disconnect.wav"},
};

struct StorageFolder {
    const char* key;
    const char* folder;
};

const StorageFolder kStorageFolders[] = {
    {"Storage/PicturePath", "/Picture"},
    {"Storage/HandleRecordPath", "/HandleRecord"},
    {"Storage/RemoteRecordPath", "/RemoteRecord"},
    {"Storage/BackupRecordPath", "/BackupRecordPath"},
};

// These languages have a file for each alarm. The list has to match the folder names in
// SoundFolder: a language added only here would look for its files in the "else" folder.
bool KnownSoundLanguage(const QString& language)
{
    return language == QLatin1String("Chinese") || language == QLatin1String("English");
}

QString Translate(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

}  // namespace

CFirstRunSetup::CFirstRunSetup(CGlobalContext& context, COrgDataStore& store) : m_context(context), m_store(store) {}

// The index is not checked, so callers must stay within 0 to kAlarmSoundCount - 1.
const char* CFirstRunSetup::AlarmSoundKey(int index)
{
    return kAlarmSounds[index].key;
}

// The name starts with a slash because it is appended to SoundFolder's result, which ends without
// one. For any language but the two known ones, every index gives the alarm sensor sound.
QString CFirstRunSetup::AlarmSoundFile(int index, const QString& language)
{
    return QString::fromLatin1(KnownSoundLanguage(language) ? kAlarmSounds[index].file : "/alarm sensor.wav");
}

QString CFirstRunSetup::SoundFolder(const QString& language) const
{
    const QString name = language == QLatin1String("Chinese")   ? QStringLiteral("zh_cn")
                         : language == QLatin1String("English") ? QStringLiteral("en")
                                                                : QStringLiteral("else");
    // The organisation folder lies beside the program's folder, and so does the sound folder.
    QDir dir(m_context.OrgPath);
    // QDir::cd fails when the folder does not exist, which gives the empty result. The check for
    // an empty OrgPath is needed because QDir would take an empty path as the current directory.
    // With OrgPath "/opt/app/org" and English, the result is "/opt/app/sound/en".
    return !m_context.OrgPath.isEmpty() && dir.cd(QStringLiteral("../sound/") + name) ? dir.absolutePath() : QString();
}

// Returns false throughout, so that a caller can record the message and leave in one statement.
// The file replaces the %1 in the translated text.
bool CFirstRunSetup::Fail(const char* key, const QString& file)
{
    m_problem = Translate(key).arg(QDir::toNativeSeparators(file));
    return false;
}

bool CFirstRunSetup::Run(const FirstRunChoices& choices)
{
    m_problem.clear();
    // The operator starts anew: a key lost with the former accounts is made again for the new ones.
    CCipherKey::Instance().StartAnew();
    QString enciphered, right;
    if (!CAccountCipher::Encipher(kAdmin, choices.password, enciphered, &m_problem) ||
        !CAccountCipher::WriteMask(kAdmin, int32_t(MenuRights::kAll), right, &m_problem))
        return false;
    // Nothing is written before every secret has its stored form.
    const CSecurityAnswers cipher(m_context.ConfigPath());
    // Enciphered answers keep the index of their question, since WriteSettings stores both under
    // the same number. An empty result counts as a failure.
    QString answers[CSecurityAnswers::kCount];
    for (int i = 0; i < CSecurityAnswers::kCount; ++i) {
        answers[i] = cipher.Encipher(choices.answers[i]);
        if (answers[i].isEmpty()) {
            m_problem = Translate(LANGKEY("Login.A security answer could not be enciphered."));
            return false;
        }
    }
    // The short-circuit keeps the order: settings are not touched unless the accounts, view and
    // organisation files were written.
    if (!WriteAccounts(enciphered, right) || !WriteViewAndOrganisation() || !WriteSettings(choices, answers, enciphered))
        return false;
    m_context.LoadConfig();
    // Set after LoadConfig, so that the operator's choice has the last word over what was loaded.
    m_context.LoginNeeded = !choices.autoLogin;
    if (choices.autoLogin)
        LogInAdministrator();
    return true;
}

bool CFirstRunSetup::WriteAccounts(const QString& enciphered, const QString& right)
{
    XMLRoleInfo::CreateXmlFile();
    XMLRoleInfo::AddRole(ROLE_INFO{kAdmin, right, QStringLiteral("admin role"), {}});
    // The stores report nothing back: what matters is what the files now hold.
    if (XMLRoleInfo::GetRoleID(kAdmin) != QLatin1String("1"))
        return Fail(LANGKEY("Login.The role file %1 could not be written."), XMLRoleInfo::Path());

    XMLUserInfo::CreateXmlFile();
    XMLUserInfo::AddUser(USER_INFO{kAdmin, enciphered, 1, right, QStringLiteral("admin user"), {}});
    // Comparing the enciphered text read back also catches a record that was stored but changed on
    // the way.
    if (XMLUserInfo::GetPassword(kAdmin) != enciphered)
        return Fail(LANGKEY("Login.The user file %1 could not be written."), XMLUserInfo::Path());
    return true;
}

bool CFirstRunSetup::WriteViewAndOrganisation()
{
    if (!XMLViewInfo::CreateFile() || !XMLViewInfo::AddGroup(Translate(LANGKEY("ViewGroud"))))
        return Fail(LANGKEY("Login.The view file %1 could not be written."), StoreEnvironment::ViewInfoPath());
    const QString data = StoreEnvironment::OrgFolder() + QStringLiteral("/data.xml");
    // With no organisation folder, the path would shrink to "/data.xml" at the root of the file
    // system, so the empty case is caught before the write.
    if (StoreEnvironment::OrgFolder().isEmpty() || !XMLDeviceInfo::WriteDefaultFile(data.toStdString()))
        return Fail(LANGKEY("Login.The organisation file %1 could not be written."), data);
    return true;
}

// Only changes the settings object; WriteSettings saves it. The language must already be in the
// settings, since it picks the sound folder and files.
void CFirstRunSetup::WriteDefaults(CLoginSettings& ini) const
{
    for (const StorageFolder& entry : kStorageFolders)
        ini.Set(entry.key, m_context.OrgPath + QLatin1String(entry.folder));
    const QString language = ini.Text(QStringLiteral("System/Language"));
    const QString folder = SoundFolder(language);
    for (int i = 0; i < kAlarmSoundCount; ++i)
        ini.Set(kAlarmSounds[i].key, folder + AlarmSoundFile(i, language));
    ini.Set(QStringLiteral("Alarm/Select"), 0);
    // The about box shows what an installation names; one that names nothing shows the program itself.
    if (ini.Text(QStringLiteral("About/Name")).isEmpty() && ini.Text(QStringLiteral("About/Version")).isEmpty()) {
        ini.Set(QStringLiteral("About/Name"), QStringLiteral(RURIVI_PRODUCT_NAME));
        ini.Set(QStringLiteral("About/Version"), QStringLiteral(RURIVI_PRODUCT_VERSION));
    }
}

bool CFirstRunSetup::WriteSettings(const FirstRunChoices& choices, const QString answers[], const QString& enciphered)
{
    CLoginSettings ini(m_context.ConfigPath());
    // Keys count from 1: index 0 goes to Login/Question1 and Login/Answer1. The question is stored
    // as shown, the answer enciphered.
    for (int i = 0; i < CSecurityAnswers::kCount; ++i) {
        ini.Set(QStringLiteral("Login/Question%1").arg(i + 1), choices.questions[i]);
        ini.Set(QStringLiteral("Login/Answer%1").arg(i + 1), answers[i]);
    }
    WriteDefaults(ini);
    if (choices.autoLogin) {
        ini.Set(QStringLiteral("Login/User"), QString::fromLatin1(kAdmin));
        // The same enciphered text that WriteAccounts stored in the user file.
        ini.Set(QStringLiteral("Login/PW"), enciphered);
        ini.Set(QStringLiteral("Login/RemeberPW"), CLoginSettings::Flag(true));
        ini.Set(QStringLiteral("Login/AutoLogin"), CLoginSettings::Flag(true));
    }
    // The first run counts as done only once everything else is on the disk.
    if (!ini.Save())
        return Fail(LANGKEY("Login.The settings file %1 could not be written."), m_context.ConfigPath());
    ini.Set(QStringLiteral("Login/First"), QStringLiteral("false"));
    if (!ini.Save())
        return Fail(LANGKEY("Login.The settings file %1 could not be written."), m_context.ConfigPath());
    return true;
}

// Fills in the session directly, without a login dialog. The store is given the user name before
// it loads its data.
void CFirstRunSetup::LogInAdministrator()
{
    m_context.CurrentUser = QString::fromLatin1(kAdmin);
    m_context.MenuRights = int32_t(MenuRights::kAll);
    m_context.ChannelRights.insert(QString::fromLatin1(kAdmin), QString::fromLatin1(kAdmin));
    m_context.AutoLogin = true;
    m_store.SetCurrentUserName(kAdmin);
    m_store.LoadAll();
}
