/*
 * Moves settings between Config.ini and the global context by means of tables. Load goes through
 * kSettings, where each row joins a file key to a context member and a parse rule, and then fills
 * the alarm sounds from their own table. WriteDefaults goes the other way for a few groups: it
 * writes sound files and storage folders to the file, but of the context it changes only
 * DefaultPath. The seeded values therefore reach the other members with the next Load.
 */
#include "app/CConfigIni.h"

#include <QDir>
#include <QSettings>
#include <QVariant>

#include "app/CConfigIniBytes.h"
#include "app/CConfigValue.h"
#include "app/CGlobalContext.h"
#include "app/CSettingsFile.h"

namespace {

// Joins a position in AlarmSounds to its key in the "Alarm" group and its default sound. Load,
// WriteDefaults and AlarmSoundKey share these rows, so a new sound needs only one entry, provided
// that AlarmSounds has room for its slot.
struct AlarmSoundEntry {
    int slot;
    const char* key;
    // Begins with a slash because it is appended to the sound folder. A null pointer means no
    // default: WriteDefaults then stores an empty text, as for "Alarm_Sys".
    const char* defaultFile;
};

const AlarmSoundEntry kAlarmSounds[] = {
    {0, "Alarm_Alarm", "/alarm sensor.wav"},     {1, "Alarm_Motion", "/motion detect.wav"},
    {2, "Alarm_Shelter", "/video shelter.wav"},  {3, "Alarm_Lost", "/video lost.wav"},
    {4, "Alarm_DiskFul", "/diskfull.wav"},       {5, "Alarm_DiskError", "/disk error.wav"},
    {6, "Alarm_SoundDetect", "/sound.wav"},      {7, "Alarm_Disconnect", "/disconnect.wav"},
    {8, "Alarm_Analyze", "/analyze.wav"},        {10, "Alarm_Sys", nullptr},
    {11, "Alarm_VideoFace", "/face.wav"},        {12, "Alarm_VideoHuman", "/human.wav"},
    {13, "Alarm_VideoCar", "/car.wav"},          {14, "Alarm_FlameDetect", "/flame.wav"},
    {15, "Alarm_EbikeDetect", "/ebike.wav"},     {16, "Alarm_HelmetDetect", "/helmet.wav"},
    {17, "Alarm_LoiterDetect", "/loiter.wav"},   {18, "Alarm_LicenseDetect", "/license.wav"},
};

// Writes a settings file as the other writers of Config.ini do.
class ConfigFile {
public:
    explicit ConfigFile(const QString& path) : m_unchanged(path), m_settings(path, QSettings::IniFormat)
    {
        // Without a codec, Qt writes characters outside ASCII as escapes instead of plain UTF-8.
        m_settings.setIniCodec("UTF-8");
    }
    QSettings& settings() { return m_settings; }

private:
    CConfigIniBytes m_unchanged;   // ends after the settings object has written
    // Must stay declared after m_unchanged. Members are built in order and destroyed in reverse,
    // so the old bytes are read before this object opens the file and put back after its last
    // write.
    QSettings m_settings;
};

using C = CGlobalContext;

// The context holds the secret in clear. A stored text without the protection mark passes through
// unchanged, and one that cannot be deciphered becomes empty.
QString ToSecret(const QVariant& value) { return CConfigValue::Unprotect(CConfigValue::ToText(value)); }

// A switch that is on until the file says otherwise: an alarm linked to video pops its video up on a
// fresh installation, whose settings dialog does not show the switch.
bool ToBoolOnWhenMissing(const QVariant& value) { return !value.isValid() || CConfigValue::ToBool(value); }

// The member and the parse rule are template arguments, so each pair becomes a plain function of
// its own. They all share one signature, which lets the table hold members of different types.
template <auto member, auto parse>
void Assign(C& c, const QVariant& value)
{
    c.*member = parse(value);
}

struct Setting {
    const char* key;   // "Group/Key"
    void (*assign)(C&, const QVariant&);
};

constexpr auto Bool = CConfigValue::ToBool;
// Int accepts the text only if all of it is a number, while Lead takes the digits at its start:
// "12abc" gives 0 with Int and 12 with Lead.
constexpr auto Int = CConfigValue::ToInt;
constexpr auto Lead = CConfigValue::ToLeadingInt;
constexpr auto Text = CConfigValue::ToText;
constexpr auto Secret = ToSecret;

// Every key of the first settings table but the alarm sounds, with its parse rule.
const Setting kSettings[] = {
    {"Login/AutoLogin", Assign<&C::AutoLogin, Bool>},

    {"Basic/Init", Assign<&C::Init, Int>},
    {"Basic/Scale", Assign<&C::Scale, Int>},
    {"Basic/AutoPower", Assign<&C::AutoPower, Bool>},
    {"Basic/StartRecordPlan", Assign<&C::StartRecordPlan, Bool>},
    {"Basic/RecoverPreview", Assign<&C::RecoverPreview, Bool>},
    {"Basic/ReplayTime", Assign<&C::ReplayTime, Int>},
    {"Basic/Disablehscloud", Assign<&C::Disablehscloud, Bool>},

    {"Alarm/PopDialog", Assign<&C::PopDialog, ToBoolOnWhenMissing>},
    {"Alarm/PopEmap", Assign<&C::PopEmap, Bool>},
    {"Alarm/AcceptAll", Assign<&C::AcceptAll, Bool>},
    {"Alarm/EventDialog", Assign<&C::EventDialog, Bool>},
    {"Alarm/Select", Assign<&C::Select, Int>},

    {"Device/AutoFill", Assign<&C::AutoFill, Bool>},
    {"Device/Port", Assign<&C::Port, Text>},
    {"Device/UserName", Assign<&C::UserName, Text>},
    {"Device/PassWord", Assign<&C::PassWord, Secret>},
    {"Device/IPCPassword", Assign<&C::IPCPassword, Secret>},

    {"System/Maxtype", Assign<&C::Maxtype, Bool>},
    {"System/Language", Assign<&C::Language, Text>},
    {"System/isCheck", Assign<&C::isCheck, Bool>},
    {"System/CheckDate", Assign<&C::CheckDate, Lead>},
    {"System/CheckTime", Assign<&C::CheckTime, Text>},

    {"Storage/PicturePath", Assign<&C::PicturePath, Text>},
    {"Storage/HandleRecordPath", Assign<&C::HandleRecordPath, Text>},
    {"Storage/RemoteRecordPath", Assign<&C::RemoteRecordPath, Text>},
    {"Storage/BackupRecordPath", Assign<&C::BackupRecordPath, Text>},
    {"Storage/Picture", Assign<&C::Picture, Int>},
    {"Storage/Record", Assign<&C::Record, Int>},
    {"Storage/MiniLimitSpace", Assign<&C::MiniLimitSpace, Lead>},
    {"Storage/HandlePackInterval", Assign<&C::HandlePackInterval, Lead>},
    {"Storage/TimePackInterval", Assign<&C::TimePackInterval, Lead>},
    {"Storage/isTimeCover", Assign<&C::isTimeCover, Bool>},
    {"Storage/RecordPlanAlarmTypeIndex", Assign<&C::RecordPlanAlarmTypeIndex, Lead>},

    {"Logs/AlarmLogSaveTime", Assign<&C::AlarmLogSaveTime, Lead>},
    {"Logs/SystemLogSaveTime", Assign<&C::SystemLogSaveTime, Lead>},

    {"vveye/ServerIP", Assign<&C::ServerIP, Text>},
    {"vveye/ServerPort", Assign<&C::ServerPort, Lead>},
    {"vveye/LoginName", Assign<&C::LoginName, Text>},
    {"vveye/LoginPwd", Assign<&C::LoginPwd, Secret>},
    {"vveye/type", Assign<&C::type, Lead>},

    {"P2P/p2p", Assign<&C::p2p, Int>},

    {"About/Name", Assign<&C::Name, Text>},
    {"About/Version", Assign<&C::Version, Text>},
    {"About/RealseData", Assign<&C::RealseData, Text>},
    {"About/Email", Assign<&C::Email, Text>},
    {"About/Home", Assign<&C::Home, Text>},
    {"About/Contact", Assign<&C::Contact, Text>},
};

// The storage folders WriteDefaults seeds, below the organisation folder.
struct StorageFolder {
    // Has no group name, because WriteDefaults writes it inside the "Storage" group.
    const char* key;
    const char* folder;
};

const StorageFolder kStorageFolders[] = {
    {"PicturePath", "/Picture"},
    {"HandleRecordPath", "/HandleRecord"},
    {"RemoteRecordPath", "/RemoteRecord"},
    {"BackupRecordPath", "/BackupRecordPath"},
};

// Slots without a key stay empty.
void LoadAlarmSounds(const CSettingsFile& ini, C& c)
{
    // Clears the whole array first, so a slot that no row names, such as 9, does not keep an old
    // value.
    for (QString& sound : c.AlarmSounds)
        sound.clear();
    for (const AlarmSoundEntry& entry : kAlarmSounds)
        c.AlarmSounds[entry.slot] = Text(ini.Value(QLatin1String("Alarm/") + QLatin1String(entry.key)));
}

}  // namespace

QString CConfigIni::AlarmSoundKey(int slot)
{
    // Compares slot numbers instead of indexing the table: slot 9 has no row, so the tenth row
    // already holds slot 10.
    for (const AlarmSoundEntry& entry : kAlarmSounds)
        if (entry.slot == slot)
            return QString::fromLatin1(entry.key);
    return QString();
}

void CConfigIni::Load(CGlobalContext& c)
{
    // Without an organisation folder the path is empty and every key reads as missing.
    // Every text exactly as stored: the settings class would split "/data/a,b" into a list.
    const CSettingsFile ini(c.ConfigPath());
    for (const Setting& setting : kSettings)
        setting.assign(c, ini.Value(QLatin1String(setting.key)));
    LoadAlarmSounds(ini, c);
}

QString CConfigIni::SoundFolder(const CGlobalContext& c, const QString& language)
{
    QString name = QStringLiteral("else");
    if (language == QLatin1String("Chinese"))
        name = QStringLiteral("zh_cn");
    else if (language == QLatin1String("English"))
        name = QStringLiteral("en");
    QDir dir(c.m_appDir);
    // cd succeeds only when the folder exists. From "/opt/app/bin" with English it gives
    // "/opt/app/sound/en"; otherwise the result is empty and the default sounds are stored as bare
    // names such as "/face.wav".
    return dir.cd(QStringLiteral("../sound/") + name) ? dir.absolutePath() : QString();
}

void CConfigIni::WriteDefaults(CGlobalContext& c)
{
    if (c.ConfigPath().isEmpty())
        return;   // no organisation folder: nothing to write to
    // The language comes from the file and not from the context, so it is right even when Load has
    // not run yet.
    const QString sounds = SoundFolder(c, Text(CSettingsFile(c.ConfigPath()).Value("System/Language")));
    ConfigFile file(c.ConfigPath());
    QSettings& ini = file.settings();

    ini.beginGroup("Alarm");
    for (const AlarmSoundEntry& entry : kAlarmSounds)
        ini.setValue(entry.key, entry.defaultFile ? sounds + QLatin1String(entry.defaultFile) : QString());
    ini.setValue("Select", "0");
    ini.endGroup();

    ini.beginGroup("Storage");
    // With OrgPath "/data/org" the first row stores "/data/org/Picture" under
    // "Storage/PicturePath", the key that Load reads.
    for (const StorageFolder& entry : kStorageFolders)
        ini.setValue(entry.key, c.OrgPath + QLatin1String(entry.folder));
    ini.endGroup();

    // Uses the full key, so both groups must have ended; inside one, its name would be put in
    // front.
    ini.setValue("Login/DefaultPath", "false");
    ini.sync();
    // DefaultPath has no row in kSettings, so Load would not pick up the value just written.
    c.DefaultPath = false;
}
