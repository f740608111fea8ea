/*
 * Logs devices in and out through the vendor SDK wrappers and keeps retrying those that failed or
 * dropped. Requests and notifications arrive through OnRequest and OnNotify, SDK callbacks through
 * two static functions, and a separate thread works through the relogin list. Every login runs
 * under m_reloginLock, so the thread and a request cannot log in the same device at once. A
 * dropped connection is marked lost and reported to the page; a logout message carrying the lost
 * handle then closes it and lists the device for relogin. Alarms, P2P states and cloud accounts
 * are left to helper objects that report back through the Notify methods.
 */
#include "logic/CLoginDeviceMdl.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

#include <QHostAddress>
#include <QHostInfo>

#include "app/CMyThread.h"
#include "app/DDNSLookup.h"
#include "app/toolFuction.h"
#include "kxsdk/ClientRecords.h"
#include "logic/CCloudAccounts.h"
#include "logic/CCloudDeviceImporter.h"
#include "logic/CDeviceAlarmMonitor.h"
#include "logic/CDeviceRef.h"
#include "logic/CP2PStatePoller.h"
#include "logic/CStoreCloudDeviceHost.h"
#include "logic/CNetSdkWrapper.h"
#include "logic/CSdkManager.h"
#include "logic/LogicMsgIds.h"
#include "platform/Platform.h"
#include "store/COrgDataStore.h"
#include "store/DeviceConfigRecords.h"
#include "store/LiveStreamEntry.h"
#include "store/TalkAudioCaps.h"
#include "store/TextField.h"

namespace {

// Stands in the param2 of a logout message, where a vendor id is expected otherwise, and marks the
// handle as one whose connection was lost.
constexpr int32_t kVendorLostConnection = 17;
constexpr int kStateLoggedOut = 0;
constexpr int kStateLoggedIn = 2;
constexpr int kStateLost = 3;
constexpr int32_t kStatusOnline = 11;
// This status and the next end the automatic retries, since only changed login data can help; see
// ReloginTurn and OnDeviceModified.
constexpr int32_t kStatusWrongPassword = 3;
constexpr int32_t kStatusNoSuchUser = 4;
// After this many failures an entry is tried in only one of every kTurnCycle turns.
constexpr int kMaxFailures = 3;
constexpr int kTurnCycle = 5;
constexpr uint32_t kCmdChannelNames = 1;
constexpr uint32_t kCmdTalkCaps = 2;
constexpr uint32_t kCmdPictureSizes = 7;
constexpr uint32_t kCmdRestart = 144;
constexpr uint32_t kMessageCallbackKind = 3;
constexpr uint32_t kEventCallbackKind = 0;
constexpr int32_t kAlarmDisconnect = 7;

// The picture sizes a device offers (configuration 7).
struct PictureSizeList {
    // An entry may fill all 32 bytes without a terminator, so it has to be copied into a longer
    // buffer before it is read as text.
    char sizes[16][32];
    int32_t value;
    int32_t current;
};
static_assert(sizeof(PictureSizeList) == 520, "picture size list is 520 bytes");


COrgDataStore* Store()
{
    return COrgDataStore::GetInstance();
}

void FillLoginInfo(const DEVICE_INFO& device, kxsdk::LoginInfoRecord& info)
{
    std::memset(&info, 0, sizeof info);
    info.totalChannels = device.TotalChannel;
    info.alarmInputs = device.AlarmChannel;
    info.alarmOutputs = device.AlarmOutChannel;
    info.digitalChannels = device.DigitChannel;
    info.clientDeviceType = device.DevType;
    info.loginCodeFlag = device.LoginInfo32;
}

// A field of the shared device record written only when its value changes: a login again brings the
// facts the record already holds, and the pump and the pages read them meanwhile without a lock.
template <typename T, typename V>
void SetIfChanged(T& field, V value)
{
    // The value is converted to the field's type before comparing, so a difference lost in the
    // conversion does not count as a change.
    if (field != T(value))
        field = T(value);
}

void CopyLoginInfoBack(const kxsdk::LoginInfoRecord& info, DEVICE_INFO& device)
{
    SetIfChanged(device.TotalChannel, info.totalChannels);
    SetIfChanged(device.AlarmChannel, info.alarmInputs);
    SetIfChanged(device.AlarmOutChannel, info.alarmOutputs);
    SetIfChanged(device.LoginInfo12, info.value12);
    SetIfChanged(device.DigitChannel, info.digitalChannels);
    SetIfChanged(device.LoginInfo20, info.value20);
    SetIfChanged(device.ExtraChannel, info.value40);
    SetIfChanged(device.LoginInfo44, info.value44);
    SetIfChanged(device.LoginInfo36, info.value36);
    SetIfChanged(device.DevType, info.clientDeviceType);
    SetIfChanged(device.LoginInfo32, info.loginCodeFlag);
    // One byte longer than the source and zeroed, so a build time that fills its whole field still
    // ends with a terminator.
    char text[sizeof info.buildTime + 1] = {};
    std::memcpy(text, info.buildTime, sizeof info.buildTime);
    char field[sizeof device.BuildTimeText];
    store::CopyTextField(field, text);
    if (std::memcmp(field, device.BuildTimeText, sizeof field) != 0)
        std::memcpy(device.BuildTimeText, field, sizeof field);
}

// The address handed to the library: a domain name (method 1) resolved first.
void LoginAddress(const DEVICE_INFO& device, char (&address)[64])
{
    std::memset(address, 0, sizeof address);
    if (device.bIp != 1) {
        store::CopyTextField(address, device.Adress);
        return;
    }
    // The lookup blocks the calling thread. When it fails the address stays empty, as cleared
    // above, and the login goes on with that.
    const QHostInfo info = QHostInfo::fromName(QString::fromUtf8(device.Adress));
    if (info.error() == QHostInfo::NoError && !info.addresses().isEmpty())
        store::CopyTextField(address, info.addresses().first().toString().toStdString());
}

}  // namespace

// Counts failures up to 3 and moves the turn round 1 to 5: turn 4 becomes 5, turn 5 becomes 1.
// With three failures ReloginTurn skips turns 1 to 4 and tries at turn 5.
void CLoginDeviceMdl::ReloginEntry::Advance()
{
    failures = std::min(failures + 1, kMaxFailures);
    turn = turn + 1 > kTurnCycle ? 1 : turn + 1;
}

static uint32_t SystemSeconds()
{
    return uint32_t(std::time(nullptr));
}

CLoginDeviceMdl::CLoginDeviceMdl(CProcessBase* owner, const CLiveServices& services, const CLoginModuleEnv& env)
    : CWorkerMdl(owner), m_services(services), m_clock(env.clock ? env.clock : &SystemSeconds)
{
    // The helpers are built in order of need: the importer takes the store host, and the cloud
    // accounts take the importer by reference.
    m_alarms = std::make_unique<CDeviceAlarmMonitor>(
        [this](uint32_t id, uint32_t type, uint32_t channel, uint32_t time, bool start) {
            NotifyAlarm(id, type, channel, time, start);
        },
        m_clock);
    m_p2p = std::make_unique<CP2PStatePoller>(
        services.Sdk(), [this](uint32_t devId) { NotifyResult(NOTIFY_P2P_SERVER_STATE, int32_t(devId), 0); },
        env.p2pPollInterval);
    CStoreCloudDeviceHost::Hooks hooks;
    hooks.added = [this](uint32_t id) { AddToReloginList(id); };
    hooks.connectionChanged = [this](uint32_t id) { OnDeviceModified(id); };
    hooks.removing = [this](uint32_t id) { RemoveCloudDevice(id); };
    m_storeHost = std::make_unique<CStoreCloudDeviceHost>(std::move(hooks));
    m_importer = std::make_unique<CCloudDeviceImporter>(services.Context(), env.deviceHost, m_storeHost.get(), m_clock);
    m_cloud = std::make_unique<CCloudAccounts>(
        services.Sdk(), *m_importer,
        [this](uint32_t id, int32_t result, int32_t value1) { NotifyResult(id, result, value1); });
    m_alarms->Start();
    // Callbacks may arrive from here on and queue alarms, so the monitor has to exist already. The
    // relogin thread comes last because its logins use the alarm monitor as well.
    RegisterCallbacks(true);
    m_reloginThread = std::thread([this] { ReloginLoop(); });
}

CLoginDeviceMdl::~CLoginDeviceMdl()
{
    // The SDKs are detached first so that they no longer get this object as user value while it is
    // being taken down.
    RegisterCallbacks(false);
    m_p2p->Stop();
    m_alarms->Stop();
    {
        // The flag is set under the lock the relogin thread sleeps with. Otherwise the
        // notification could fall between its check of the flag and its wait, and the join would
        // last a full pause.
        std::lock_guard<std::mutex> guard(m_sleepLock);
        m_reloginStop = true;
    }
    m_wake.notify_all();
    if (m_reloginThread.joinable())
        m_reloginThread.join();
    Stop(kWaitForever);
    // Comes last, when neither the relogin thread nor the module thread can log a device in again.
    LogoutAllDevices();
}

// Callers check for null: a device may name a vendor without a wrapper.
CNetSdkWrapper* CLoginDeviceMdl::NetSdk(int vendorId) const
{
    return m_services.Sdk()->GetNetSdk(vendorId);
}

bool CLoginDeviceMdl::IsPollingP2PStates() const
{
    return m_p2p->IsPolling();
}

void CLoginDeviceMdl::RegisterCallbacks(bool on)
{
    CSdkManager* sdk = m_services.Sdk();
    // The SDK hands this value back with each callback; the static handlers turn it into the
    // object again and ignore zero.
    const uint64_t user = on ? reinterpret_cast<uint64_t>(this) : 0;
    for (CNetSdkWrapper* net = sdk->FirstNetSdk(); net; net = sdk->NextNetSdk()) {
        net->SetMessageCallback(kMessageCallbackKind, on ? reinterpret_cast<void*>(&OnDisconnect) : nullptr, user);
        net->SetMessageCallback(kEventCallbackKind, on ? reinterpret_cast<void*>(&OnDeviceEvent) : nullptr, user);
    }
}

int CLoginDeviceMdl::OnRequest(const Inner_Envelope_t& envelope)
{
    if (envelope.msg.msgId == MSG_LOGIN_DEVICE)
        return LoginDevice(envelope);
    return CWorkerMdl::OnRequest(envelope);
}

int CLoginDeviceMdl::OnNotify(const Inner_Envelope_t& envelope)
{
    const Inner_Msg_t& msg = envelope.msg;
    switch (msg.msgId) {
    case MSG_DEVICE_ADDED:
        AddToReloginList(msg.devId);
        break;
    case MSG_DEVICE_DELETED:
        RemoveFromReloginList(msg.devId);
        break;
    case MSG_DEVICE_EDITED:
        OnDeviceModified(msg.devId);
        break;
    case MSG_LOGOUT_DEVICE:
        LogoutDevice(msg);
        break;
    case MSG_RESTART_DEVICE:
        RestartDevice(msg.devId);
        break;
    case MSG_CLOUD_P2P_STATE:
        QueryP2PStates(envelope);
        break;
    default:
        // Any message not listed above is offered to the cloud accounts.
        m_cloud->Handle(msg);
        break;
    }
    return 0;
}

// The caller must hold m_reloginLock. IsInReloginList takes that lock itself and would deadlock if
// called with it held.
bool CLoginDeviceMdl::ListedLocked(uint32_t deviceId) const
{
    return std::any_of(m_relogin.begin(), m_relogin.end(),
                       [&](const ReloginEntry& entry) { return entry.deviceId == deviceId; });
}

bool CLoginDeviceMdl::IsInReloginList(uint32_t deviceId)
{
    std::lock_guard<std::mutex> guard(m_reloginLock);
    return ListedLocked(deviceId);
}

// Logs in on request, answers the sender with the result and then tells the page to look at the
// device again, whether the login succeeded or not. The list lock is held for the whole login, so
// other users of the list wait that long.
int CLoginDeviceMdl::LoginDevice(const Inner_Envelope_t& request)
{
    const uint32_t deviceId = request.msg.devId;
    int result;
    {
        std::lock_guard<std::mutex> guard(m_reloginLock);
        auto listed = std::find_if(m_relogin.begin(), m_relogin.end(),
                                   [&](const ReloginEntry& entry) { return entry.deviceId == deviceId; });
        if (listed != m_relogin.end()) {
            // Copied before the erase, which invalidates the iterator. On a negative result the
            // copy goes to the end of the list with its counts advanced, so the failure history
            // survives a manual attempt.
            ReloginEntry entry = *listed;
            m_relogin.erase(listed);
            result = DoLoginDevice(deviceId);
            if (result < 0) {
                entry.Advance();
                m_relogin.push_back(entry);
            }
        } else {
            result = DoLoginDevice(deviceId);
            // Only a real login failure starts the retries; a missing device or one already logged
            // in is not listed.
            if (result == kLoginFailed)
                m_relogin.push_back(ReloginEntry{deviceId});
        }
    }
    toolFuction::DebugLog("-------------LoginDevice %d", result);
    Inner_Envelope_t response{};
    MakeResponse(request, response, result);
    SendMsg(response, nullptr);
    NotifyLoginState(deviceId, 0);
    return 0;
}

// Translates the library's login error into the device status. For instance -11301 becomes 3 and
// -11302 becomes 4, the two statuses that stop the retries; an unlisted error becomes 10.
int32_t CLoginDeviceMdl::StatusForError(int32_t error)
{
    switch (error) {
    case 0: return 1;
    case -3: return 13;
    case 7: return 9;
    case -10005: return 5;
    case -11301: return 3;
    case -11302: return 4;
    case -11303: return 7;
    case -11304: return 8;
    case -11305: return 6;
    case -11307: return 2;
    default: return 10;
    }
}

// Does one login attempt and records its outcome in the device. Both callers hold m_reloginLock,
// so nothing in here may take it. A missing device or vendor wrapper gives kNoDevice, and a device
// already logged in is left untouched.
int CLoginDeviceMdl::DoLoginDevice(uint32_t deviceId)
{
    CDeviceRef device(Store()->GetDeviceInfo(int(deviceId)));
    if (!device)
        return kNoDevice;
    const int loginType = COrgDataStore::GetP2PTypeIndex(device->bIp);
    if (device->bIp == 2) {
        unsigned char answer[kDDNSQueryResultSize] = {};
        int error = 0;
        if (!DDNSQueryByID(GetDDNSConfig(), device->MAC, answer, &error))
            return kLoginFailed;
    }
    CNetSdkWrapper* net = NetSdk(device->DevFac);
    if (!net)
        return kNoDevice;
    if (Store()->GetDevLoginState(int(deviceId)) == kStateLoggedIn)
        return kAlreadyIn;
    char address[64];
    LoginAddress(*device, address);
    kxsdk::LoginInfoRecord info;
    FillLoginInfo(*device, info);
    // Preset to a value StatusForError does not list, so a failure that leaves it unwritten gives
    // status 10 and not the 1 of error 0.
    int32_t error = 256;
    toolFuction::DebugLog("RURIVI:Login Begin:%u", platform::GetTickCount());
    const int64_t handle =
        net->LoginDevice(address, uint32_t(device->Port), device->UserName, device->PassWord, &info, &error, loginType);
    int result = kLoggedIn;
    int32_t status = kStatusOnline;
    if (handle) {
        toolFuction::DebugLog("RURIVI:Login End:%u", platform::GetTickCount());
        toolFuction::DebugLog("lLoginID %lld", static_cast<long long>(handle));
        CopyLoginInfoBack(info, *device);
        ReadConfigAfterLogin(*net, handle, *device);
        // The login and the configuration reads take time, and the device may have left the store
        // meanwhile. Then no record can keep the handle, so it is logged out here. The answer
        // kLoggedIn makes ReloginTurn drop the entry.
        CDeviceRef again(Store()->GetDeviceInfo(int(deviceId)));
        if (!again) {
            net->Logout(handle);
            return kLoggedIn;
        }
        // The handle goes in before the state, so the device is not marked logged in while it
        // still lacks one.
        again->SetLoginHandle(handle);
        Store()->SetDevLoginState(int(deviceId), kStateLoggedIn);
        m_alarms->ResetDevice(deviceId);
    } else {
        result = kLoginFailed;
        status = StatusForError(error);
    }
    // Repeated failures with the same error notify the page once: if error -11307 has set status
    // 2, the next -11307 sends nothing.
    if (device->Status != status) {
        device->Status = status;
        NotifyStatusChanged(deviceId);
    }
    return result;
}

// Reads channel names, talk capabilities and picture size right after a login. Each read stands
// alone: one that fails leaves the stored values as they are and does not undo the login.
void CLoginDeviceMdl::ReadConfigAfterLogin(CNetSdkWrapper& net, int64_t handle, DEVICE_INFO& device)
{
    auto names = std::make_unique<VG_CHANNELNAME_CFG>();
    std::memset(names.get(), 0, sizeof *names);
    if (net.GetDevConfig(handle, kCmdChannelNames, uint32_t(-1), nullptr, names.get(), kChannelNamesTimeoutMs, 0,
                         false))
        Store()->SetChannelNames(device.ID, *names);
    TALK_AUDIO_CAPS caps;
    std::memset(&caps, 0, sizeof caps);
    if (net.GetDevConfig(handle, kCmdTalkCaps, uint32_t(-1), nullptr, &caps, kConfigTimeoutMs, 0, false))
        Store()->SetTalkAudioCaps(device.ID, caps);
    PictureSizeList sizes;
    std::memset(&sizes, 0, sizeof sizes);
    // The device supplies the index of its current size, so it is checked against the 16 entries
    // before use.
    if (net.GetDevConfig(handle, kCmdPictureSizes, uint32_t(-1), nullptr, &sizes, kConfigTimeoutMs, 0, false) &&
        sizes.current >= 0 && sizes.current < 16) {
        char text[33] = {};
        std::memcpy(text, sizes.sizes[sizes.current], 32);
        // Starting from the stored size means that a text which yields no size changes nothing.
        int width = device.PicWidth;
        int height = device.PicHeight;
        toolFuction::ParseSizeText(QString::fromUtf8(text), width, height);
        SetIfChanged(device.PicWidth, width);
        SetIfChanged(device.PicHeight, height);
    }
}

void CLoginDeviceMdl::AddToReloginList(uint32_t deviceId)
{
    {
        std::lock_guard<std::mutex> guard(m_reloginLock);
        // A device is listed once, so adding it again keeps the failure counts of its present
        // entry.
        if (!ListedLocked(deviceId))
            m_relogin.push_back(ReloginEntry{deviceId});
    }
    m_wake.notify_all();
}

void CLoginDeviceMdl::RemoveFromReloginList(uint32_t deviceId)
{
    // Waits for a login in progress, since that holds the lock. An entry put back after a failed
    // attempt is therefore found and removed too.
    std::lock_guard<std::mutex> guard(m_reloginLock);
    m_relogin.remove_if([&](const ReloginEntry& entry) { return entry.deviceId == deviceId; });
}

// Makes changed connection data take effect. A listed device needs nothing, because its next
// attempt reads the record afresh.
void CLoginDeviceMdl::OnDeviceModified(uint32_t deviceId)
{
    std::lock_guard<std::mutex> guard(m_reloginLock);
    if (ListedLocked(deviceId))
        return;
    CDeviceRef device(Store()->GetDeviceInfo(int(deviceId)));
    if (!device)
        return;
    // A session with the old data is declared lost and its handle reported to the page, as after a
    // dropped connection. The handle stays in the record until the logout message for it arrives.
    if (device->LoginHandleNow()) {
        Store()->SetDevLoginState(int(deviceId), kStateLost);
        // ReloginTurn gave up on these two statuses, so the edit is what lists the device again.
        // With other statuses an unlisted device stays as it is.
        NotifyLoginState(deviceId, uint64_t(device->LoginHandleNow()));
    } else if (device->Status == kStatusWrongPassword || device->Status == kStatusNoSuchUser) {
        m_relogin.push_back(ReloginEntry{deviceId});
    }
}

// Handles three kinds of logout. A handle with a vendor id closes just that handle, a zero handle
// logs the device out for good, and a handle with kVendorLostConnection closes a dropped session
// and lists the device for relogin.
void CLoginDeviceMdl::LogoutDevice(const Inner_Msg_t& msg)
{
    const int64_t handle = int64_t(msg.userPtr);
    if (handle != 0 && msg.param2 != kVendorLostConnection) {
        // The message itself names handle and vendor, so this works even when the store no longer
        // holds the device.
        if (CNetSdkWrapper* net = NetSdk(msg.param2)) {
            net->Logout(handle);
            m_alarms->RemoveDevice(msg.devId);
        }
        return;
    }
    CDeviceRef device(Store()->GetDeviceInfo(int(msg.devId)));
    if (!device || Store()->GetDevLoginState(int(msg.devId)) == kStateLoggedOut)
        return;
    CNetSdkWrapper* net = NetSdk(device->DevFac);
    if (!net)
        return;
    if (handle == 0) {
        toolFuction::DebugLog("lLogOutID11111111111:%u", msg.devId);
        toolFuction::DebugLog("lLogOutID %lld", static_cast<long long>(device->LoginHandleNow()));
        net->Logout(device->LoginHandleNow());
        device->SetLoginHandle(0);
        device->Status = 0;
        // The state changes before the notification, so a page that reads it on the message finds
        // the new one.
        Store()->SetDevLoginState(int(msg.devId), kStateLoggedOut);
        NotifyLoginState(msg.devId, 0);
        m_alarms->ResetDevice(msg.devId);
        return;
    }
    // The first message for a lost connection clears the handle below, so a second one stops here
    // and does not list the device again.
    if (!device->LoginHandleNow())
        return;
    net->Logout(handle);
    device->SetLoginHandle(0);
    Store()->SetDevLoginState(int(msg.devId), kStateLost);
    // The stream entries belong to the closed session and go back to their defaults.
    Store()->ResetDeviceStreamEntries(int(msg.devId), LIVE_STREAM_ENTRY());
    toolFuction::DebugLog("my loginout");
    {
        std::lock_guard<std::mutex> guard(m_reloginLock);
        m_relogin.push_back(ReloginEntry{msg.devId});
    }
    m_alarms->ResetDevice(msg.devId);
    m_wake.notify_all();
}

// Sends the restart command, then ends the session on this side as well. The device counts as
// logged out and not as lost, and is not put on the relogin list here.
void CLoginDeviceMdl::RestartDevice(uint32_t deviceId)
{
    CDeviceRef device(Store()->GetDeviceInfo(int(deviceId)));
    if (!device)
        return;
    CNetSdkWrapper* net = NetSdk(device->DevFac);
    if (!net || !device->LoginHandleNow())
        return;
    net->SetDevConfig(device->LoginHandleNow(), kCmdRestart, -1, nullptr, 0, false);
    // The handle is given up here: without its logout the login and its P2P tunnel would stay open.
    net->Logout(device->LoginHandleNow());
    device->SetLoginHandle(0);
    device->Status = 0;
    Store()->SetDevLoginState(int(deviceId), kStateLoggedOut);
    NotifyLoginState(deviceId, 0);
    m_alarms->ResetDevice(deviceId);
}

void CLoginDeviceMdl::LogoutAllDevices()
{
    COrgDataStore* store = Store();
    // The walk is finished before the first logout; each collected record is released once its
    // handles are closed. The records keep their handles and states.
    std::vector<DEVICE_INFO*> devices;
    for (DEVICE_INFO* device = store->GetFirstDevice(); device; device = store->GetNextDevice())
        devices.push_back(device);
    for (DEVICE_INFO* device : devices) {
        if (CNetSdkWrapper* net = NetSdk(device->DevFac)) {
            if (device->LoginHandleNow())
                net->Logout(device->LoginHandleNow());
            if (device->SecondHandle)
                net->Logout(device->SecondHandle);
        }
        device->Release();
    }
}


// A zero handle reports a plain change of state; any other is the handle of the lost connection,
// which travels in userPtr.
void CLoginDeviceMdl::NotifyLoginState(uint32_t deviceId, uint64_t lostHandle)
{
    Inner_Msg_t msg{};
    msg.msgId = NOTIFY_DEVICE_STATUS;
    msg.devId = deviceId;
    msg.userPtr = lostHandle;
    PostToPage(msg, ModuleId_Login);
}

void CLoginDeviceMdl::NotifyStatusChanged(uint32_t deviceId)
{
    Inner_Msg_t msg{};
    msg.msgId = NOTIFY_DEVICE_UPDATED;
    msg.devId = deviceId;
    PostToPage(msg, ModuleId_Login);
}

void CLoginDeviceMdl::NotifyAlarm(uint32_t deviceId, uint32_t type, uint32_t channel, uint32_t time, bool start)
{
    Inner_Msg_t msg{};
    msg.msgId = NOTIFY_DEVICE_ALARM;
    msg.devId = deviceId;
    msg.param2 = int32_t(type);
    msg.param1 = int32_t(channel);
    // The time is carried as a signed number, so the receiver has to cast it back to unsigned.
    msg.value1 = int32_t(time);
    msg.param3 = start ? 1 : 0;
    PostToPage(msg, ModuleId_Login);
}

void CLoginDeviceMdl::NotifyResult(uint32_t notifyId, int32_t result, int32_t value1)
{
    Inner_Msg_t msg{};
    msg.msgId = notifyId;
    // The result travels in the device id field: -1 arrives as 4294967295. For the P2P state it is
    // in fact the device id.
    msg.devId = uint32_t(result);
    msg.value1 = value1;
    PostToPage(msg, ModuleId_Login);
}

void CLoginDeviceMdl::QueryP2PStates(const Inner_Envelope_t& envelope)
{
    // A device id other than 0 in the message acts as a plain yes here. The function borrows the
    // envelope by reference, so it may run only during this call.
    m_p2p->QueryP2PStates(envelope.msg.devId != 0, [&](uint32_t deviceId) {
        // The login answers the sender of 216 as it answers a login request.
        Inner_Envelope_t login = envelope;
        login.msg.devId = deviceId;
        LoginDevice(login);
    });
}

void CLoginDeviceMdl::RemoveCloudDevice(uint32_t deviceId)
{
    CDeviceRef device(Store()->GetDeviceInfo(int(deviceId)));
    if (device && (device->LoginHandleNow() != 0 || Store()->GetDevLoginState(int(deviceId)) == kStateLost)) {
        // The message stays zeroed but for the device, and a zero handle selects the full logout,
        // which does not list the device for relogin.
        Inner_Msg_t logout{};
        logout.devId = deviceId;
        LogoutDevice(logout);
    }
    RemoveFromReloginList(deviceId);
}

int CLoginDeviceMdl::OnDeviceEvent(int64_t loginHandle, uint32_t alarmType, const void* channelStates,
                                   uint32_t length, uint64_t user)
{
    if (user)
        reinterpret_cast<CLoginDeviceMdl*>(user)->HandleDeviceEvent(loginHandle, alarmType, channelStates, length);
    return 0;
}

void CLoginDeviceMdl::HandleDeviceEvent(int64_t loginHandle, uint32_t alarmType, const void* channelStates,
                                        uint32_t length)
{
    // Null channel states are accepted only together with length 0.
    if (!channelStates && length != 0)
        return;
    ALARM_EVENT_ITEM item{};
    item.alarmType = alarmType;
    item.loginHandle = uint64_t(loginHandle);
    // A longer report is cut to the size of the item's buffer. The states are copied because the
    // item is queued and handled after the SDK's call has returned.
    item.byteCount = std::min<uint32_t>(length, sizeof item.channels);
    if (item.byteCount)
        std::memcpy(item.channels, channelStates, item.byteCount);
    // The event brings only a login handle; when no device holds it, the event is dropped.
    CDeviceRef device(Store()->GetDeviceByLoginHandle(loginHandle));
    if (!device)
        return;
    item.deviceId = uint32_t(device->ID);
    m_alarms->Queue(item);
}

int CLoginDeviceMdl::OnDisconnect(int64_t loginHandle, int64_t, uint32_t, uint64_t user)
{
    if (user)
        reinterpret_cast<CLoginDeviceMdl*>(user)->HandleDisconnect(loginHandle);
    return 0;
}

// Marks the device lost, raises a disconnect alarm on channel 0 and reports the handle to the
// page. The handle is left in the record: LogoutDevice needs it there, or it would return without
// listing the device for relogin.
void CLoginDeviceMdl::HandleDisconnect(int64_t loginHandle)
{
    toolFuction::DebugLog("DisConnect lLoginID:%lld", static_cast<long long>(loginHandle));
    if (CDeviceRef device{Store()->GetDeviceByLoginHandle(loginHandle)}) {
        Store()->SetDevLoginState(device->ID, kStateLost);
        NotifyAlarm(uint32_t(device->ID), kAlarmDisconnect, 0, m_clock(), true);
        NotifyLoginState(uint32_t(device->ID), uint64_t(loginHandle));
        return;
    }
    // Losing a device's second connection only clears that handle; the login state stays and
    // nothing is reported.
    if (CDeviceRef second{Store()->GetDeviceBySecondHandle(loginHandle)})
        second->SecondHandle = 0;
}

void CLoginDeviceMdl::ReloginLoop()
{
    while (!m_reloginStop) {
        // A turn that dealt with a device is followed by the next after 5 ms. An empty list or a
        // skipped entry gives a pause of a second.
        const auto pause = ReloginTurn() ? std::chrono::milliseconds(5) : std::chrono::milliseconds(1000);
        std::unique_lock<std::mutex> sleep(m_sleepLock);
        // The condition lets the stop flag end the pause early and keeps chance wake-ups from
        // doing so.
        m_wake.wait_for(sleep, pause, [this] { return m_reloginStop.load(); });
    }
}

// Handles the entry at the front of the list and answers whether the short pause should follow. An
// entry to be tried again goes to the end, so each device gets its turn.
bool CLoginDeviceMdl::ReloginTurn()
{
    std::lock_guard<std::mutex> guard(m_reloginLock);
    if (m_relogin.empty())
        return false;
    ReloginEntry entry = m_relogin.front();
    m_relogin.pop_front();
    // For a single device with three failures, turns 1 to 4 pass here with a second after each, so
    // about four seconds lie between its attempts.
    if (entry.failures >= kMaxFailures && entry.turn % kTurnCycle != 0) {
        entry.Advance();
        m_relogin.push_back(entry);
        return false;
    }
    // The entry is off the list during the attempt, but the lock is held, so nobody can see it
    // missing or list the device twice.
    const int result = DoLoginDevice(entry.deviceId);
    if (result == kLoggedIn || result == kAlreadyIn) {
        NotifyLoginState(entry.deviceId, 0);
        return true;
    }
    // The device is gone or has no vendor wrapper: the entry is dropped.
    if (result == kNoDevice)
        return true;
    // The record is fetched again to read the status the attempt has just set.
    CDeviceRef device(Store()->GetDeviceInfo(int(entry.deviceId)));
    if (device && (device->Status == kStatusWrongPassword || device->Status == kStatusNoSuchUser)) {
        // A wrong password stays wrong: the operator's next login asks again.
        Store()->SetDevLoginState(int(entry.deviceId), kStateLoggedOut);
        return true;
    }
    entry.Advance();
    m_relogin.push_back(entry);
    return true;
}
