// A network library double for the live-module tests: live streams, record searches, time
// playbacks and the stream-message callback, each logged; the test raises stream events, answers
// searches and ends playbacks as the library's threads would.

#include "kxsdk/KXSDK.h"
#include "store/RecordQueryCond.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// Lets the test find the control functions by name even where symbols are hidden by default.
#define NET_DOUBLE_API __attribute__((visibility("default")))

namespace {

using StreamMessage = int (*)(int64_t streamHandle, uint32_t eventCode, uint64_t user);
using Progress = void (*)(int64_t, uint32_t, uint32_t, void*);

// Guards all the state below. It is not recursive, so it must be released before a callback runs.
std::mutex g_lock;
std::string g_log;
// Starts above 0 because a playback handle of 0 means failure. Reset leaves it alone, so handles
// are not reused between tests.
int64_t g_nextHandle = 1000;
StreamMessage g_streamMessage = nullptr;
uint64_t g_streamUser = 0;
// Non-null while a search waits for its answer.
KXSDK_SearchCallback g_search = nullptr;
uint64_t g_searchUser = 0;
// One slot: a later playback replaces the callback and user of an earlier one.
Progress g_progress = nullptr;
void* g_playbackUser = nullptr;
bool g_failPlayback = false;
bool g_stopResult = true;

// The caller holds g_lock; taking it here would deadlock.
void Record(const std::string& line)
{
    g_log += line + "\n";
}

std::string N(int64_t value)
{
    return std::to_string(value);
}

// Callbacks come on a thread of the library, never on the caller's.
template <typename Fn>
void OnLibraryThread(Fn&& call)
{
    // Joining means the callback has finished when the control function returns, so the test can
    // check its effects at once. The caller must not hold a lock that the callback needs.
    std::thread(std::forward<Fn>(call)).join();
}

}  // namespace

extern "C" {

// Copies the start of the log and always ends it with a terminator: 20 characters read with size 8
// give the first 7. The size must be at least 1.
NET_DOUBLE_API void LiveDouble_Log(char* out, int size)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const size_t n = std::min(g_log.size(), size_t(size - 1));
    g_log.copy(out, n);
    out[n] = '\0';
}

// Keeps the stream and playback callbacks, so a module that registered earlier still receives
// events after a reset.
NET_DOUBLE_API void LiveDouble_Reset()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_log.clear();
    g_search = nullptr;
    g_failPlayback = false;
    g_stopResult = true;
}

NET_DOUBLE_API void LiveDouble_Set(bool failPlayback, bool stopResult)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_failPlayback = failPlayback;
    g_stopResult = stopResult;
}

NET_DOUBLE_API void LiveDouble_StreamEvent(int64_t streamHandle, uint32_t eventCode)
{
    std::unique_lock<std::mutex> guard(g_lock);
    const StreamMessage callback = g_streamMessage;
    const uint64_t user = g_streamUser;
    // Released first because the callback may call back into this library, for example to stop the
    // stream. With the lock held, that call would wait for this thread while this thread waits in
    // join.
    guard.unlock();
    if (callback)
        OnLibraryThread([=] { callback(streamHandle, eventCode, user); });
}

// Answers the pending search with `count` (its records are not read).
NET_DOUBLE_API void LiveDouble_AnswerSearch(int32_t count)
{
    std::unique_lock<std::mutex> guard(g_lock);
    const KXSDK_SearchCallback callback = g_search;
    const uint64_t user = g_searchUser;
    // Cleared before the callback runs, so the callback can start the next search without being
    // refused, and a second answer without a new query does nothing.
    g_search = nullptr;
    guard.unlock();
    if (callback)
        OnLibraryThread([=] { callback(nullptr, count, user); });
}

// The end of the time playback `handle`.
NET_DOUBLE_API void LiveDouble_EndPlayback(int64_t handle)
{
    // The callback stays set afterwards, and the handle is passed on without checking that such a
    // playback was started.
    std::unique_lock<std::mutex> guard(g_lock);
    const Progress progress = g_progress;
    void* user = g_playbackUser;
    guard.unlock();
    if (progress)
        OnLibraryThread([=] { progress(handle, 300, 0xFFFFFFFFu, user); });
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

void Kvxn_SetMessageCallback(uint32_t kind, void* callback, uint64_t user)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Record("SetMessageCallback " + N(kind));
    // Other kinds are logged, but their callbacks are not kept.
    if (kind == 10) {
        g_streamMessage = reinterpret_cast<StreamMessage>(callback);
        g_streamUser = user;
    }
}

// Always succeeds. The data callback is dropped, so a stream from here delivers no data.
int64_t Kvxn_StartRealPlay(int64_t, uint32_t channel, uint32_t stream, uint32_t, uint64_t, KXSDK_DataCallback,
                           uint64_t, int32_t* error)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const int64_t handle = g_nextHandle++;
    Record("StartRealPlay " + N(channel) + " stream " + N(stream) + " -> " + N(handle));
    if (error)
        *error = 0;
    return handle;
}

int64_t Kvxn_StopRealPlay(int64_t streamHandle, uint64_t, uint32_t)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Record("StopRealPlay " + N(streamHandle));
    return 1;
}

int32_t Kvxn_QueryRecrodFile(void* queryCondition, KXSDK_SearchCallback resultCallback, uint64_t user)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const auto* c = static_cast<const RECORD_QUERY_COND*>(queryCondition);
    // Logged before the pending check, so a refused query shows up in the log too.
    Record("Query login " + N(int64_t(c->LoginHandle)) + " channel " + N(c->channelNo) + " span " +
           N(int64_t(c->endTime) - int64_t(c->startTime)) + " type " + N(c->recordType) + " rows " + N(c->maxRows));
    if (g_search)
        return -1;   // one search at a time
    g_search = resultCallback;
    g_searchUser = user;
    return 0;
}

int64_t Kvxn_PlaybackByTime(int64_t, uint32_t channel, uint32_t startTime, uint32_t endTime, void* progressCallback,
                            void*, uint64_t user, uint32_t, uint32_t streamWord)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // A failed start returns 0, uses up no handle number and leaves the previous playback's
    // callback in place.
    const int64_t handle = g_failPlayback ? 0 : g_nextHandle++;
    // Widened before subtracting: 1000 to 4600 logs span 3600, and a reversed range logs a
    // negative span instead of wrapping around.
    Record("PlaybackByTime " + N(channel) + " span " + N(int64_t(endTime) - int64_t(startTime)) + " word " +
           N(streamWord) + " -> " + N(handle));
    if (handle) {
        g_progress = reinterpret_cast<Progress>(progressCallback);
        g_playbackUser = reinterpret_cast<void*>(uintptr_t(user));
    }
    return handle;
}

bool Kvxn_StopPlayback(int64_t playbackHandle, uint64_t, uint32_t)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Record("StopPlayback " + N(playbackHandle));
    return g_stopResult;
}

bool Kvxn_PausePlayback(int64_t playbackHandle, uint64_t, uint32_t, uint8_t pause)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Record("PausePlayback " + N(playbackHandle) + " " + N(pause));
    return true;
}

}  // extern "C"
