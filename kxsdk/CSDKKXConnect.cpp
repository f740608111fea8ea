/*
 * Connects the client's calls to the network library and leads the library's callbacks back to the
 * client. Requests go to m_api directly or through helpers; in the other direction, static
 * trampolines get the object back from their user pointer and forward to the callback the client
 * stored. Live frames depend on m_streams, which StartRealPlay fills, DataTrampoline reads and
 * StopRealPlay clears. Two workers can run beside the callers, the record search and the inherited
 * P2P log loop, and the destructor waits for both. InitSDK registers the message and event
 * trampolines, so neither kind arrives before it.
 */
#include "kxsdk/CSDKKXConnect.h"

#include "kxsdk/CChannelEncodingCommand.h"
#include "kxsdk/CConfigDispatch.h"
#include "kxsdk/CDeviceLogin.h"
#include "kxsdk/CP2PTspApi.h"
#include "kxsdk/CRecordSearch.h"
#include "kxsdk/DeviceEvents.h"
#include "kxsdk/LanSearch.h"
#include "kxsdk/SdkTimeRoutines.h"
#include "kxsdk/KxLog.h"
#include "kxsdk/CP2PLogFile.h"
#include "kxsdk/PtzControl.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace kxsdk {

namespace {

std::mutex g_instanceLock;
CSDKKXConnect* g_instance = nullptr;

constexpr uint32_t kMessageKindEvent = 0;
constexpr uint32_t kMessageKindMessage = 3;
constexpr uint32_t kP2PStreamWaitMs = 10000;
constexpr int kLanSearchPort = 34569;
constexpr int kLanWriteTimeoutMs = 10000;
constexpr int kNetworkCommand = 20;
constexpr int kDeviceTimeCommand = 45;
constexpr size_t kUpgradePathBytes = 256;
constexpr uint32_t kPortServerMode = 3;

// Folds the client's stream number into the two kinds a stream request uses: 2, 3 and 4 give 1,
// while 0, 1 and anything from 5 up give 0.
uint32_t StreamKindOf(uint32_t stream)
{
    return stream >= 2 && stream <= 4 ? 1 : 0;
}

}  // namespace

CSDKKXConnect* CSDKKXConnect::GetInstance()
{
    // The lock lets simultaneous first calls create just one object. If memory runs out the result
    // is null and the next call tries again.
    std::lock_guard<std::mutex> guard(g_instanceLock);
    if (!g_instance)
        g_instance = new (std::nothrow) CSDKKXConnect();
    return g_instance;
}

void CSDKKXConnect::ReleaseInstance()
{
    CSDKKXConnect* instance;
    {
        // The pointer is detached under the lock but deleted outside it, because the destructor
        // may wait long for a worker. Pointers handed out earlier by GetInstance are invalid
        // afterwards; a later GetInstance builds a new object.
        std::lock_guard<std::mutex> guard(g_instanceLock);
        instance = g_instance;
        g_instance = nullptr;
    }
    delete instance;
}

CSDKKXConnect::CSDKKXConnect() : m_api(CNetSdkApi::Get()), m_portServer(CP2PTspApi::Get()) {}

CSDKKXConnect::~CSDKKXConnect()
{
    {
        // Setting the flag under m_logLock keeps the log loop from missing the wake-up between
        // testing the flag and going to sleep.
        std::lock_guard<std::mutex> guard(m_logLock);
        m_stopRequested = true;
    }
    m_logWake.notify_all();
    // Both workers use members of this object, so they must have ended before the members are
    // destroyed.
    if (m_logThreadStarted.load())
        wait();
    if (m_searchThread.isRunning())
        m_searchThread.wait();
}

bool CSDKKXConnect::InitSDK(uint32_t vendorId)
{
    m_vendorId = vendorId;
    // Each step must return a positive value; the first that does not ends the sequence with
    // false.
    if (m_api.setMessageCallback(&CSDKKXConnect::MessageTrampoline, this) <= 0)
        return false;
    if (m_api.setEventCallback(&CSDKKXConnect::EventTrampoline, this) <= 0)
        return false;
    return m_api.connectSettings(5000, 1) > 0;
}

void CSDKKXConnect::UnInitSDK()
{
    m_api.release();
    CChannelEncodingCommand::ForgetLayout();
}

void CSDKKXConnect::SetMessageCallback(uint32_t kind, void* callback, uint64_t user)
{
    // Kinds other than these two are ignored. A null callback switches the kind off, since the
    // trampoline path tests for it before calling.
    if (kind == kMessageKindEvent) {
        m_eventCallback = reinterpret_cast<KXSDK_EventCallback>(callback);
        m_eventUser = user;
    } else if (kind == kMessageKindMessage) {
        m_messageCallback = reinterpret_cast<KXSDK_MessageCallback>(callback);
        m_messageUser = user;
    }
}

void CSDKKXConnect::MessageTrampoline(int64_t value1, int64_t value2, uint32_t value3, void* user)
{
    auto* self = static_cast<CSDKKXConnect*>(user);
    if (!self)
        return;
    // Loaded once into a local, so the pointer tested is the pointer called even if the client
    // replaces it meanwhile.
    const KXSDK_MessageCallback callback = self->m_messageCallback.load();
    if (callback)
        callback(value1, value2, value3, self->m_messageUser.load());
}

int CSDKKXConnect::EventTrampoline(int64_t loginHandle, const NET_SDK_EVENT* event, int length, void* user)
{
    (void)length;
    auto* self = static_cast<CSDKKXConnect*>(user);
    if (self && event)
        self->OnDevEvent(loginHandle, event);
    // The library gets 1 whether or not the event was passed on.
    return 1;
}

void CSDKKXConnect::OnDevEvent(int64_t loginHandle, const NET_SDK_EVENT* event)
{
    // Without a client callback the event is not recorded either, so m_alarmStates follows changes
    // only while one is set.
    const KXSDK_EventCallback callback = m_eventCallback.load();
    if (!callback)
        return;
    // An event that has such a line ends in the log and does not reach the client.
    if (const char* line = PasserByLine(event->code)) {
        KxLog("%s", line);
        return;
    }
    AlarmStateChange change{};
    // A channel at or past the row width would land in the next alarm type's row, so it is dropped
    // along with events that map to no alarm state.
    if (!AlarmStateOfEvent(event->code, event->state, &change) || event->channel >= kAlarmStateChannels)
        return;
    // The states lie in one flat array, a row of kAlarmStateChannels per alarm type: arrayIndex 2
    // and channel 5 address element 2 * kAlarmStateChannels + 5.
    const CAlarmStateTable::Record states =
        m_alarmStates.Update(loginHandle, change.arrayIndex * kAlarmStateChannels + event->channel, change.value);
    // The client receives the whole row of the alarm type, not just the changed channel. The
    // record is a local, so a client that needs the row later must copy it during the callback.
    callback(loginHandle, change.alarmType, states.data() + change.arrayIndex * kAlarmStateChannels,
             uint32_t(kAlarmStateChannels), m_eventUser.load());
}

bool CSDKKXConnect::SearchDevice(void* devices, uint32_t* count, uint32_t timeoutMs)
{
    KxLog("-----KXSearchDevice------------begin\n");
    auto* entries = static_cast<SEARCH_DEVICE_INFO*>(devices);
    std::vector<SDK_SEARCH_ANSWER> answers(NET_SDK_SEARCH_MAX_ANSWERS);
    char interfaceText[33] = {};
    // The first entry is input as well as output: the first 32 bytes of its NetConfig are read as
    // the interface text before results overwrite it. The 33rd byte of the buffer stays 0 as
    // terminator.
    if (entries)
        std::memcpy(interfaceText, &entries[0].NetConfig, 32);
    int bytes = 0;
    bool found = false;
    if (entries && count &&
        m_api.lanSearch(answers.data(), int(answers.size() * sizeof(SDK_SEARCH_ANSWER)), &bytes, int(timeoutMs),
                        interfaceText, kLanSearchPort) > 0 &&
        bytes > 0) {
        // The answer count is bounded by the buffer, whatever length the library reports.
        const size_t foundCount = std::min(size_t(bytes) / sizeof(SDK_SEARCH_ANSWER), answers.size());
        *count = uint32_t(foundCount);
        // The client's capacity is not passed in, so its array must have room for
        // NET_SDK_SEARCH_MAX_ANSWERS entries. When nothing is found, neither the entries nor the
        // count are written.
        for (size_t n = 0; n < foundCount; ++n)
            FillSearchResult(answers[n], m_vendorId.load(), &entries[n]);
        found = true;
    }
    KxLog("-----KXSearchDevice------------end\n");
    return found;
}

int32_t CSDKKXConnect::SetConfigOverNet(const void* record, uint32_t length)
{
    if (!record)
        return -1;
    return m_api.setNetOverLan(kNetworkCommand, -1, record, int(length), kLanWriteTimeoutMs, 0, kLanSearchPort);
}

bool CSDKKXConnect::SyncDeviceTime(int64_t loginHandle)
{
    SDK_FILE_TIME now{};
    // The time sent is this computer's clock at the moment of the call.
    TimeToSdkFileTime(&now, uint32_t(std::time(nullptr)));
    return m_api.setConfig(loginHandle, kDeviceTimeCommand, -1, &now, int(sizeof now), 2000) > 0;
}

int64_t CSDKKXConnect::AudioEnableSend(int64_t streamHandle, uint8_t enable)
{
    return m_api.audioEnable(streamHandle, enable);
}

bool CSDKKXConnect::StartDeviceRecord(int64_t loginHandle, uint32_t channel, uint32_t recordType)
{
    // As with the stop call below, only the low byte of the library's result decides success.
    return uint8_t(m_api.startDeviceRecord(loginHandle, int(channel), int(recordType))) != 0;
}

bool CSDKKXConnect::StopDeviceRecord(int64_t loginHandle, uint32_t channel)
{
    return uint8_t(m_api.stopDeviceRecord(loginHandle, int(channel))) != 0;
}

int CSDKKXConnect::DataTrampoline(int64_t streamHandle, const NET_SDK_FRAME* frame, void* user)
{
    auto* self = static_cast<CSDKKXConnect*>(user);
    // Deliver drops frames whose stream has no entry in the table; the library still gets 1 for
    // them.
    if (self && frame)
        self->m_streams.Deliver(streamHandle, frame->type, frame->data, frame->length);
    return 1;
}

int64_t CSDKKXConnect::LoginDevice(const char* address, uint32_t port, const char* user, const char* password,
                                   void* loginInfo, int32_t* error, int32_t loginType)
{
    CDeviceLogin login(*this, m_api);
    return login.Login(address, port, user, password, loginInfo, error, loginType);
}

bool CSDKKXConnect::Logout(int64_t loginHandle)
{
    CDeviceLogin login(*this, m_api);
    const bool closed = login.Logout(loginHandle);
    // The states go whatever the logout returned, so a later login that receives the same handle
    // value does not inherit old alarms.
    m_alarmStates.Erase(loginHandle);
    return closed;
}

int64_t CSDKKXConnect::StartRealPlay(int64_t loginHandle, uint32_t channel, uint32_t stream, uint32_t linkValue,
                                     KXSDK_DataCallback callback, uint64_t user, int32_t* error)
{
    std::fputs("ConnectChanel\n", stdout);
    NET_SDK_STREAM_REQUEST request{channel, StreamKindOf(stream), linkValue, 0};
    // A result of 0 means the login is in the P2P table, and its stream is given 10000 ms to open;
    // for other logins the wait is 0. The null pointer asks only whether the entry exists.
    const uint32_t waitMs = m_p2pInfo.FindByHandle(loginHandle, nullptr) == 0 ? kP2PStreamWaitMs : 0;
    const int64_t streamHandle = m_api.openStream(loginHandle, &request, int(waitMs));
    if (streamHandle != 0) {
        // The entry goes in before the registration so that the first frames (the key frame) are not lost.
        m_streams.Put(streamHandle, CStreamTable::Entry{callback, user});
        if (m_api.setDataCallback(streamHandle, &CSDKKXConnect::DataTrampoline, this) <= 0)
            m_streams.Erase(streamHandle);
    } else if (error) {
        *error = m_api.lastError();
    }
    KxLog("------------NET_SDK_RealPlay %lld", static_cast<long long>(streamHandle));
    return streamHandle;
}

bool CSDKKXConnect::StopRealPlay(int64_t streamHandle)
{
    // The order matters: first the library stops calling, then the stream closes, and last Erase
    // waits for a delivery still running. After true the client may free what its user value
    // points to, unless it stopped the stream from inside its own data callback. After false the
    // entry is still in the table, so callback and user value must stay valid.
    if (m_api.removeDataCallback(streamHandle, &CSDKKXConnect::DataTrampoline, this) <= 0)
        return false;
    if (m_api.closeStream(streamHandle) <= 0)
        return false;
    m_streams.Erase(streamHandle);
    return true;
}

bool CSDKKXConnect::GetDevConfig(int64_t loginHandle, uint32_t command, int32_t channel, void* condition,
                                 void* record, uint32_t length, uint32_t timeoutMs, uint32_t selector, bool raw)
{
    return CConfigDispatch::Read(m_api, loginHandle, command, channel, condition, record, length, timeoutMs,
                                 selector, raw);
}

bool CSDKKXConnect::SetDevConfig(int64_t loginHandle, uint32_t command, int32_t channel, void* record,
                                 uint32_t length, int32_t selector, bool raw)
{
    return CConfigDispatch::Write(m_api, loginHandle, command, channel, record, length, selector, raw);
}

bool CSDKKXConnect::SendPtzCtrl(int64_t loginHandle, uint32_t channel, uint32_t command, const void* ptzParam)
{
    PtzParam param{};
    // Without a parameter block all fields stay 0; with one, the client must supply at least
    // sizeof(PtzParam) bytes.
    if (ptzParam)
        std::memcpy(&param, ptzParam, sizeof param);
    // The switch flag takes part in choosing the code, so the parameters have to be read first. A
    // negative code means the command has no counterpart, and nothing is sent.
    const int code = PtzCommandToSdk(command, param.switchFlag);
    if (code < 0)
        return false;
    const PtzValues values = PtzValuesFor(code, param);
    return m_api.ptz(loginHandle, int(channel), code, values.valueA, values.valueB, param.third,
                     param.switchFlag) > 0;
}

int64_t CSDKKXConnect::MakeKeyFrame(int64_t loginHandle, uint32_t channel, uint32_t stream)
{
    // The split differs from StreamKindOf above 4: stream 5 gives 1 here but 0 there.
    return m_api.keyFrame(loginHandle, int(channel), stream <= 1 ? 0 : 1);
}

int64_t CSDKKXConnect::StartTalk(int64_t loginHandle, void* receiveCallback, uint64_t user, uint32_t a, uint32_t b)
{
    return m_api.startTalk(loginHandle, reinterpret_cast<NetSdkTalkCallback>(receiveCallback),
                           reinterpret_cast<void*>(user), a, b);
}

int64_t CSDKKXConnect::StopTalk(int64_t talkHandle, uint32_t a)
{
    return m_api.stopTalk(talkHandle, a);
}

bool CSDKKXConnect::SendTalkData(int64_t talkHandle, const void* data, uint32_t length)
{
    return m_api.sendTalk(talkHandle, static_cast<const char*>(data), length) > 0;
}

namespace {

// What the search thread owns while it runs.
struct SearchJob {
    // The query is held by value, so the client's buffer may go away as soon as QueryRecordFile
    // returns.
    CSDKKXConnect* connect;
    RECORD_QUERY_COND query;
};

}  // namespace

int32_t CSDKKXConnect::QueryRecordFile(const void* query, KXSDK_SearchCallback callback, uint64_t user)
{
    // A running search refuses both forms, even the plain count that needs no thread.
    if (m_searchThread.isRunning())
        return -1;
    // With no query, the count form answers 0 and the callback form reports failure.
    if (!query)
        return callback ? -1 : 0;
    RECORD_QUERY_COND copy{};
    std::memcpy(&copy, query, sizeof copy);
    // Runs on the caller's thread and blocks it until the count is there.
    if (!callback)
        return CRecordSearch(m_api, copy).CountOnce();
    // The thread may have ended but not yet been joined.
    m_searchThread.wait();
    // Stored only after the join above, because a search reads the user value at its very end and
    // would otherwise hand its results over with the new one.
    m_searchCallback = callback;
    m_searchUser = user;
    // Ownership of the job passes to the thread, where SearchThreadMain's unique_ptr frees it on
    // every way out.
    m_searchThread.SetFunc(&CSDKKXConnect::SearchThreadMain, new SearchJob{this, copy});
    m_searchThread.start();
    return 0;
}

void* CSDKKXConnect::SearchThreadMain(void* argument)
{
    std::unique_ptr<SearchJob> job(static_cast<SearchJob*>(argument));
    CSDKKXConnect& self = *job->connect;
    const KXSDK_SearchCallback callback = self.m_searchCallback.load();
    if (!callback)
        return nullptr;
    std::vector<RECORD_FILE_INFO> results;
    int32_t total = -1;
    try {
        // A negative row limit counts as 0, since converted to size_t it would ask for an enormous
        // reservation.
        results.reserve(size_t(std::max(job->query.maxRows, 0)));
        total = CRecordSearch(self.m_api, job->query).CollectAll(&results);
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes an ordinary failed search: partial rows are discarded and
        // the client is still called, with -1.
        total = -1;
        results.clear();
    }
    // Called once per search, also for a failed or empty one, where the pointer is null. The rows
    // belong to this function and are freed when it returns, so the client must copy them inside
    // the callback.
    callback(results.empty() ? nullptr : results.data(), total, self.m_searchUser.load());
    return nullptr;
}

int64_t CSDKKXConnect::Upgrade(int64_t loginHandle, const char* path, uint32_t upgradeType, void* progress,
                               uint64_t user)
{
    // File names here are UTF-8, as the client gives them: the path goes on unconverted. One that
    // does not fit the path buffer is refused, since a cut path names another file.
    const char* name = path ? path : "";
    // The terminator needs a byte too: 255 bytes of path pass, 256 are refused with 0.
    if (std::strlen(name) >= kUpgradePathBytes) {
        KxLog("----CSDKKXConnect::Upgrade path too long----\n");
        return 0;
    }
    KxLog("----CSDKKXConnect::Upgrade szName %s----\n", name);
    P2PInfoRecord entry;
    if (m_p2pInfo.FindByHandle(loginHandle, &entry) == 0 && entry.loginMode == kPortServerMode)
        upgradeType = 1;   // through the port server only this kind reaches the device
    return m_api.upgrade(loginHandle, name, upgradeType, reinterpret_cast<NetSdkUpgradeCallback>(progress),
                         reinterpret_cast<void*>(uintptr_t(user)), 0);
}

bool CSDKKXConnect::CheckUpgradeFromServer(int64_t loginHandle, void* info, uint32_t timeoutMs)
{
    return m_api.checkUpgrade(loginHandle, info, int(timeoutMs)) > 0;
}

bool CSDKKXConnect::StartUpgradeFromServer(int64_t loginHandle, void* info, void* progress, uint64_t user)
{
    return m_api.upgradeFromServer(loginHandle, info, reinterpret_cast<NetSdkUpgradeCallback>(progress),
                                   reinterpret_cast<void*>(uintptr_t(user))) > 0;
}

int64_t CSDKKXConnect::MouseClick(int64_t loginHandle, const void* mouse)
{
    return m_api.clickMouse(loginHandle, static_cast<const NET_SDK_MOUSE*>(mouse));
}

int64_t CSDKKXConnect::GetHSP2PIPPort(const char* deviceId, uint32_t* port, P2PInfoRecord* entry)
{
    P2PInfoRecord empty;
    // The entry is optional for the client; the local takes its place so that the lookup has a
    // record to work with.
    return m_portServer.MapPort(deviceId ? deviceId : "", port, entry ? entry : &empty);
}

void CSDKKXConnect::SetGoolinkServer(const char* address, uint32_t port, const char* fourthText)
{
    // A missing or empty address keeps the previous settings instead of clearing them.
    if (!address || !*address)
        return;
    // Address, port and text change under one lock so they stay a matching set. Each text is cut
    // at 255 bytes: one of 300 keeps its first 255.
    std::lock_guard<std::mutex> guard(m_goolinkSettingsLock);
    m_goolinkAddress.assign(address, strnlen(address, 255));
    m_goolinkPort = port;
    m_goolinkText = fourthText ? std::string(fourthText, strnlen(fourthText, 255)) : std::string();
}

void CSDKKXConnect::SetPortServer(const char* address, const char* loginName, const char* loginPassword)
{
    m_portServer.SetSettings(address, loginName, loginPassword);
}

int64_t CSDKKXConnect::SetDevStatusChangeCallback(KXSDK_DevStateCallback callback, uint64_t user)
{
    // The callback is kept here as well as registered with the library, because GetDevState passes
    // the stored one to its own query.
    m_devStateCallback = callback;
    m_devStateUser = user;
    m_api.setDevStateCallback(reinterpret_cast<NetSdkDevStateCallback>(callback),
                              reinterpret_cast<void*>(uintptr_t(user)));
    return 0;
}

int64_t CSDKKXConnect::AddPreLink(const char* address)
{
    return m_api.startPreLink(address);
}

int32_t CSDKKXConnect::GetDevState(void* entries, uint32_t count)
{
    // A null array is accepted only together with a count of 0.
    if (!entries && count > 0)
        return -1;
    return m_portServer.QueryStates(static_cast<DevStateEntry*>(entries), count, m_devStateCallback.load(),
                                    m_devStateUser.load());
}

bool CSDKKXConnect::GetConnectMode(const char* deviceId)
{
    P2PInfoRecord entry;
    // False therefore covers an unknown device as well as one whose local port is not forwarded.
    if (!deviceId || m_p2pInfo.Find(deviceId, &entry) != 0)
        return false;
    return m_portServer.IsForwarded(entry.localPort);
}

void CSDKKXConnect::StartP2PLogThread()
{
    // The exchange lets just one of several simultaneous callers start the thread. The flag is not
    // set back, so the loop starts at most once per object.
    bool expected = false;
    if (!m_logThreadStarted.compare_exchange_strong(expected, true))
        return;
    SetFunc(&CSDKKXConnect::P2PLogLoop, this);
    start();
}

void* CSDKKXConnect::P2PLogLoop(void* self)
{
    static_cast<CSDKKXConnect*>(self)->RunP2PLogLoop();
    return nullptr;
}

void CSDKKXConnect::RunP2PLogLoop()
{
    const CP2PTspApi& tsp = CP2PTspApi::Get();
    CP2PLogFile file("flow.txt");
    std::vector<char> buffer(5120, 0);
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(m_logLock);
            // This wait is both the 50 ms pause between polls and the stop signal: it returns true
            // only when a stop was requested. The lock is released before the log call, so the
            // destructor can set its flag while that call runs.
            if (m_logWake.wait_for(guard, std::chrono::milliseconds(50), [this] { return m_stopRequested; }))
                return;
        }
        int length = 0;
        // Clearing the buffer keeps the tail of a longer earlier text from following a shorter new
        // one.
        std::fill(buffer.begin(), buffer.end(), 0);
        // The text ends at the first zero byte, and the reported length is capped at the buffer
        // size: a length of 6000 searches no further than 5120.
        if (tsp.getLogData(1024, &length, buffer.data(), 5000) >= 0 && length > 0)
            file.AppendLine(std::string(buffer.data(), strnlen(buffer.data(), std::min<size_t>(length, 5120))));
    }
}

}  // namespace kxsdk
