#pragma once
// The one application-wide object of the client: settings of Config.ini, the working folders,
// the logged-in user's rights, the logic-message mailbox, the window tables, the event records
// and the small state values that several pages share.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <QMap>
#include <QString>
#include <QStringList>

#include "app/ALARM_CONTEXT.h"
#include "app/CKeyedStore.h"
#include "app/CPlayWndTables.h"
#include "app/CSkinPictures.h"
#include "app/EVENT_INFO.h"
#include "app/Inner_Msg_t.h"

class CLogicMdl;   // the logic router (logic layer)
class QWidget;

// The skin pictures (tree icons, title-bar pictures, picture helpers) are members through the base.
class CGlobalContext : public CSkinPictures {
    // First, so that the window tables below can refer into it.
    CPlayWndTables m_wnds;

public:
    static constexpr int kAlarmSoundSlots = 20;

    // The context of the program, made on the first call from the program's folder.
    static CGlobalContext* GetInstance();

    // A context for the runtime tree beside `appDir` (GetInstance uses the program's folder).
    explicit CGlobalContext(const QString& appDir);
    ~CGlobalContext();
    CGlobalContext(const CGlobalContext&) = delete;
    CGlobalContext& operator=(const CGlobalContext&) = delete;

    // The logic layer hands over how its router is made and deleted before the first GetLogicMdl.
    using LogicMdlFactory = CLogicMdl* (*)();
    using LogicMdlDeleter = void (*)(CLogicMdl*);
    static void SetLogicMdlFactory(LogicMdlFactory create, LogicMdlDeleter destroy);
    CLogicMdl* GetLogicMdl();
    void DeleteLogicMdl();

    void BuildDeviceRights();
    // Whether the logged-in account holds every right bit of `bits` on the channel "devId:channel"
    // (with `perDevice`, on the device "devId" of DeviceRights). The admin holds them all.
    bool HasChannelRight(const QString& key, qlonglong bits, bool perDevice = false) const;
    // Event records: the newest kEventInfosKept are kept, as many as the event page lists; the alarm
    // and operation logs keep them all. A record is filled and read on the thread that made it.
    static constexpr size_t kEventInfosKept = 2048;
    EVENT_INFO* NewEventInfo();
    EVENT_INFO* GetEventInfo(uint32_t id);
    // A copy taken under the records' guard, for another thread; false when the record is gone.
    bool CopyEventInfo(uint32_t id, EVENT_INFO& out);
    size_t EventInfoCount();
    int GetFreeScreenIndex() const;

    // Config.ini
    QString ConfigPath() const;   // empty when there is no organisation folder
    void LoadConfig();
    void WriteDefaultConfig();

    // Mailbox, saved requests, alarm contexts.
    uint32_t PostMsg(const Inner_Msg_t& msg);
    int TakeMsg(Inner_Msg_t& out);
    // Waits until the mailbox holds a message, at most `ms` milliseconds (the pump's idle pause), or
    // until `leave` is set and WakeMsgWaiters called.
    bool WaitMsg(unsigned ms, const std::atomic<bool>* leave = nullptr);
    void WakeMsgWaiters();
    void SaveRequest(Inner_Msg_t& msg);
    int TakeRequest(uint32_t seq, Inner_Msg_t& out);
    int32_t NextSequence();
    uint32_t SaveAlarmContext(ALARM_CONTEXT& context);
    int TakeAlarmContext(uint32_t id, ALARM_CONTEXT& out);

    // Window tables.
    CPlayWndInfo* GetWndInfo(int page, int wnd) { return m_wnds.GetWndInfo(page, wnd); }
    void SetWndWidget(QWidget* widget, uint64_t nativeWnd, int wnd, int page) { m_wnds.SetWndWidget(widget, nativeWnd, wnd, page); }
    CPlayWndInfo* FindWndInfo(int devId, int channel) { return m_wnds.FindWndInfo(devId, channel); }
    CPlayWndInfo* GetPlaybackWndInfo(int index) { return m_wnds.GetPlaybackWndInfo(index); }
    void SetPlaybackWndWidget(QWidget* widget, uint64_t nativeWnd, int index) { m_wnds.SetPlaybackWndWidget(widget, nativeWnd, index); }
    CPlayWndInfo* FindPlaybackWndInfo(int devId, int channel) { return m_wnds.FindPlaybackWndInfo(devId, channel); }
    CPlayWndInfo* GetAlarmWndInfo(int index) { return m_wnds.GetAlarmWndInfo(index); }
    void SetAlarmWndWidget(QWidget* widget, uint64_t nativeWnd, int index) { m_wnds.SetAlarmWndWidget(widget, nativeWnd, index); }
    CPlayWndInfo* GetCfgWndInfo() { return m_wnds.GetCfgWndInfo(); }
    CPlayWndInfo* GetEMapWndInfo(int index) { return m_wnds.GetEMapWndInfo(index); }

    // Held while a thread reads or changes window records: the GUI thread and the main window's pump both do.
    std::recursive_mutex WndLock;

    // A live page makes its cells' native windows once it is first on screen, not while the main
    // window is built. Until then its records hold the cells' widgets without native windows, and
    // the page's maker (GUI thread) makes them all when one is first needed. An empty maker withdraws
    // the `owner`'s.
    void SetLiveWndMaker(int page, const void* owner, std::function<void()> maker);
    // Whether the live page's records have their native windows, made now by the page's maker on
    // the GUI thread: false only off the GUI thread while the page has still to make them.
    bool LiveWndsReady(int page);

    // The window tables themselves, fixed from construction on.
    const CPlayWndTables::LiveTable& LiveWnds = m_wnds.LiveWnds;        // [page 0-3][window 0-74]
    const CPlayWndTables::AlarmTable& AlarmWnds = m_wnds.AlarmWnds;
    CPlayWndInfo* const& CfgWnd = m_wnds.CfgWnd;
    const CPlayWndTables::EMapTable& EMapWnds = m_wnds.EMapWnds;
    const CPlayWndTables::PlaybackTable& PlaybackWnds = m_wnds.PlaybackWnds;

    // Tree icons and title-bar pictures of the skin folder; the main window loads them once.
    void LoadImages() { LoadImagesFrom(ResourcePath); }
    QString GetTreeIconPath(const QString& name) const { return TreeIconPath(ResourcePath, name); }

    // Text of a result code of the cloud account service.
    QString GetCloudResultText(int code) const;

    // Folders and files: absolute, "/" separators, no trailing separator; empty when missing.
    QString ResourcePath;
    QString QssPath;
    QString OrgPath;
    QString UserInfoPath;
    QString RoleInfoPath;
    QString ViewInfoPath;

    // Skin.
    int32_t Style = 0;     // 1 ResourcesBlank, 2 ResourcesWhite, 0 none
    int32_t Top = 0;       // QPainterColor.ini "top"
    int32_t TabHeight = 0;

    // Settings of Config.ini, named after their keys.
    bool DefaultPath = false;
    bool AutoLogin = false;
    int32_t Init = 0;
    int32_t Scale = 0;
    bool AutoPower = false;
    bool StartRecordPlan = false;
    bool RecoverPreview = false;
    int32_t ReplayTime = 0;
    bool Disablehscloud = false;
    bool PopDialog = false;
    bool PopEmap = false;
    bool AcceptAll = false;
    bool EventDialog = false;
    QString AlarmSounds[kAlarmSoundSlots];
    int32_t Select = 0;
    bool AutoFill = false;
    QString Port;
    QString UserName;
    QString PassWord;      // clear text here; protected in the file
    QString IPCPassword;   // clear text here; protected in the file
    bool Maxtype = false;
    QString Language;
    bool isCheck = false;
    int32_t CheckDate = 0;
    QString CheckTime;
    QString PicturePath;
    QString HandleRecordPath;
    QString RemoteRecordPath;
    QString BackupRecordPath;
    int32_t Picture = 0;
    int32_t Record = 0;
    int32_t MiniLimitSpace = 0;
    int32_t HandlePackInterval = 0;
    int32_t TimePackInterval = 0;
    bool isTimeCover = false;
    int32_t RecordPlanAlarmTypeIndex = 0;
    // Read by the log database's purge thread while the settings dialog writes them.
    std::atomic<int32_t> AlarmLogSaveTime{0};
    std::atomic<int32_t> SystemLogSaveTime{0};
    QString ServerIP;
    int32_t ServerPort = 0;
    QString LoginName;
    QString LoginPwd;      // clear text here; protected in the file
    int32_t type = 0;
    int32_t p2p = 0;
    QString Name;
    QString Version;
    QString RealseData;
    QString Email;
    QString Home;
    QString Contact;

    // Logged-in user and rights.
    QString CurrentUser;
    int32_t MenuRights = 0;
    QMap<QString, QString> ChannelRights;   // "devId:channel" -> decimal 64-bit mask
    QMap<QString, QString> DeviceRights;    // "devId" -> AND of its channel masks; "admin" -> "admin"

    // Shared page state.
    // Set once the Danale account has logged in during this run; the add dialog then offers its devices.
    bool m_bDanaLogin = false;
    int32_t LiveShowMode = 0;
    int32_t LiveWndCount = 0;
    int32_t ActiveLiveWnd[4] = {0, 0, 0, 0};
    int32_t ActiveLivePage = 0;
    int32_t PlayAllCount = 0;
    int32_t PtzSpeed[4] = {8, 8, 8, 8};
    int32_t PtzPreset = 0;
    int32_t PtzCruise = 0;
    int32_t PtzValue = 0;
    int32_t ActivePlaybackWnd = 0;
    int32_t TalkDevice = 0;
    int32_t TalkChannel = 0;
    int32_t TourRunning = 0;
    int32_t TourId = -1;
    void* TourPlan = nullptr;   // the running tour plan record of the tour pages
    int32_t BackupState = 0;
    // The planned channels the backup program reports it cannot record, each as a line for the operator.
    QStringList BackupUnrecorded;
    bool ExitAfterBackup = false;
    bool ExitAfterBackupArg = false;
    int32_t OpenTabCount = 0;
    bool ScreenInUse[4] = {false, false, false, false};
    bool TabOpened = false;
    bool Maximised = false;
    bool AlarmSoundOn = true;
    int32_t EventTotal = 0;
    int32_t EventUnhandled = 0;
    int32_t EventHandled = 0;
    bool LoginNeeded = false;
    bool RestartStarted = false;
    bool CloudListShown = false;

private:
    struct LiveWndMaker {
        const void* owner = nullptr;
        std::function<void()> make;   // GUI thread only
    };
    LiveWndMaker m_liveWndMakers[CPlayWndTables::kLivePages];
    std::atomic<bool> m_liveWndMade[CPlayWndTables::kLivePages] = {{true}, {true}, {true}, {true}};
    friend class CConfigIni;
    void FindFolders();
    void ReadStyle();
    void ReadTop();

    QString m_appDir;
    CLogicMdl* LogicMdl = nullptr;

    // Mailbox keys are 64-bit inside so that ordering survives the 32-bit counter's wrap.
    CKeyedStore<uint64_t, Inner_Msg_t> MsgBox{MsgBoxLock};
    std::mutex MsgBoxLock;
    uint64_t MsgCounter = 0;            // guarded by MsgBoxLock
    CKeyedStore<uint32_t, Inner_Msg_t> Requests{RequestLock};
    std::mutex RequestLock;
    std::atomic<int32_t> Sequence{0};
    CKeyedStore<uint32_t, ALARM_CONTEXT> AlarmContexts{AlarmContextLock};
    std::mutex AlarmContextLock;
    uint32_t AlarmContextCounter = 0;   // guarded by AlarmContextLock

    std::map<uint32_t, std::unique_ptr<EVENT_INFO>> EventInfos;
    std::atomic<int32_t> EventCounter{0};
    std::mutex EventLock;
};
