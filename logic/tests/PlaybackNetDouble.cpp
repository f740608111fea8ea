// A network library double for the playback tests: the search, playback and download exports log
// their arguments, hand out handles, and keep the callbacks so that the test can drive progress,
// data and search answers as the library's threads would.

#include "kxsdk/KXSDK.h"
#include "store/RecordFileInfo.h"
#include "store/RecordQueryCond.h"

#include <algorithm>
#include <mutex>
#include <string>

// Calls made by the code under test are written line by line into one shared log, and the
// PlaybackDouble_ functions let the test read that log and act as the library. The four start
// calls pass through Started, which replaces the one remembered set of callbacks, user value and
// handle, so only the latest start can be driven. A search is held apart until
// PlaybackDouble_AnswerSearch takes it. One mutex covers this state, and callbacks are called
// after it is released, so they may call the exports again.
#define NET_DOUBLE_API __attribute__((visibility("default")))

namespace {

using Progress = void (*)(int64_t, uint32_t, uint32_t, void*);
using Data = void (*)(int64_t, uint32_t, const uint8_t*, uint32_t, void*);

std::mutex g_lock;
std::string g_log;
// The first successful start gets 100 and each later one a number higher. A refused start uses no
// number, and PlaybackDouble_Reset leaves the count running.
int64_t g_nextHandle = 100;
Progress g_progress = nullptr;
Data g_data = nullptr;
void* g_user = nullptr;
int64_t g_handle = 0;
KXSDK_SearchCallback g_search = nullptr;
uint64_t g_searchUser = 0;
bool g_failStarts = false;
bool g_failSeek = false;
uint8_t g_lastConfig[188];

// The caller must hold g_lock: std::mutex is not recursive, so locking here again would hang or
// worse.
void Record(const std::string& line)
{
    g_log += line + "\n";
}

// Logs first and refuses afterwards, so a start that fails on request still shows in the log. A
// refused start returns 0 and leaves the callbacks of the start before it in place.
int64_t Started(const std::string& line, void* progress, void* data, uint64_t user)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Record(line);
    if (g_failStarts)
        return 0;
    // The exports take callbacks as void*, so the compiler cannot check them: the session's
    // functions must have exactly the Progress and Data signatures.
    g_progress = reinterpret_cast<Progress>(progress);
    g_data = reinterpret_cast<Data>(data);
    g_user = reinterpret_cast<void*>(uintptr_t(user));
    g_handle = g_nextHandle++;
    return g_handle;
}

std::string N(uint64_t value)
{
    return std::to_string(value);
}

}  // namespace

extern "C" {

// Copies at most size - 1 characters and then ends the text, because std::string::copy writes no
// terminator. With size 4 and the log "Seek 100", out receives "See". The size must be at least 1.
NET_DOUBLE_API void PlaybackDouble_Log(char* out, int size)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const size_t n = std::min(g_log.size(), size_t(size - 1));
    g_log.copy(out, n);
    out[n] = '\0';
}

// Handles, user values and the last config bytes stay, but with the callbacks null the old user
// values are not passed to anyone.
NET_DOUBLE_API void PlaybackDouble_Reset()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_log.clear();
    g_progress = nullptr;
    g_data = nullptr;
    g_search = nullptr;
    g_failStarts = false;
    g_failSeek = false;
}

// Each call sets both switches, so (true, false) also ends an earlier seek failure. The first
// switch acts on the four start calls, the second on seeks.
NET_DOUBLE_API void PlaybackDouble_FailStarts(bool fail, bool failSeek)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_failStarts = fail;
    g_failSeek = failSeek;
}

// Calls the progress callback of the latest start.
NET_DOUBLE_API void PlaybackDouble_Progress(uint32_t total, uint32_t current)
{
    Progress progress;
    void* user;
    int64_t handle;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        progress = g_progress;
        user = g_user;
        handle = g_handle;
    }
    // Called without the lock, since a callback that stops the playback would otherwise wait for a
    // mutex its own thread holds. After a stop or a reset the pointer is null and the call does
    // nothing.
    if (progress)
        progress(handle, total, current, user);
}

// Reaches only playbacks: both download starts store a null data callback, so nothing happens for
// them. The block is passed on uncopied and must live until the callback returns.
NET_DOUBLE_API void PlaybackDouble_Data(const uint8_t* data, uint32_t length)
{
    Data callback;
    void* user;
    int64_t handle;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        callback = g_data;
        user = g_user;
        handle = g_handle;
    }
    if (callback)
        callback(handle, 1, data, length, user);
}

// Answers the pending search with `count` records (or -1), records numbered from `firstStart`.
NET_DOUBLE_API void PlaybackDouble_AnswerSearch(int32_t count, uint32_t firstStart, int32_t deviceId, uint8_t channel)
{
    KXSDK_SearchCallback callback;
    uint64_t user;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        callback = g_search;
        user = g_searchUser;
        // The search is taken out before it is answered, so the callback may start the next query
        // without being refused, and a second answer does nothing.
        g_search = nullptr;
    }
    if (!callback)
        return;
    // The records live on this stack frame, so the callback must copy what it wants to keep.
    // Fields not set below are zero.
    RECORD_FILE_INFO records[8] = {};
    for (int i = 0; i < count && i < 8; ++i) {
        records[i].devID = deviceId;
        records[i].channelNo = channel;
        // Starts are 600 apart and each record lasts 300: from firstStart 1000 the first runs 1000
        // to 1300 and the second 1600 to 1900.
        records[i].startTime = firstStart + uint32_t(i) * 600;
        records[i].endTime = records[i].startTime + 300;
    }
    // Both an empty answer (0) and a failed one (-1) carry a null record pointer; the count alone
    // tells them apart.
    callback(count > 0 ? records : nullptr, count, user);
}

// The buffer must hold 188 bytes. They are all zero until the first Kvxn_SetDevConfig.
NET_DOUBLE_API void PlaybackDouble_LastConfig(uint8_t* out)
{
    std::lock_guard<std::mutex> guard(g_lock);
    std::copy(g_lastConfig, g_lastConfig + sizeof g_lastConfig, out);
}

bool Kvxn_InitSDK(uint32_t)
{
    return true;
}

void Kvxn_UnInitSDK(void) {}

bool KVXN_InitP2PServerAddress(const char*, uint32_t, const char*, const char*, uint32_t)
{
    return true;
}

// Only registers the search; the answer comes later through PlaybackDouble_AnswerSearch. A query
// refused because another is pending is logged all the same.
int32_t Kvxn_QueryRecrodFile(void* queryCondition, KXSDK_SearchCallback resultCallback, uint64_t user)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const auto* condition = static_cast<const RECORD_QUERY_COND*>(queryCondition);
    Record("Query login " + N(condition->LoginHandle) + " stream " + N(condition->streamType));
    if (g_search)
        return -1;   // one search at a time
    g_search = resultCallback;
    g_searchUser = user;
    return 0;
}

// Of the record only the start time is logged, which is enough to tell which file was asked for,
// as in "PlayFile 7001 1 100".
int64_t Kvxn_PlaybackByRecordFile(int64_t loginHandle, uint32_t channel, void* recordFile, void* progressCallback,
                                  void* dataCallback, uint64_t user)
{
    const auto* record = static_cast<const RECORD_FILE_INFO*>(recordFile);
    return Started("PlayFile " + N(uint64_t(loginHandle)) + " " + N(channel) + " " + N(record->startTime),
                   progressCallback, dataCallback, user);
}

int64_t Kvxn_DownLoadByRecordFile(int64_t loginHandle, uint32_t channel, void* recordFile, const char* localPath,
                                  void* callback, uint64_t user)
{
    const auto* record = static_cast<const RECORD_FILE_INFO*>(recordFile);
    // A null path is logged as the word null, since building a std::string from a null pointer is
    // undefined.
    return Started("DownloadFile " + N(uint64_t(loginHandle)) + " " + N(channel) + " " + N(record->startTime) + " " +
                       std::string(localPath ? localPath : "null"),
                   callback, nullptr, user);
}

int64_t Kvxn_PlaybackByTime(int64_t loginHandle, uint32_t channel, uint32_t startTime, uint32_t endTime,
                            void* progressCallback, void* dataCallback, uint64_t user, uint32_t unused,
                            uint32_t streamWord)
{
    return Started("PlayTime " + N(uint64_t(loginHandle)) + " " + N(channel) + " " + N(startTime) + " " + N(endTime) +
                       " " + N(unused) + " stream " + N(streamWord),
                   progressCallback, dataCallback, user);
}

int64_t KVXN_DownLoadByTime(int64_t loginHandle, uint32_t channel, uint32_t startTime, uint32_t endTime,
                            uint32_t recordType, const char* localPath, uint8_t flag, void* callback, uint64_t user,
                            uint32_t value)
{
    return Started("DownloadTime " + N(uint64_t(loginHandle)) + " " + N(channel) + " " + N(startTime) + " " +
                       N(endTime) + " " + N(recordType) + " " + std::string(localPath ? localPath : "null") + " " +
                       N(flag) + " format " + N(value),
                   callback, nullptr, user);
}

// The attempt is logged even when it is made to fail, so a test can see the seek and the stop that
// follows it.
bool Kvxn_SeekPlayBack(int64_t playbackHandle, uint32_t position, uint32_t time, uint64_t, uint32_t)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Record("Seek " + N(uint64_t(playbackHandle)) + " " + N(position) + " " + N(time));
    return !g_failSeek;
}

bool Kvxn_PausePlayback(int64_t playbackHandle, uint64_t, uint32_t, uint8_t pause)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Record("Pause " + N(uint64_t(playbackHandle)) + " " + N(pause));
    return true;
}

bool Kvxn_PlaybackControl(int64_t playbackHandle, uint32_t command, uint32_t value, uint64_t)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Record("Control " + N(uint64_t(playbackHandle)) + " " + N(command) + " " + N(value));
    return true;
}

// Drops the callbacks whatever handle is given, so progress or data driven after a stop reaches
// nobody.
bool Kvxn_StopPlayback(int64_t playbackHandle, uint64_t, uint32_t)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Record("StopPlayback " + N(uint64_t(playbackHandle)));
    g_progress = nullptr;
    g_data = nullptr;
    return true;
}

bool Kvxn_StopDownLoad(int64_t downloadHandle, uint64_t, uint32_t)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Record("StopDownload " + N(uint64_t(downloadHandle)));
    g_progress = nullptr;
    return true;
}

bool Kvxn_SetDevConfig(int64_t loginHandle, uint32_t command, int32_t channel, void* record, int32_t, uint8_t)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // The channel is signed and goes through std::to_string directly; N would turn -1 into a huge
    // unsigned number.
    Record("SetConfig " + N(uint64_t(loginHandle)) + " " + N(command) + " " + std::to_string(channel));
    // The length argument is ignored and 188 bytes are always copied, so the caller's record must
    // be at least that long.
    std::copy(static_cast<uint8_t*>(record), static_cast<uint8_t*>(record) + sizeof g_lastConfig, g_lastConfig);
    return true;
}

int64_t KVXN_AudioEnableSend(int64_t streamHandle, uint8_t enable)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Record("Audio " + N(uint64_t(streamHandle)) + " " + N(enable));
    return 1;
}

}  // extern "C"
