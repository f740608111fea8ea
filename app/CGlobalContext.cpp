/*
 * Builds the client's shared state from the folders beside the program and hands it out through
 * one lazily made object. Construction runs in a fixed chain: the organisation folder gives the
 * path of Config.ini, its style picks the skin folders, and those give the value of Top. Later
 * calls work on that state: rights are condensed per device and tested as bit masks, event records
 * live in a bounded map under EventLock, and messages, requests and alarm contexts pass through
 * keyed stores. The logic router comes from functions registered beforehand.
 */
#include "app/CGlobalContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include "app/CAppFolder.h"
#include "app/CCloudResultTexts.h"
#include "app/CConfigIni.h"
#include "app/CConfigValue.h"

namespace {

CGlobalContext* g_instance = nullptr;
CGlobalContext::LogicMdlFactory g_createLogicMdl = nullptr;
CGlobalContext::LogicMdlDeleter g_deleteLogicMdl = nullptr;

// The absolute path of `relative` from `base` when that folder exists, else empty.
QString ExistingFolder(const QString& base, const QString& relative)
{
    QDir dir(base);
    return dir.cd(relative) ? dir.absolutePath() : QString();
}

// An empty folder stays empty, so a missing folder does not turn into a path such as "/Config.ini"
// in the filesystem root.
QString InFolder(const QString& folder, const char* file)
{
    return folder.isEmpty() ? QString() : folder + QLatin1String(file);
}

}  // namespace

CGlobalContext* CGlobalContext::GetInstance()
{
    // g_instance stays null until the constructor has returned, so code run from the constructor,
    // such as CConfigIni::Load, has to use the object it is passed; calling GetInstance there
    // would start another construction.
    if (!g_instance)
        g_instance = new CGlobalContext(CAppFolder::Path());
    return g_instance;
}

CGlobalContext::CGlobalContext(const QString& appDir) : m_appDir(appDir)
{
    FindFolders();
    ReadStyle();
    const QString skin = Style == 1 ? QStringLiteral("ResourcesBlank")
                       : Style == 2 ? QStringLiteral("ResourcesWhite") : QString();
    ResourcePath = ExistingFolder(m_appDir, QStringLiteral("../") + skin + QStringLiteral("/"));
    QssPath = ExistingFolder(m_appDir, QStringLiteral("../") + skin + QStringLiteral("/Qss/"));
    // Read ahead of the full load because it decides whether the defaults are written before
    // LoadConfig runs.
    DefaultPath = !ConfigPath().isEmpty() &&
                  CConfigValue::ToBool(CConfigValue::ReadSetting(ConfigPath(), QStringLiteral("Login/DefaultPath")));
    if (DefaultPath)
        WriteDefaultConfig();
    LoadConfig();
    ReadTop();
}

void CGlobalContext::SetLiveWndMaker(int page, const void* owner, std::function<void()> maker)
{
    if (page < 0 || page >= CPlayWndTables::kLivePages)
        return;
    LiveWndMaker& slot = m_liveWndMakers[page];
    if (!maker && slot.owner != owner)
        return;   // a later page of the same index took the slot over
    slot.owner = maker ? owner : nullptr;
    slot.make = std::move(maker);
    // A page without a maker counts as made, so LiveWndsReady returns true for it at once; the
    // flag is atomic because threads other than the GUI thread read it too.
    m_liveWndMade[page] = !slot.make;
}

bool CGlobalContext::LiveWndsReady(int page)
{
    if (page < 0 || page >= CPlayWndTables::kLivePages || m_liveWndMade[page])
        return true;
    QCoreApplication* app = QCoreApplication::instance();
    // The maker and its slot belong to the GUI thread, so another thread is turned away before it
    // touches either.
    if (!app || QThread::currentThread() != app->thread())
        return false;
    // A copy: the maker withdraws itself once it made the windows.
    const std::function<void()> make = m_liveWndMakers[page].make;
    if (make)
        make();
    return true;
}

CGlobalContext::~CGlobalContext()
{
    DeleteLogicMdl();
}

void CGlobalContext::FindFolders()
{
    // A missing organisation folder is made, so that settings never land in the filesystem root.
    QDir app(m_appDir);
    if (!m_appDir.isEmpty() && !app.exists(QStringLiteral("../Organization")))
        app.mkpath(QStringLiteral("../Organization"));
    // QDir takes an empty path as the working directory, hence the separate test of m_appDir.
    OrgPath = m_appDir.isEmpty() ? QString() : ExistingFolder(m_appDir, QStringLiteral("../Organization/"));
    UserInfoPath = InFolder(OrgPath, "/userinfo.xml");
    RoleInfoPath = InFolder(OrgPath, "/roleinfo.xml");
    ViewInfoPath = InFolder(OrgPath, "/viewinfo.xml");
}

void CGlobalContext::ReadStyle()
{
    Style = 0;
    if (ConfigPath().isEmpty())
        return;
    const int style = CConfigValue::ToInt(CConfigValue::ReadSetting(ConfigPath(), QStringLiteral("style/style")));
    if (style == 1 || style == 2)
        Style = style;
}

void CGlobalContext::ReadTop()
{
    Top = 0;
    if (QssPath.isEmpty())
        return;
    Top = CConfigValue::ToInt(CConfigValue::ReadSetting(QssPath + "/QPainterColor.ini", QStringLiteral("top")));
}

QString CGlobalContext::ConfigPath() const
{
    return InFolder(OrgPath, "/Config.ini");
}

void CGlobalContext::LoadConfig()
{
    CConfigIni::Load(*this);
}

void CGlobalContext::WriteDefaultConfig()
{
    CConfigIni::WriteDefaults(*this);
}

void CGlobalContext::SetLogicMdlFactory(LogicMdlFactory create, LogicMdlDeleter destroy)
{
    g_createLogicMdl = create;
    g_deleteLogicMdl = destroy;
}

CLogicMdl* CGlobalContext::GetLogicMdl()
{
    if (!LogicMdl && g_createLogicMdl)
        LogicMdl = g_createLogicMdl();
    return LogicMdl;
}

void CGlobalContext::DeleteLogicMdl()
{
    if (LogicMdl && g_deleteLogicMdl)
        g_deleteLogicMdl(LogicMdl);
    // Cleared so that a second call, such as the destructor's, finds nothing to delete.
    LogicMdl = nullptr;
}

// Folds the channel masks into one per device with AND, so a device keeps just the bits that all
// its channels have: "7:0" with 5 and "7:1" with 6 give "7" with 4. Text that is not a number
// counts as 0 in the AND.
void CGlobalContext::BuildDeviceRights()
{
    if (CurrentUser == QLatin1String("admin")) {
        DeviceRights.insert(QStringLiteral("admin"), QStringLiteral("admin"));
        return;
    }
    for (auto it = ChannelRights.constBegin(); it != ChannelRights.constEnd(); ++it) {
        const int colon = it.key().indexOf(':');
        const QString device = colon < 0 ? QString() : it.key().left(colon);
        auto found = DeviceRights.find(device);
        if (found == DeviceRights.end()) {
            DeviceRights.insert(device, it.value());
            continue;
        }
        const qlonglong mask = found.value().toLongLong() & it.value().toLongLong();
        found.value() = QString::number(mask);
    }
}

bool CGlobalContext::HasChannelRight(const QString& key, qlonglong bits, bool perDevice) const
{
    const QMap<QString, QString>& rights = perDevice ? DeviceRights : ChannelRights;
    if (rights.value(QStringLiteral("admin")) == QLatin1String("admin"))
        return true;
    const auto found = rights.find(key);
    // Every requested bit must be set: mask 5 passes for 4 but fails for 6, as 5 & 6 is 4.
    return found != rights.end() && (found.value().toLongLong() & bits) == bits;
}

EVENT_INFO* CGlobalContext::NewEventInfo()
{
    auto record = std::make_unique<EVENT_INFO>();
    record->ID = uint32_t(++EventCounter);
    EVENT_INFO* result = record.get();
    std::lock_guard<std::mutex> guard(EventLock);
    EventInfos[result->ID] = std::move(record);
    // The map is ordered by ID, so begin() is the record with the lowest one: adding ID 2049 drops
    // ID 1. A pointer from NewEventInfo or GetEventInfo is valid only until its record is dropped
    // here.
    while (EventInfos.size() > kEventInfosKept)
        EventInfos.erase(EventInfos.begin());
    return result;
}

bool CGlobalContext::CopyEventInfo(uint32_t id, EVENT_INFO& out)
{
    std::lock_guard<std::mutex> guard(EventLock);
    auto it = EventInfos.find(id);
    if (it == EventInfos.end())
        return false;
    out = *it->second;
    return true;
}

size_t CGlobalContext::EventInfoCount()
{
    std::lock_guard<std::mutex> guard(EventLock);
    return EventInfos.size();
}

EVENT_INFO* CGlobalContext::GetEventInfo(uint32_t id)
{
    std::lock_guard<std::mutex> guard(EventLock);
    auto it = EventInfos.find(id);
    return it == EventInfos.end() ? nullptr : it->second.get();
}

int CGlobalContext::GetFreeScreenIndex() const
{
    for (int i = 0; i < 4; ++i)
        if (!ScreenInUse[i])
            return i;
    return -1;
}

uint32_t CGlobalContext::PostMsg(const Inner_Msg_t& msg)
{
    // The store works with the 64-bit key, while the caller gets its low 32 bits: key 4294967297
    // is returned as 1.
    return uint32_t(MsgBox.PutNew(msg, [this] { return ++MsgCounter; }));
}

int CGlobalContext::TakeMsg(Inner_Msg_t& out)
{
    return MsgBox.TakeFirst(&out);
}

bool CGlobalContext::WaitMsg(unsigned ms, const std::atomic<bool>* leave)
{
    return MsgBox.WaitNotEmpty(ms, leave);
}

void CGlobalContext::WakeMsgWaiters()
{
    MsgBox.WakeWaiters();
}

int32_t CGlobalContext::NextSequence()
{
    return ++Sequence;
}

void CGlobalContext::SaveRequest(Inner_Msg_t& msg)
{
    // The lambda writes the number into the caller's msg and returns it as the key, so TakeRequest
    // with msg.seq asks for this very entry.
    Requests.PutNew(msg, [this, &msg] {
        msg.seq = uint32_t(NextSequence());
        return msg.seq;
    });
}

int CGlobalContext::TakeRequest(uint32_t seq, Inner_Msg_t& out)
{
    return Requests.Take(seq, &out);
}

uint32_t CGlobalContext::SaveAlarmContext(ALARM_CONTEXT& context)
{
    return AlarmContexts.PutNew(context, [this, &context] {
        context.ID = ++AlarmContextCounter;
        return context.ID;
    });
}

int CGlobalContext::TakeAlarmContext(uint32_t id, ALARM_CONTEXT& out)
{
    return AlarmContexts.Take(id, &out);
}

QString CGlobalContext::GetCloudResultText(int code) const
{
    return CCloudResultTexts::Text(code);
}
