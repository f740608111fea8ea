#include "app/CConfigIni.h"

#include <QDir>
#include <QSettings>

#include "app/CConfigValue.h"
#include "app/CGlobalContext.h"

namespace {

struct AlarmSoundEntry {
    int slot;
    const char* key;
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

// Reads a settings file; with no organisation folder every key reads as missing.
class ConfigFile {
public:
    explicit ConfigFile(const QString& path) : m_settings(path, QSettings::IniFormat)
    {
        m_settings.setIniCodec("UTF-8");
    }
    QSettings& settings() { return m_settings; }

private:
    QSettings m_settings;
};

bool Bool(QSettings& ini, const char* key) { return CConfigValue::ToBool(ini.value(key)); }
int Int(QSettings& ini, const char* key) { return CConfigValue::ToInt(ini.value(key)); }
int Lead(QSettings& ini, const char* key) { return CConfigValue::ToLeadingInt(ini.value(key)); }
QString Text(QSettings& ini, const char* key) { return CConfigValue::ToText(ini.value(key)); }
QString Secret(QSettings& ini, const char* key) { return CConfigValue::Unprotect(Text(ini, key)); }

}  // namespace

QString CConfigIni::AlarmSoundKey(int slot)
{
    for (const AlarmSoundEntry& entry : kAlarmSounds)
        if (entry.slot == slot)
            return QString::fromLatin1(entry.key);
    return QString();
}

void CConfigIni::Load(CGlobalContext& c)
{
    // Without an organisation folder the path is empty and every key reads as missing.
    ConfigFile file(c.ConfigPath());
    QSettings& ini = file.settings();
    LoadLogin(ini, c);
    LoadBasic(ini, c);
    LoadAlarm(ini, c);
    LoadDevice(ini, c);
    LoadSystem(ini, c);
    LoadStorage(ini, c);
    LoadLogs(ini, c);
    LoadVveye(ini, c);
    LoadP2P(ini, c);
    LoadAbout(ini, c);
}

void CConfigIni::LoadLogin(QSettings& ini, CGlobalContext& c)
{
    ini.beginGroup("Login");
    c.AutoLogin = Bool(ini, "AutoLogin");
    ini.endGroup();
}

void CConfigIni::LoadBasic(QSettings& ini, CGlobalContext& c)
{
    ini.beginGroup("Basic");
    c.Init = Int(ini, "Init");
    c.Scale = Int(ini, "Scale");
    c.AutoPower = Bool(ini, "AutoPower");
    c.StartRecordPlan = Bool(ini, "StartRecordPlan");
    c.RecoverPreview = Bool(ini, "RecoverPreview");
    c.ReplayTime = Int(ini, "ReplayTime");
    c.Disablehscloud = Bool(ini, "Disablehscloud");
    ini.endGroup();
}

void CConfigIni::LoadAlarm(QSettings& ini, CGlobalContext& c)
{
    ini.beginGroup("Alarm");
    c.PopDialog = Bool(ini, "PopDialog");
    c.PopEmap = Bool(ini, "PopEmap");
    c.AcceptAll = Bool(ini, "AcceptAll");
    c.EventDialog = Bool(ini, "EventDialog");
    for (QString& sound : c.AlarmSounds)
        sound.clear();
    for (const AlarmSoundEntry& entry : kAlarmSounds)
        c.AlarmSounds[entry.slot] = Text(ini, entry.key);
    c.Select = Int(ini, "Select");
    ini.endGroup();
}

void CConfigIni::LoadDevice(QSettings& ini, CGlobalContext& c)
{
    ini.beginGroup("Device");
    c.AutoFill = Bool(ini, "AutoFill");
    c.Port = Text(ini, "Port");
    c.UserName = Text(ini, "UserName");
    c.PassWord = Secret(ini, "PassWord");
    c.IPCPassword = Secret(ini, "IPCPassword");
    ini.endGroup();
}

void CConfigIni::LoadSystem(QSettings& ini, CGlobalContext& c)
{
    ini.beginGroup("System");
    c.Maxtype = Bool(ini, "Maxtype");
    c.Language = Text(ini, "Language");
    c.isCheck = Bool(ini, "isCheck");
    c.CheckDate = Lead(ini, "CheckDate");
    c.CheckTime = Text(ini, "CheckTime");
    ini.endGroup();
}

void CConfigIni::LoadStorage(QSettings& ini, CGlobalContext& c)
{
    ini.beginGroup("Storage");
    c.PicturePath = Text(ini, "PicturePath");
    c.HandleRecordPath = Text(ini, "HandleRecordPath");
    c.RemoteRecordPath = Text(ini, "RemoteRecordPath");
    c.BackupRecordPath = Text(ini, "BackupRecordPath");
    c.Picture = Int(ini, "Picture");
    c.Record = Int(ini, "Record");
    c.MiniLimitSpace = Lead(ini, "MiniLimitSpace");
    c.HandlePackInterval = Lead(ini, "HandlePackInterval");
    c.TimePackInterval = Lead(ini, "TimePackInterval");
    c.isTimeCover = Bool(ini, "isTimeCover");
    c.RecordPlanAlarmTypeIndex = Lead(ini, "RecordPlanAlarmTypeIndex");
    ini.endGroup();
}

void CConfigIni::LoadLogs(QSettings& ini, CGlobalContext& c)
{
    ini.beginGroup("Logs");
    c.AlarmLogSaveTime = Lead(ini, "AlarmLogSaveTime");
    c.SystemLogSaveTime = Lead(ini, "SystemLogSaveTime");
    ini.endGroup();
}

void CConfigIni::LoadVveye(QSettings& ini, CGlobalContext& c)
{
    ini.beginGroup("vveye");
    c.ServerIP = Text(ini, "ServerIP");
    c.ServerPort = Lead(ini, "ServerPort");
    c.LoginName = Text(ini, "LoginName");
    c.LoginPwd = Secret(ini, "LoginPwd");
    c.type = Lead(ini, "type");
    ini.endGroup();
}

void CConfigIni::LoadP2P(QSettings& ini, CGlobalContext& c)
{
    ini.beginGroup("P2P");
    c.p2p = Int(ini, "p2p");
    ini.endGroup();
}

void CConfigIni::LoadAbout(QSettings& ini, CGlobalContext& c)
{
    ini.beginGroup("About");
    c.Name = Text(ini, "Name");
    c.Version = Text(ini, "Version");
    c.RealseData = Text(ini, "RealseData");
    c.Email = Text(ini, "Email");
    c.Home = Text(ini, "Home");
    c.Contact = Text(ini, "Contact");
    ini.endGroup();
}

QString CConfigIni::SoundFolder(const CGlobalContext& c, const QString& language)
{
    QString name = QStringLiteral("else");
    if (language == QLatin1String("Chinese"))
        name = QStringLiteral("zh_cn");
    else if (language == QLatin1String("English"))
        name = QStringLiteral("en");
    QDir dir(c.m_appDir);
    return dir.cd(QStringLiteral("../sound/") + name) ? dir.absolutePath() : QString();
}

void CConfigIni::WriteDefaults(CGlobalContext& c)
{
    if (c.ConfigPath().isEmpty())
        return;   // no organisation folder: nothing to write to
    ConfigFile file(c.ConfigPath());
    QSettings& ini = file.settings();
    const QString sounds = SoundFolder(c, Text(ini, "System/Language"));

    ini.beginGroup("Alarm");
    for (const AlarmSoundEntry& entry : kAlarmSounds)
        ini.setValue(entry.key, entry.defaultFile ? sounds + QLatin1String(entry.defaultFile) : QString());
    ini.setValue("Select", "0");
    ini.endGroup();

    ini.beginGroup("Storage");
    ini.setValue("PicturePath", c.OrgPath + "/Picture");
    ini.setValue("HandleRecordPath", c.OrgPath + "/HandleRecord");
    ini.setValue("RemoteRecordPath", c.OrgPath + "/RemoteRecord");
    ini.setValue("BackupRecordPath", c.OrgPath + "/BackupRecordPath");
    ini.endGroup();

    ini.setValue("Login/DefaultPath", "false");
    ini.sync();
    c.DefaultPath = false;
}
