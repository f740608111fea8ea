#pragma once
// The worker module of live video (152-199): one live session per device channel in use, opened,
// closed, swapped and switched in the windows of the grid, with local recording, snapshots, the
// picture and sound settings and instant playback; window states and file reports go back to the
// pages. Three background threads keep watch: the disk and file-split check and the stall check
// (every 5 s), and the stream events that vendor libraries report (one a second).
//
// The map shares its sessions: a handler keeps the session it found alive after the lock is
// released, so a close on another path can never free it under the handler. Sessions are only
// worked on from the module's own thread: the background threads and the library callbacks post
// what they found into its inbox.
//
// Stream opens run side by side on a few open workers, each on its own session: a new open starts
// at once unless its channel is opening already; every other message waits, in order, until the
// opens before it have finished (an open then a close of a window never swap), the background
// checks until no open runs.

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include <QString>

#include "logic/CLiveServices.h"
#include "logic/COpenWorkers.h"
#include "logic/CPeriodicWorker.h"
#include "logic/CWorkerMdl.h"
#include "logic/IInstantPlaybackListener.h"

class CRealPlaySession;

class CRealPlayMdl : public CWorkerMdl, public IInstantPlaybackListener {
public:
    using SessionPtr = std::shared_ptr<CRealPlaySession>;
    // The free MiB of the file system that holds a folder; false when the query fails.
    using FreeSpaceQuery = std::function<bool(uint32_t* freeMiB, const QString& folder)>;
    // Seconds since 1970.
    using Clock = std::function<uint32_t()>;

    static constexpr unsigned kCheckMs = 5000;
    static constexpr unsigned kStreamEventMs = 1000;
    static constexpr int32_t kReplayRows = 50;
    static constexpr uint32_t kStreamMessageKind = 10;
    static constexpr int kOpenWorkers = 8;

    // Registers the stream-message callback with every network library and starts the stall check.
    explicit CRealPlayMdl(CProcessBase* owner, const CLiveServices& services = CLiveServices());
    ~CRealPlayMdl() override;

    // The disk query and the clock of the checks; the program's own unless set before the first
    // recording starts.
    void SetCheckServices(FreeSpaceQuery freeSpace, Clock clock);
    bool DiskCheckRunning() const { return m_diskCheck.Running(); }
    bool StreamEventsRunning() const { return m_streamEvents.Running(); }

    // Applies a record search's answer to the instant-playback request (178) that started it; on the
    // module's thread. A count below 1 means nothing was found.
    void TimePlayBack(const Inner_Envelope_t& request, int32_t count);
    void OnInstantProgress(uint32_t deviceId, uint32_t channel, int32_t position, uint32_t playTime) override;
    // Callbacks of the device libraries; `user` is a token of CCallbackTargets.
    static int RecordSearchCallback(void* records, int32_t count, uint64_t user);
    static int StreamMessageCallback(int64_t streamHandle, uint32_t eventCode, uint64_t user);

    static std::string SessionKey(uint32_t deviceId, uint32_t channel);
    // The snapshot path for the device channel and event code, its file made empty so no other takes
    // the name; empty without a device record.
    QString BuildCaptureFileName(uint32_t deviceId, uint32_t channel, int eventCode, uint32_t& captureTime) const;

    SessionPtr FindSession(const std::string& key);
    SessionPtr FindSessionByHandle(int64_t streamHandle);

protected:
    int OnRequest(const Inner_Envelope_t& envelope) override;
    int OnNotify(const Inner_Envelope_t& envelope) override;

private:
    void AddSession(const std::string& key, const SessionPtr& session);
    void RemoveSession(const std::string& key);
    void ClearSessions();

    void HandleOpenVideo(const Inner_Msg_t& msg);
    // True when the envelope waits behind the opens running now; it is handled when they finish.
    bool HoldBehindOpens(const Inner_Envelope_t& envelope);
    // An open of a channel that is not opening already, which may start beside the others.
    bool CanOpenAside(const Inner_Envelope_t& envelope) const;
    // Hands on the held envelopes that need not wait any more.
    void ReleaseHeld();
    void OpenAside(const Inner_Msg_t& msg, const SessionPtr& session);
    // On the module's thread, with the open's message and its result.
    void FinishOpen(const Inner_Msg_t& done);
    // The window state of a finished open; the capture and widget it asked for.
    void AfterOpen(const Inner_Msg_t& msg, const SessionPtr& session, int32_t state);
    int HandleCloseVideo(const Inner_Envelope_t& request);
    int HandleCloseVideoByDevID(const Inner_Envelope_t& request);
    void HandleDevLogout(const Inner_Msg_t& msg);
    int HandleSwapWindow(const Inner_Envelope_t& request);
    int HandleSwitchStream(const Inner_Envelope_t& request);
    int HandleStartRecord(const Inner_Envelope_t& request);
    int HandleStopRecord(const Inner_Envelope_t& request);
    void HandleCapture(const Inner_Msg_t& msg);
    void HandleSoundAndPicture(const Inner_Msg_t& msg);
    void HandleGetColor(const Inner_Msg_t& msg);
    void HandleGetVolume(const Inner_Msg_t& msg);
    void HandleRectangle(const Inner_Msg_t& msg);
    void HandleDigitalZoom(const Inner_Msg_t& msg);
    // 172 the area rule, 173 the crossing line, 174 the human-detection box.
    void HandleAnalysis(const Inner_Msg_t& msg);
    // Runs `work` on the session of the message's device and channel with the session lock held, so
    // that no close on another path runs meanwhile; false when the key has no session.
    bool WithSession(const Inner_Msg_t& msg, const std::function<void(CRealPlaySession&)>& work);
    void HandleQueryReplay(const Inner_Envelope_t& envelope);
    void HandleStopReplay(const Inner_Msg_t& msg);
    void HandlePauseReplay(const Inner_Msg_t& msg);
    void HandleSeekReplay(const Inner_Msg_t& msg);
    // Work the background threads and callbacks handed to the module's thread.
    void HandleInternal(const Inner_Msg_t& msg);

    // Stops the session's instant playback; when the library confirms it, the channel's state goes
    // off and notification 30 follows.
    void StopReplay(CRealPlaySession& session);
    // A stream closed under an instant playback: the channel's instant state goes off (30).
    void ForgetReplay(CRealPlaySession& session);
    void NoteReplayClosed(const CRealPlaySession& session);
    // The session a replay request names, null when its device or session is gone.
    SessionPtr ReplaySession(const Inner_Msg_t& msg);
    void PostChannelNote(uint32_t msgId, uint32_t deviceId, uint32_t channel, int32_t param2);
    void PostInternal(uint32_t msgId, Inner_Msg_t& msg);
    uint32_t Now() const;

    // Background passes: the threads' turns, and what they hand to the module's thread.
    bool StreamCheckTurn();
    bool DiskCheckTurn();
    bool StreamEventTurn();
    void CheckStreams();
    void StopAllRecordings(int reason);
    void SplitRecordings();
    void QueueStreamEvent(int64_t streamHandle, uint32_t eventCode);
    void HandleStreamEvent(int64_t streamHandle, uint32_t eventCode);

    // Closes every open session of the device; the recordings end with `reason`. True when one was closed.
    bool CloseDeviceSessions(uint32_t deviceId, int reason);
    // Ends one session's stream: its recording reported, its instant playback forgotten, its entry reset.
    void CloseSessionStream(CRealPlaySession& session, int reason);
    void CaptureAfterOpen(CRealPlaySession& session, const Inner_Msg_t& open);
    void Respond(const Inner_Envelope_t& request);
    void PostWndState(const Inner_Msg_t& open, int32_t state);
    void PostRecordDone(uint32_t deviceId, uint32_t channel, int reason, uint32_t start, uint32_t stop,
                        const QString& file, const QString& folder);
    void PostRecordDone(const CRealPlaySession& session, int reason);
    // Stops the session's recording, if one runs, and reports its file.
    void EndRecording(CRealPlaySession& session, int reason);

    CLiveServices m_services;
    std::map<std::string, SessionPtr> m_sessions;
    std::mutex m_sessionLock;
    const uint64_t m_token;
    // Each record search of an instant playback keeps its own request, by its callback token;
    // used on the module's thread only.
    std::map<uint64_t, Inner_Envelope_t> m_replaySearches;
    FreeSpaceQuery m_freeSpace;
    Clock m_clock;
    std::atomic<bool> m_streamCheckQueued{false};
    bool m_dropping = false;   // some live stream lost pictures at the last check (module thread)
    std::atomic<bool> m_splitQueued{false};
    std::mutex m_streamEventLock;
    std::deque<std::pair<int64_t, uint32_t>> m_streamEventQueue;
    // The channels opening on the workers now (one open each), and what waits for them (module thread).
    std::set<std::string> m_openingKeys;
    std::deque<Inner_Envelope_t> m_held;        // the pages' messages, in their order
    std::deque<Inner_Envelope_t> m_heldTurns;   // the background checks' work
    bool m_releasing = false;                   // the envelope dispatched now was held already
    // Last: their turns use the members above until the destructor stops them.
    COpenWorkers m_openWorkers{kOpenWorkers};
    CPeriodicWorker m_diskCheck;
    CPeriodicWorker m_streamCheck;
    CPeriodicWorker m_streamEvents;
};
