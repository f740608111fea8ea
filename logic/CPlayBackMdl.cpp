/*
 * Serves playback and download requests by turning them into calls on one session per device
 * channel. OnRequest picks a handler, which resolves the ids in the message through the playback
 * store, finds or makes the session and passes its outcome to Answer. A record search is the
 * exception: its request is saved as a context, and the reply goes out when the device library
 * calls back. Request handlers and the sweep thread share the session map, which m_sessionLock
 * guards, while m_sweepWaitLock guards only the stop flag. The sweep thread must be joined before
 * the sessions go.
 */
#include "logic/CPlayBackMdl.h"

#include <chrono>
#include <cstring>
#include <vector>

#include <mutex>

#include "logic/CNetSdkWrapper.h"
#include "logic/CPlaybackSession.h"
#include "logic/CPlaybackStore.h"
#include "logic/LogicMsgIds.h"
#include "store/DeviceInfo.h"

namespace {

// The values arrive in param2 of a request. Even ones work on a file and odd ones on a time span;
// 2 and 3 download instead of playing.
enum PlaybackKind : uint32_t { kFilePlay = 0, kTimePlay = 1, kFileDownload = 2, kTimeDownload = 3 };

// Refusals that keep their own number on the way back, so that a missing device, a bad target path
// and a busy channel can be told from the general -1.
constexpr int32_t kNoDeviceRecord = -7;
constexpr int32_t kPathRefused = -9;
constexpr int32_t kChannelBusy = -10;
constexpr int kAudioVendor = 15;
constexpr size_t kPathLimit = 255;

// Decides which of the two store tables a play id belongs to. A value outside the enum, such as 5,
// counts as a time kind.
bool IsFileKind(uint32_t kind)
{
    return kind == kFilePlay || kind == kFileDownload;
}

// Releases the reference a device lookup added.
struct DeviceReleaser {
    // Needs no null test, since unique_ptr does not call its deleter for a null pointer; a failed
    // lookup can go straight into a DevicePtr.
    void operator()(DEVICE_INFO* device) const { device->Release(); }
};
using DevicePtr = std::unique_ptr<DEVICE_INFO, DeviceReleaser>;

// A start can fail in two ways, with 0 or with the kNoDevice mark, and both must be ruled out
// before the request is answered as done.
bool StartSucceeded(uint64_t handle)
{
    return handle != 0 && handle != CPlaybackSession::kNoDevice;
}

}  // namespace

CPlayBackMdl::CPlayBackMdl(CProcessBase* owner) : CPlayBackMdl(owner, CPlaybackServices::Program()) {}

CPlayBackMdl::CPlayBackMdl(CProcessBase* owner, const CPlaybackServices& services)
    : CWorkerMdl(owner), m_services(services)
{
    // The thread starts last, when the members it uses are already constructed, because its first
    // pass may run before this constructor returns.
    m_sweep.SetFunc(&CPlayBackMdl::SweepMain, this);
    m_sweep.start();
}

CPlayBackMdl::~CPlayBackMdl()
{
    {
        // The flag is set under the lock the sweep thread holds while it tests it, so the wake-up
        // cannot fall between that test and the wait.
        std::lock_guard<std::mutex> guard(m_sweepWaitLock);
        m_sweepStop = true;
    }
    m_sweepWake.notify_all();
    // A pass in progress is finished first; after this no other thread of this module walks the
    // map.
    m_sweep.wait();
    // The sessions are deleted with the lock held, so a session's destructor must not call back
    // into methods that take m_sessionLock, which is not recursive.
    std::lock_guard<std::mutex> lock(m_sessionLock);
    m_sessions.clear();
}

// The colon keeps pairs apart: device 1, channel 23 gives "1:23" and device 12, channel 3 gives
// "12:3", where bare digits would both read "123".
std::string CPlayBackMdl::SessionKey(uint32_t deviceId, uint32_t channel)
{
    return std::to_string(deviceId) + ":" + std::to_string(channel);
}

int CPlayBackMdl::OnRequest(const Inner_Envelope_t& envelope)
{
    switch (envelope.msg.msgId) {
    case MSG_SEARCH_RECORDS: return SearchRecords(envelope);
    case MSG_OPEN_PLAYBACK: return OpenPlayback(envelope);
    case MSG_STOP_PLAYBACK: return StopPlayback(envelope);
    case MSG_PAUSE_PLAYBACK: return PausePlayback(envelope);
    case MSG_SEEK_PLAYBACK: return SeekPlayback(envelope);
    case MSG_PLAYBACK_SPEED: return SetPlaybackSpeed(envelope);
    case MSG_PLAYBACK_AUDIO: return SwitchAudio(envelope);
    // Both messages run the same handler, which does not look at msgId; what differs must come in
    // the other fields.
    case MSG_FREEZE_FIRST:
    case MSG_FREEZE_SECOND: return Freeze(envelope);
    default: return CWorkerMdl::OnRequest(envelope);
    }
}

int CPlayBackMdl::OnNotify(const Inner_Envelope_t&)
{
    return -1;
}

// Search results do not come this way but through RecordResultCallback.
int CPlayBackMdl::OnResponse(const Inner_Envelope_t&, const Inner_Envelope_t&)
{
    return -1;
}

// A result other than 0 sends nothing here and is left to the caller of the handler.
int CPlayBackMdl::Answer(const Inner_Envelope_t& request, int32_t result)
{
    if (result != 0)
        return result;
    Inner_Envelope_t response;
    MakeResponse(request, response, 0);
    SendMsg(response, nullptr);
    return 0;
}

void CPlayBackMdl::Notify(uint32_t msgId, const Inner_Msg_t& content)
{
    Inner_Envelope_t envelope;
    std::memset(&envelope, 0, sizeof envelope);
    // The content is copied first, so the id and kind set below win over whatever the caller left
    // in those fields.
    envelope.msg = content;
    envelope.msg.msgId = msgId;
    envelope.msg.msgKind = MsgKind_Notify;
    envelope.senderId = ModuleId_Playback;
    envelope.receiverId = ModuleId_Page;
    SendMsg(envelope, nullptr);
}

// The map keeps ownership. The pointer is good only until RemoveSession or the destructor drops
// the entry, as the lock is released on return.
CPlaybackSession* CPlayBackMdl::FindSession(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_sessionLock);
    auto it = m_sessions.find(key);
    return it == m_sessions.end() ? nullptr : it->second.get();
}

CPlaybackSession* CPlayBackMdl::AddSession(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_sessionLock);
    // operator[] makes an empty slot for a new key, which is filled at once under the same lock;
    // for a known key the existing session comes back untouched.
    std::unique_ptr<CPlaybackSession>& slot = m_sessions[key];
    if (!slot)
        slot.reset(new CPlaybackSession(this, m_services));
    return slot.get();
}

void CPlayBackMdl::RemoveSession(const std::string& key)
{
    // Declared outside the locked block so that the session is destroyed after the lock is
    // released. Its teardown then neither holds up other users of the map nor runs with the lock
    // held.
    std::unique_ptr<CPlaybackSession> removed;
    {
        std::lock_guard<std::mutex> lock(m_sessionLock);
        auto it = m_sessions.find(key);
        if (it == m_sessions.end())
            return;
        removed = std::move(it->second);
        m_sessions.erase(it);
    }
}

int CPlayBackMdl::SessionCount()
{
    std::lock_guard<std::mutex> lock(m_sessionLock);
    return int(m_sessions.size());
}

// Record search (402) ------------------------------------------------------------------------

int CPlayBackMdl::SearchRecords(const Inner_Envelope_t& envelope)
{
    CPlaybackStore* store = m_services.store;
    RECORD_QUERY_COND condition{};
    if (!store || store->GetQueryCondition(uint32_t(envelope.msg.param1), &condition) != 0)
        return -1;
    // The stream type comes from the store's present setting and replaces the one in the saved
    // condition.
    condition.streamType = store->streamType;
    DevicePtr device(m_services.findDevice ? m_services.findDevice(uint32_t(condition.devID)) : nullptr);
    if (!device || device->LoginHandleNow() == 0)
        return -1;
    CNetSdkWrapper* net = m_services.netSdk ? m_services.netSdk(device->DevFac) : nullptr;
    if (!net)
        return -1;
    // Saved before the query starts, so the callback finds the request however early it comes.
    const uint32_t contextId = SaveContext(envelope);
    // Carries the context id and module through the library's single user value. Once the query
    // has started, the callback owns the block and deletes it.
    auto* block = new SearchBlock{contextId, this};
    condition.LoginHandle = uint64_t(device->LoginHandleNow());
    const int32_t started =
        net->QueryRecrodFile(&condition, &CPlayBackMdl::RecordResultCallback, uint64_t(reinterpret_cast<uintptr_t>(block)));
    if (started != 0) {
        // No answer will come: nothing of the search stays behind.
        Inner_Envelope_t unused;
        TakeContext(contextId, unused);
        delete block;
        return -1;
    }
    // No reply is sent yet; OnRecordResult sends it under the saved context.
    return 0;
}

int CPlayBackMdl::RecordResultCallback(void* records, int32_t count, uint64_t user)
{
    auto* block = reinterpret_cast<SearchBlock*>(uintptr_t(user));
    if (!block)
        return 0;
    // Both fields are copied out before the block is deleted, since the call below still needs
    // them.
    const uint32_t contextId = block->contextId;
    CPlayBackMdl* module = block->module;
    delete block;
    // Each negative count is passed on as -1 without records, and a count of 0 also drops the
    // pointer, so records are read only when there are some.
    if (count < 0)
        module->OnRecordResult(contextId, nullptr, -1);
    else
        module->OnRecordResult(contextId, count > 0 ? static_cast<const RECORD_FILE_INFO*>(records) : nullptr, count);
    return 1;
}

void CPlayBackMdl::OnRecordResult(uint32_t contextId, const RECORD_FILE_INFO* records, int32_t count)
{
    Inner_Envelope_t request;
    // Taking the context also removes it, so a request is answered at most once; with none left
    // there is nobody to answer.
    if (TakeContext(contextId, request) != 0)
        return;
    int32_t result = -1;
    CPlaybackStore* store = m_services.store;
    if (count >= 0 && store) {
        const uint32_t queryId = uint32_t(request.msg.param1);
        VG_Record_Result_Info old{};
        const bool hadOld = store->GetRecordResult(queryId, &old) == 0;
        const int32_t oldCount = hadOld ? old.count : 0;
        VG_Record_Result_Info merged{};
        // A new page is appended to what the query already holds: with 40 stored records and 25
        // new ones, count becomes 65, pageCount 25, and the new records start at index 40. With
        // none at all, records stays null and the empty result is still stored.
        merged.count = oldCount + count;
        merged.pageCount = count;
        if (merged.count > 0) {
            merged.records = new RECORD_FILE_INFO[size_t(merged.count)];
            if (oldCount > 0 && old.records)
                std::memcpy(merged.records, old.records, size_t(oldCount) * sizeof(RECORD_FILE_INFO));
            if (count > 0 && records)
                std::memcpy(merged.records + oldCount, records, size_t(count) * sizeof(RECORD_FILE_INFO));
        }
        // The old entry goes only after its records were copied above, because old.records must
        // not be read once the entry is deleted.
        if (hadOld)
            store->DelRecordResult(queryId);
        // The merged array is not freed here; it is handed over to the store with the result.
        store->SetRecordResult(queryId, &merged);
        result = 0;
    }
    // A failed search is answered too, with -1, so the requester is not left waiting.
    Inner_Envelope_t response;
    MakeResponse(request, response, result);
    SendMsg(response, nullptr);
}

// Open (403) ---------------------------------------------------------------------------------

int CPlayBackMdl::OpenPlayback(const Inner_Envelope_t& envelope)
{
    const uint32_t kind = uint32_t(envelope.msg.param2);
    return IsFileKind(kind) ? OpenFilePlayback(envelope, kind) : OpenTimePlayback(envelope, kind);
}

// A session without a handle, for instance one left by a failed start, is used again instead of
// being replaced. Null therefore goes together with busy set.
CPlaybackSession* CPlayBackMdl::IdleSession(uint32_t deviceId, uint32_t channel, bool* busy)
{
    const std::string key = SessionKey(deviceId, channel);
    CPlaybackSession* session = FindSession(key);
    *busy = session && session->Handle() != 0;
    if (*busy)
        return nullptr;
    return session ? session : AddSession(key);
}

namespace {

// The target path of a download: zero-terminated within the text field and not empty.
bool TargetPath(const Inner_Msg_t& msg, std::string* path)
{
    // The count stops at the end of the field, so a text without a terminator is not read past it.
    // 255 bytes still pass; a longer or empty path is refused.
    const size_t length = strnlen(msg.text1, sizeof msg.text1);
    if (length == 0 || length > kPathLimit)
        return false;
    path->assign(msg.text1, length);
    return true;
}

}  // namespace

// The checks run from device to channel to path, and the first that fails sets the refusal. The
// device is needed only for the check and is released on return.
int32_t CPlayBackMdl::PrepareSession(const Inner_Envelope_t& envelope, uint32_t deviceId, uint32_t channel,
                                     bool download, CPlaybackSession** session)
{
    DevicePtr device(m_services.findDevice ? m_services.findDevice(deviceId) : nullptr);
    if (!device)
        return kNoDeviceRecord;
    bool busy = false;
    *session = IdleSession(deviceId, channel, &busy);
    if (busy)
        return kChannelBusy;
    if (download) {
        std::string path;
        // A refused path leaves the session in the map without a handle, ready for the next open
        // of this channel.
        if (!TargetPath(envelope.msg, &path))
            return kPathRefused;
        (*session)->SetSavePath(path, false);
    }
    return 0;
}

int CPlayBackMdl::OpenFilePlayback(const Inner_Envelope_t& envelope, uint32_t kind)
{
    CPlaybackStore* store = m_services.store;
    Series_Play_Info_t* info = store ? store->FindFilePlayInfo(uint32_t(envelope.msg.param1)) : nullptr;
    if (!info)
        return -1;   // nothing to open is a failure, never a success
    const bool download = kind == kFileDownload;
    CPlaybackSession* session = nullptr;
    const int32_t refused = PrepareSession(envelope, info->devId, info->channel, download, &session);
    if (refused != 0)
        return refused;
    if (download)
        session->SetShowPicture(info->openWhenDownloaded != 0);
    // The devId field serves as a flag here; the device itself comes from the play info.
    const uint64_t handle = session->StartFile(download, *info, envelope.msg.devId != 0, 0);
    return Answer(envelope, StartSucceeded(handle) ? 0 : -1);
}

int CPlayBackMdl::OpenTimePlayback(const Inner_Envelope_t& envelope, uint32_t kind)
{
    CPlaybackStore* store = m_services.store;
    Time_Play_Info_t* info = store ? store->FindTimePlayInfo(uint32_t(envelope.msg.param1)) : nullptr;
    if (!info)
        return -1;
    const bool download = kind == kTimeDownload;
    CPlaybackSession* session = nullptr;
    const int32_t refused = PrepareSession(envelope, info->devId, info->channel, download, &session);
    if (refused != 0)
        return refused;
    // A session kept from a failed file download may still say "show the picture" for its next file.
    if (download)
        session->SetShowPicture(false);
    const uint64_t handle = session->StartTime(download, *info);
    return Answer(envelope, StartSucceeded(handle) ? 0 : -1);
}

// Steering (404-410) -------------------------------------------------------------------------

CPlayBackMdl::PlaybackTarget CPlayBackMdl::TargetOf(uint32_t playId, bool fileKind)
{
    // Device and channel are copied out, so the caller can build the key without holding on to the
    // store's record. Without a store or a matching id, found stays false.
    PlaybackTarget target;
    CPlaybackStore* store = m_services.store;
    if (!store)
        return target;
    if (fileKind) {
        if (const Series_Play_Info_t* info = store->FindFilePlayInfo(playId)) {
            target.found = true;
            target.deviceId = info->devId;
            target.channel = info->channel;
        }
    } else if (const Time_Play_Info_t* info = store->FindTimePlayInfo(playId)) {
        target.found = true;
        target.deviceId = info->devId;
        target.channel = info->channel;
    }
    return target;
}

CPlaybackSession* CPlayBackMdl::SessionOf(const PlaybackTarget& target)
{
    return target.found ? FindSession(SessionKey(target.deviceId, target.channel)) : nullptr;
}

int CPlayBackMdl::StopPlayback(const Inner_Envelope_t& envelope)
{
    const PlaybackTarget target = TargetOf(uint32_t(envelope.msg.param1), IsFileKind(uint32_t(envelope.msg.param2)));
    CPlaybackSession* session = SessionOf(target);
    if (!session)
        return -1;
    // Stop must come before the removal, which destroys the session and leaves this pointer
    // invalid.
    session->Stop();
    RemoveSession(SessionKey(target.deviceId, target.channel));
    return Answer(envelope, 0);
}

int CPlayBackMdl::PausePlayback(const Inner_Envelope_t& envelope)
{
    const PlaybackTarget target = TargetOf(uint32_t(envelope.msg.param1), IsFileKind(uint32_t(envelope.msg.param2)));
    CPlaybackSession* session = SessionOf(target);
    if (!session)
        return -1;
    // A refused pause returns 1, while -1 means that no session was found.
    return Answer(envelope, session->Pause() ? 0 : 1);
}

int CPlayBackMdl::SeekPlayback(const Inner_Envelope_t& envelope)
{
    const uint32_t playId = uint32_t(envelope.msg.param1);
    const bool fileKind = IsFileKind(uint32_t(envelope.msg.param2));
    CPlaybackSession* session = SessionOf(TargetOf(playId, fileKind));
    if (!session)
        return -1;
    const bool restart = envelope.msg.devId != 0;
    const uint32_t position = uint32_t(envelope.msg.value1);
    bool done = false;
    // The play info is fetched again because the seek needs the whole record, not just its key.
    // The store cannot be null here, as SessionOf found a session through it. If the record has
    // gone meanwhile, done stays false and the result is -1.
    if (fileKind) {
        if (const Series_Play_Info_t* info = m_services.store->FindFilePlayInfo(playId))
            done = session->SeekFile(position, *info, restart);
    } else if (const Time_Play_Info_t* info = m_services.store->FindTimePlayInfo(playId)) {
        done = session->SeekTime(position, *info, restart);
    }
    return Answer(envelope, done ? 0 : -1);
}

int CPlayBackMdl::SetPlaybackSpeed(const Inner_Envelope_t& envelope)
{
    const bool fileKind = envelope.msg.param2 == int32_t(kFilePlay);
    CPlaybackSession* session = SessionOf(TargetOf(uint32_t(envelope.msg.param1), fileKind));
    if (!session)
        return -1;
    const bool done = session->SetSpeed(uint32_t(envelope.msg.param3), uint32_t(envelope.msg.value1));
    return Answer(envelope, done ? 0 : -1);
}

int CPlayBackMdl::SwitchAudio(const Inner_Envelope_t& envelope)
{
    {
        // Looked up only to see that the device has a record; the inner block gives the reference
        // back before the session is touched.
        DevicePtr device(m_services.findDevice ? m_services.findDevice(envelope.msg.devId) : nullptr);
        if (!device)
            return kNoDeviceRecord;
    }
    // Device and channel come straight from the message, not through a play id as in the other
    // steering requests.
    const std::string key = SessionKey(envelope.msg.devId, uint32_t(envelope.msg.param1));
    CPlaybackSession* session = FindSession(key);
    if (!session)
        session = AddSession(key);
    bool switched = false;
    CNetSdkWrapper* net = m_services.netSdk ? m_services.netSdk(kAudioVendor) : nullptr;
    if (session->Handle() != 0 && net)
        switched = net->AudioEnableSend(int64_t(session->Handle()), envelope.msg.param2 != 0 ? 1 : 0) != 0;
    return switched ? 1 : Answer(envelope, 0);
}

int CPlayBackMdl::Freeze(const Inner_Envelope_t& envelope)
{
    const uint32_t playId = uint32_t(envelope.msg.param1);
    // Only time playbacks are looked up, so the id of a file playback does not lead to its session
    // here.
    CPlaybackSession* session = SessionOf(TargetOf(playId, false));
    const Time_Play_Info_t* info = m_services.store ? m_services.store->FindTimePlayInfo(playId) : nullptr;
    if (!session || !info)
        return -1;
    return Answer(envelope, session->Freeze(*info, envelope.msg.devId) ? 0 : -1);
}

// Events and the sweep -----------------------------------------------------------------------

void CPlayBackMdl::OnPlaybackEvent(int32_t event, CPlaybackSession* session, uint32_t value)
{
    Inner_Msg_t msg;
    std::memset(&msg, 0, sizeof msg);
    msg.param1 = event;
    msg.param2 = int32_t(session->Mode());
    msg.devId = session->PlayId();
    // Only progress uses the value passed in; event 4 reads the position from the session, and
    // other events leave both value fields at 0.
    if (event == kEventProgress) {
        msg.value1 = int32_t(value);
        msg.value2 = int32_t(session->Total());
    } else if (event == 4) {
        msg.value1 = int32_t(session->Current());
        msg.value2 = int32_t(session->Total());
    }
    Notify(NOTIFY_PLAYBACK_EVENT, msg);
}

void CPlayBackMdl::SweepSessions()
{
    // Held for the whole pass, so no session can be removed while it is being checked.
    // CheckDataFlow and Notify must therefore not lead back into the map on this thread.
    std::lock_guard<std::mutex> lock(m_sessionLock);
    for (auto& entry : m_sessions) {
        // A session that plays nothing (just made, or kept after a failed start) has no data flow to judge.
        if (entry.second->Handle() == 0)
            continue;
        // Reports a change, not a state: 0 sends nothing, 1 tells that data stopped, and another
        // value that it flows again. A stream that stays silent is thus not announced at each
        // pass.
        const int change = entry.second->CheckDataFlow();
        if (change == 0)
            continue;
        Inner_Msg_t msg;
        std::memset(&msg, 0, sizeof msg);
        msg.devId = entry.second->DeviceId();
        msg.value1 = int32_t(entry.second->Channel());
        msg.value2 = 1;
        Notify(change == 1 ? NOTIFY_STREAM_NO_DATA : NOTIFY_STREAM_DATA_AGAIN, msg);
    }
}

void* CPlayBackMdl::SweepMain(void* arg)
{
    auto* module = static_cast<CPlayBackMdl*>(arg);
    std::unique_lock<std::mutex> wait(module->m_sweepWaitLock);
    while (!module->m_sweepStop) {
        // Released during the pass, so the destructor can set the stop flag without waiting for
        // the sweep.
        wait.unlock();
        module->SweepSessions();
        wait.lock();
        // The predicate ends the wait early on a stop and ignores spurious wake-ups; otherwise the
        // next pass follows after 5000 ms.
        module->m_sweepWake.wait_for(wait, std::chrono::milliseconds(kSweepMs), [module] { return module->m_sweepStop; });
    }
    return nullptr;
}
