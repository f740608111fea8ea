#pragma once
// Reads Config.ini into the global context and seeds its defaults.

#include <QString>

class CGlobalContext;

class CConfigIni {
public:
    // Key of each alarm sound slot (empty for the two unused slots).
    static QString AlarmSoundKey(int slot);

    // Every member of the first settings table is overwritten: a missing key resets it.
    static void Load(CGlobalContext& context);
    // Default alarm sounds and storage folders; sets Login/DefaultPath "false".
    static void WriteDefaults(CGlobalContext& context);

private:
    static QString SoundFolder(const CGlobalContext& c, const QString& language);
};
