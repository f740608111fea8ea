#pragma once
// What the first run writes once the operator has chosen the administrator's password and the
// security answers: new role, user, view and organisation files, the answers and first-run
// defaults in Config.ini, and with auto-login the state of a logged-in administrator.
//
// Every write is checked. When one fails the run is not finished: Config.ini keeps
// Login/First "true" so that the wizard runs again, and the message names what failed.

#include "CSecurityAnswers.h"

#include <QString>

class CGlobalContext;
class COrgDataStore;
class CLoginSettings;

struct FirstRunChoices {
    QString password;
    QString questions[CSecurityAnswers::kCount];   // as shown, translated
    QString answers[CSecurityAnswers::kCount];
    bool autoLogin = false;
};

class CFirstRunSetup {
public:
    static constexpr int kAlarmSoundCount = 17;

    CFirstRunSetup(CGlobalContext& context, COrgDataStore& store);

    // True when everything was written; otherwise Problem() says what failed.
    bool Run(const FirstRunChoices& choices);
    QString Problem() const { return m_problem; }

    // The sound folder for a System/Language value: its absolute path, empty when missing.
    QString SoundFolder(const QString& language) const;
    // Key and file of alarm sound 0-16, in the order written.
    static const char* AlarmSoundKey(int index);
    static QString AlarmSoundFile(int index, const QString& language);

private:
    bool WriteAccounts(const QString& enciphered, const QString& right);
    bool WriteViewAndOrganisation();
    bool WriteSettings(const FirstRunChoices& choices, const QString answers[], const QString& enciphered);
    void WriteDefaults(CLoginSettings& ini) const;
    void LogInAdministrator();
    bool Fail(const char* key, const QString& file);

    CGlobalContext& m_context;
    COrgDataStore& m_store;
    QString m_problem;
};
