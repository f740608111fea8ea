#pragma once
// The page side of playback and download: keeps the nine playback windows' play state, records
// playbacks in the playback store and sends requests 402-410 to the playback module; plays local
// files itself on the window's decode channel (port window + 75). Lives on the GUI thread; the
// end-of-file callback of a local file comes on a play thread and is carried over to it.

#include <cstdint>
#include <functional>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QString>

#include "app/Inner_Msg_t.h"
#include "logic/CPlaybackServices.h"
#include "logic/Series_Play_Info_t.h"
#include "logic/Time_Play_Info_t.h"
#include "logic/VG_Record_Result_Info.h"

class CDecodeChannel;
class CPlayWndInfo;
class IPlaybackPageLink;

class CPlaybackHandle : public QObject {
    Q_OBJECT

public:
    static constexpr int kWindows = 9;
    static constexpr int kPortBase = 75;
    static constexpr uint32_t kEmptyColour = 0x80808080u;
    static constexpr int kDownloadWaiting = 0;
    static constexpr int kDownloading = 1;
    static constexpr int kDownloadFailed = 4;

    // What the handle reaches beyond the playback services.
    struct Context {
        IPlaybackPageLink* page = nullptr;
        std::function<CPlayWndInfo*(int wnd)> wndInfo;
        std::function<uint32_t()> nextSequence;
        std::function<int()> activeWnd;
        std::function<uint32_t()> talkDevice;
        std::function<QString(const char* key)> translate;
        std::function<QString(const Inner_Msg_t& answer)> resultText;
        // Whether the logged-in account may play the channel's recordings back; none refuses all.
        std::function<bool(uint32_t devId, uint32_t channel)> mayPlay;
    };

    static CPlaybackHandle* GetInstance();
    static void ReleaseInstance();
    // The page link of the program's handle, set by the main window.
    static void SetPageLink(IPlaybackPageLink* page);

    CPlaybackHandle(const CPlaybackServices& services, const Context& context);

    static int GetRecordType(const QString& fileName);
    static void FillTimeLine(uint32_t* timeLine, const VG_Record_Result_Info& result);

    void QueryRecordFile(uint32_t queryId, bool flag);
    // A refused channel leaves its window idle and tells the page why.
    bool PlaybackByRecordFile(Series_Play_Info_t info);
    // The downloads answer with the id they were given: the download list follows its task by it.
    uint32_t DownLoadByRecordFile(Series_Play_Info_t info, const QString& path);
    bool StopPlaybackByRecordFile(uint32_t playId, bool close, int32_t nextIndex, uint32_t nextPlayId, bool keep);
    bool StopDownLoadByRecordFile(uint32_t playId);
    bool PlaybackByTime(Time_Play_Info_t info);
    uint32_t DownLoadByTime(Time_Play_Info_t info, const QString& path);
    bool StopPlaybackByTime(uint32_t playId, uint32_t nextPlayId, bool keep);
    bool StopDownLoadByTime(uint32_t playId);
    void PlaybackByTimeList(const std::vector<Time_Play_Info_t>& list);
    void StopWndPlay(int wnd);
    void StopAllWndPlay();
    bool PlayLocalFile(Series_Play_Info_t info, bool isNew);
    bool SeekPlayback(int wnd, int32_t perMille);
    bool PausePlayback(int wnd);
    bool SeekTimePlayback(const Time_Play_Info_t& info);
    bool SendFreezeCmd(const Time_Play_Info_t& info, int32_t button);
    bool PlayFast(int wnd);
    bool PlaySlow(int wnd);
    bool SwitchSound(int wnd, bool on);
    bool SetVolume(int wnd, int32_t volume);
    int32_t GetVolume(int wnd);
    bool CapturePicture(int wnd, const QString& path, int32_t type);
    bool SwitchDataRecord(int wnd, const QString& path, int32_t type, bool start);
    bool RectanglePoint(int wnd, QPoint from, QPoint to);
    bool PlaybackRange(int wnd, QPoint from, QPoint to, QPoint wndSize);
    int OnLogicMsgAck(const Inner_Msg_t& request, const Inner_Msg_t& response);
    int OnLogicMsgNotify(const Inner_Msg_t& notification);
    // The play library's end-of-file callback; `user` is the handle.
    static void OnFileEnd(uint32_t channelIndex, uint64_t user);
    // The end of a local file, on the GUI thread.
    void FinishLocalFile(int channelIndex);

    bool IsTimeListActive() const { return m_timeListActive; }
    bool IsFreezeArmed() const { return m_freezeArmed; }

signals:
    void sig_activeWnd(int wnd);

private:
    bool MayPlay(uint32_t devId, uint32_t channel, uint32_t window);
    CPlayWndInfo* Wnd(int wnd) const;
    CDecodeChannel* Channel(int wnd) const;
    // The channel of a local window's pause, snapshot and clip: the partner's when it decodes for both.
    CDecodeChannel* SharedChannel(const CPlayWndInfo* record) const;
    bool IsPlaying(const CPlayWndInfo* record) const;
    Inner_Msg_t Request(uint32_t msgId, uint32_t playId, int32_t kind) const;
    // Request 404 of a window's playback, with the window, its partner and what follows.
    Inner_Msg_t StopRequest(uint32_t playId, int32_t kind, const CPlayWndInfo& record, uint32_t nextPlayId,
                            bool keep) const;
    void Send(Inner_Msg_t& msg);
    void ResetWndAndPartner(CPlayWndInfo* record, uint32_t playId);
    void ResetBoth(CPlayWndInfo* record);
    void ShowWndReady(int wnd);
    void EmitIfActive(int wnd);
    bool ChangeSpeed(int wnd, bool faster);
    uint32_t NewPlayId();
    QString Text(const char* key) const;
    void OnOpenPlaybackAck(const Inner_Msg_t& request, const Inner_Msg_t& response);
    void OnStopPlaybackAck(const Inner_Msg_t& request);
    void FillFromCurrentFile(CPlayWndInfo* record, const Series_Play_Info_t& info);

    bool m_timeListActive = false;
    bool m_freezeArmed = false;
    CPlaybackServices m_services;
    Context m_context;
};
