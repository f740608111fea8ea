#pragma once
// The system settings dialog: the settings of Config.ini in seven sections (Record store and Logs
// Config shown), saved into Config.ini and the running settings, with run at start-up, and a backup
// and restore of the settings in a section it keeps hidden.

#include <QPropertyAnimation>
#include <QString>

#include <functional>

#include "CSystemConfigClass.h"
#include "app/CGlobalContext.h"
#include "widgets/CTitleDialog.h"

class QButtonGroup;
class QSettings;

class CSystemConfig : public CTitleDialog {
    Q_OBJECT
public:
    // The name of the run-at-start-up entry.
    static constexpr const char* kStartupEntry = "TevrinClient";

    // Asks for a file: parent, caption, proposed name or folder, filter; empty when cancelled.
    using FileAsker = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;

    explicit CSystemConfig(QWidget* parent = nullptr);
    ~CSystemConfig() override;

    // Writes every setting into Config.ini and the running settings, then runs UpdateRunAtStartup.
    // False when Config.ini or the start-up entry could not be written.
    bool SaveConfig();
    bool UpdateRunAtStartup();
    // What the autostart entry runs: the host beside the client, which gives the client its control
    // channel (the client alone ends at once without one); the client itself when no host is there.
    static QString StartupProgram(const QString& clientPath);
    void AnimateScrollTo(int target);
    void SetMenuButtonStyle(int index);

    const CSystemConfigClass& Form() const { return ui; }
    QString SoundPath(int type) const { return m_soundPaths[type]; }

    void SetSaveFileAsker(FileAsker asker) { m_askSaveFile = std::move(asker); }
    void SetOpenFileAsker(FileAsker asker) { m_askOpenFile = std::move(asker); }
    // Minutes of a replay-time index and back.
    static int ReplayMinutes(int index);
    static int ReplayIndex(int minutes);

public slots:
    void slo_valueChang(int value);
    void btnclick();
    void btnApple_click();
    void btnSave_click();
    void btnCancel_click();
    void slo_ckbCheckTime_stateChanged(int state);
    void slo_ckbAutoFill_stateChanged(int state);
    void slot_currentIndexChanged(int index);
    void slot_textChange(const QString& text);
    void slot_btnSoundclick();
    void slot_btnBackupClick();
    void slot_btnRestoreClick();

private:
    void SetTexts();
    void LoadBasic();
    void LoadAlarm();
    void LoadDevice();
    void LoadSystem();
    void LoadRecord();
    void LoadLogs();
    void Connect();
    // The settings of the controls, in their order, into `ini`; the running settings follow when
    // `toContext` is set (the sound files and the chosen alarm type follow always).
    void WriteControls(QSettings& ini, bool toContext);
    int SectionStart(int index) const;
    void ShowHint(const char* key, QWidget* parent);

    CSystemConfigClass ui;
    CGlobalContext* m_context = nullptr;
    QString m_soundPaths[CGlobalContext::kAlarmSoundSlots];
    QPropertyAnimation* m_scrollAnimation = nullptr;
    QButtonGroup* m_maxGroup = nullptr;
    QButtonGroup* m_pictureGroup = nullptr;
    QButtonGroup* m_recordGroup = nullptr;
    FileAsker m_askSaveFile;
    FileAsker m_askOpenFile;
};
