#pragma once
// Reads Config.ini into the global context and seeds its defaults.

#include <QString>

class CGlobalContext;
class QSettings;

class CConfigIni {
public:
    // Key of each alarm sound slot (empty for the two unused slots).
    static QString AlarmSoundKey(int slot);

    // Every member of the first settings table is overwritten: a missing key resets it.
    static void Load(CGlobalContext& context);
    // Default alarm sounds and storage folders; sets Login/DefaultPath "false".
    static void WriteDefaults(CGlobalContext& context);

private:
    static void LoadLogin(QSettings& ini, CGlobalContext& c);
    static void LoadBasic(QSettings& ini, CGlobalContext& c);
    static void LoadAlarm(QSettings& ini, CGlobalContext& c);
    static void LoadDevice(QSettings& ini, CGlobalContext& c);
    static void LoadSystem(QSettings& ini, CGlobalContext& c);
    static void LoadStorage(QSettings& ini, CGlobalContext& c);
    static void LoadLogs(QSettings& ini, CGlobalContext& c);
    static void LoadVveye(QSettings& ini, CGlobalContext& c);
    static void LoadP2P(QSettings& ini, CGlobalContext& c);
    static void LoadAbout(QSettings& ini, CGlobalContext& c);
    static QString SoundFolder(const CGlobalContext& c, const QString& language);
};
