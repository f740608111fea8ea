#pragma once
// The alarm video pop-up: 75 alarm windows in which every linked alarm opens the video of its
// linked channels, moves cameras to presets, takes pictures, plays the alarm sound and asks for
// video-wall links; each window closes once its stay time has run out.

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <memory>

#include "CPendingAlarms.h"
#include "widgets/CTitleDialog.h"
#include "TesselaTypes.h"
#include "store/AlarmLinkPolicy.h"

class AlarmLinkConfig;
class CAlarmSoundPlayer;
class CTessela;
class QCheckBox;
class QLabel;
struct ALARM_CONTEXT;

class CAlarmVideoDlg : public CTitleDialog {
    Q_OBJECT
public:
    static constexpr int kWindows = 75;

    explicit CAlarmVideoDlg(QWidget* parent = nullptr);
    ~CAlarmVideoDlg() override;

    // Any thread. The result is decided here: -1 without configuration, while refreshing is stopped
    // or for a device the store does not hold; 0 when the alarm was handed to the GUI thread, which
    // works on its own copy of the configuration.
    int OnAlarm(const ALARM_CONTEXT& context);
    void StopTimer();

    CTessela* Grid() const { return m_grid; }
    QLabel* AlarmText() const { return m_alarmStr; }
    QLabel* AlarmTypeText() const { return m_alarmType; }
    QCheckBox* RefreshBox() const { return m_refresh; }
    QCheckBox* PopupBox() const { return m_popup; }
    CAlarmSoundPlayer* Sounds() const { return m_sounds; }
    // Event code of an alarm type for the video and picture requests.
    static int EventCode(int alarmType, int start);

signals:
    void sig_setWndTitle(int, QString);
    void sig_refreshWnd(int nWndIndex);
    void sig_playSound(int nType);
    void sig_setShowWndNo(int);
    // A linked channel for a video-wall decoder: source device, channel, decoder, decoder channel.
    void sig_LinkWall(int devId, int channel, int decoder, int decoderChannel);

public slots:
    void slot_timerOut();
    void slot_setActiveWnd(int nWndIndex);
    void slot_resetWnd(int nWndIndex);
    void slot_OnWndBtnClicked(int nWndIndex, Btn_type_EX btnType);
    void slot_SetMessage(int nWndNo, int nWndType, QString strMsg);
    void slot_SetWindTitle(int nWndNo, int nWndType, QString strMsg);
    void onLinkWallResponse(bool ok);
    void slot_Popup();
    void slot_setShowWndNo(int count);
    void slot_ShowDialog(bool show);

private:
    void BuildForm();
    // The linked alarms that came since the last turn, repeats of one channel once.
    void HandlePending();
    void HandleAlarm(uint32_t devId, int channel, int alarmType, const AlarmLinkConfig& config);
    void ApplyPolicy(const AlarmLinkPolicy& policy, bool capture, int alarmType);
    void CloseAlarmWnd(int window);
    void OpenLinkVideo(const AlarmLinkPolicy& policy, int window, bool capture, int alarmType);
    void CaptureLinkChannel(const AlarmLinkPolicy& policy, int alarmType);

    CTessela* m_grid = nullptr;
    QTimer m_timer;
    QLabel* m_alarmStr = nullptr;
    QLabel* m_alarmType = nullptr;
    QLabel* m_alarmTime = nullptr;
    QCheckBox* m_refresh = nullptr;
    QCheckBox* m_popup = nullptr;
    CAlarmSoundPlayer* m_sounds = nullptr;
    // What the refresh box shows, for callers on the pump thread.
    std::atomic<bool> m_refreshStopped{false};
    CPendingAlarms m_pending;
};
