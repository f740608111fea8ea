#pragma once
// The playback page: the two query panes beside a grid of nine playback windows with its tool bar
// and 24-hour time line. It turns the user's work on the grid into calls of the playback handle and
// shows the answers of the logic layer. The answers and notifications come on the main window's
// pump thread; the page hands each over to the GUI thread whole, so the nine window records and the
// playbacks the store hands out are only ever touched there.

#include <cstdint>
#include <vector>

#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "TesselaTypes.h"
#include "app/Inner_Msg_t.h"
#include "logic/Series_Play_Info_t.h"
#include "logic/VG_Record_Result_Info.h"

class CDownloadDialog;
class CIconButton;
class CPlaybackMenuwnd;
class CPlayWndInfo;
class CSeachResultsDialog;
class CTessela;
class QStackedWidget;
struct DownloadTask;

class CPlayBackWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWindows = 9;
    static constexpr int kSecondsPerDay = 86400;

    explicit CPlayBackWidget(QWidget* parent = nullptr);
    ~CPlayBackWidget() override;

    // Pump thread.
    int OnLogicMsgAck(const Inner_Msg_t& request, const Inner_Msg_t& response);
    void OnLogicMsgNotify(const Inner_Msg_t& msg);
    void SetWndMessage(int window, const QString& text);
    // GUI thread (the playback handle and the window commands).
    void ResetWndBtnStatus(int window);
    void FlushDownLoadStatus(unsigned long playId, int type, const QString& text);
    bool AddDownloadTask(DownloadTask* task);
    void SetWndBtnState(int window, Btn_type_EX button, int state);
    // 1 snapshot, 2 clip; false when no file name can be made.
    bool MakeFileName(int kind, int window, QString& path, int format);

    CTessela* Grid() const { return m_grid; }
    CPlaybackMenuwnd* DevicePane() const { return m_devicePane; }
    CPlaybackMenuwnd* LocalPane() const { return m_localPane; }
    CSeachResultsDialog* ResultsDialog() const { return m_results; }
    CDownloadDialog* DownloadList() const { return m_download; }
    const uint32_t* TimeLine() const { return m_timeLine.data(); }
    bool DeviceTabShown() const { return m_deviceTab; }
    // The layout for n windows of a synchronised playback.
    static int LayoutFor(int n);

signals:
    void sig_btnDownload_click();
    void sig_wndPose(int window, unsigned long position, bool byTime);
    void sig_Messagebox(QString text);
    void sig_ShowDevRecords(VG_Record_Result_Info result);
    void sig_SetSpeedInfo(int window, int speed);
    void sig_SetWndBtnStatus(int window, Btn_type_EX button, int state);
    void sig_ClearSearchResult();
    void sig_ResetWndBtnStatus(int window);
    void sig_ShowwndNo(int count);
    void sig_SetWndMessage(int window, QString text);
    void sig_FlushDownLoadStatus(unsigned long playId, int type, QString text);

public slots:
    void slot_OnRefreshWnd(int window, bool enable);
    void btnDeviceOrbtnLocal_click();
    void slo_btnDownload_click();
    void slot_onActiveWnd(int window);
    void slot_SetSpeedInfo(int window, int speed);
    void slot_SliderMoved(int window, int value);
    void slot_VoiceChange(int window, int value);
    void slot_BtnClicked(int window, Btn_type_EX button);
    void slot_OnRBtnWnd(int window);
    void slot_RectanglePoint(int window, QPoint from, QPoint to);
    void slot_PlaybackRange(int window, QPoint from, QPoint to);
    void slot_StartTimePlayback();
    void slot_SeekTimePlayback(int window);
    void slot_SetWndBtnStatus(int window, Btn_type_EX button, int state);
    void slot_Messagebox(QString text);
    void slot_ResetWndBtnStatus(int window);
    void slot_ShowSearchResult();
    void slot_StartFilePlayback(Series_Play_Info_t info);
    void slot_chanelListChange(long devId, int channel, QDateTime begin, QDateTime end, int queryId);
    void slot_SetWndMessage(int window, QString text);
    void slot_SetWndPose(int window, unsigned long position, bool byTime);
    void slot_OpenDownFile(QString path);
    void slot_FlushDownLoadStatus(unsigned long playId, int type, QString text);
    void slot_onSearched(long devId, int channel, QString text, int kind);
    void slot_SetToolBtnEnable(bool buttons, bool audio);
    void slot_DbClickWnd(int window);

private:
    void BuildForm();
    void StyleTabs();
    void MakeConnections();
    void HandleAck(const Inner_Msg_t& request, const Inner_Msg_t& response);
    void HandleNotify(const Inner_Msg_t& msg);
    void OnQueryRecordAck(const Inner_Msg_t& request, const Inner_Msg_t& response);
    void OnSeekAck(const Inner_Msg_t& request);
    void OnPlaybackPosition(const Inner_Msg_t& msg);
    void OnPlaybackEnded(const Inner_Msg_t& msg);
    void ShowRecordResult(const VG_Record_Result_Info& result);
    void ClearTimeLine();
    void UpdatePlaybackViewType();
    void PlayLocalPath(int window, const QString& path);
    void StopWindow(int window);
    int StopTarget(CPlayWndInfo* record) const;
    void ToggleZoom(int window, CPlayWndInfo* record);
    void ChangeSpeed(int window, bool faster);
    void SwitchClipRecording(int window, CPlayWndInfo* record);
    void TakeSnapshot(int window);
    void ClipTimePlayback(int window, CPlayWndInfo* record);
    void SendFreeze(CPlayWndInfo* record, Btn_type_EX button);
    void ShowHint(const QString& text, int mode);
    void SetLayout(int count);
    bool IsMultiPlaying() const;
    CPlayWndInfo* Record(int window) const;
    uint32_t SelectedTimeOnDayOf(uint32_t dayTime) const;

    CTessela* m_grid = nullptr;
    CPlaybackMenuwnd* m_devicePane = nullptr;
    CPlaybackMenuwnd* m_localPane = nullptr;
    CSeachResultsDialog* m_results = nullptr;
    CDownloadDialog* m_download = nullptr;
    CIconButton* m_btnDevice = nullptr;
    CIconButton* m_btnLocal = nullptr;
    QStackedWidget* m_stack = nullptr;
    bool m_deviceTab = true;
    int m_currentDevice = 0;
    int m_currentChannel = 0;
    int m_previousActive = 0;
    std::vector<uint32_t> m_timeLine;
    QString m_clipPaths[kWindows];
    QString m_selectedColour;
    QString m_unselectedColour = QStringLiteral("#7e7e7e");
};
