#pragma once
// The worker module of playback and download (402-499): record searches on devices, and one
// playback or download session per device channel ("device:channel"), started, steered and
// stopped by request. Requests name what they act on by ids of the playback store. A sweep thread
// asks every session every 5 s whether its data still flows.

#include <map>
#include <memory>
#include <string>

#include <mutex>

#include "app/CMyThread.h"
#include "logic/CPlaybackServices.h"
#include "logic/CWorkerMdl.h"
#include "logic/IPlaybackListener.h"
#include "store/RecordFileInfo.h"

class CPlaybackSession;

class CPlayBackMdl : public CWorkerMdl, public IPlaybackListener {
public:
    static constexpr unsigned kSweepMs = 5000;

    explicit CPlayBackMdl(CProcessBase* owner);
    CPlayBackMdl(CProcessBase* owner, const CPlaybackServices& services);
    // Stops the sweep, then deletes every session.
    ~CPlayBackMdl() override;

    void OnPlaybackEvent(int32_t event, CPlaybackSession* session, uint32_t value) override;

    // The device library's answer to a record search; `user` is the search's callback block.
    static int RecordResultCallback(void* records, int32_t count, uint64_t user);
    void OnRecordResult(uint32_t contextId, const RECORD_FILE_INFO* records, int32_t count);

    // One pass of the sweep (what the sweep thread does every 5 s).
    void SweepSessions();
    int SessionCount();
    static std::string SessionKey(uint32_t deviceId, uint32_t channel);

protected:
    int OnRequest(const Inner_Envelope_t& envelope) override;
    int OnNotify(const Inner_Envelope_t& envelope) override;
    int OnResponse(const Inner_Envelope_t& response, const Inner_Envelope_t& request) override;

private:
    struct SearchBlock {
        uint32_t contextId;
        CPlayBackMdl* module;
    };
    // Key and device of the playback a request names.
    struct PlaybackTarget {
        bool found = false;
        uint32_t deviceId = 0;
        uint32_t channel = 0;
    };

    int SearchRecords(const Inner_Envelope_t& envelope);
    int OpenPlayback(const Inner_Envelope_t& envelope);
    int OpenFilePlayback(const Inner_Envelope_t& envelope, uint32_t kind);
    int OpenTimePlayback(const Inner_Envelope_t& envelope, uint32_t kind);
    int StopPlayback(const Inner_Envelope_t& envelope);
    int PausePlayback(const Inner_Envelope_t& envelope);
    int SeekPlayback(const Inner_Envelope_t& envelope);
    int SetPlaybackSpeed(const Inner_Envelope_t& envelope);
    int SwitchAudio(const Inner_Envelope_t& envelope);
    int Freeze(const Inner_Envelope_t& envelope);

    // The idle session of a device channel, with a download's target path set; 0, or the refusal.
    int32_t PrepareSession(const Inner_Envelope_t& envelope, uint32_t deviceId, uint32_t channel, bool download,
                           CPlaybackSession** session);
    PlaybackTarget TargetOf(uint32_t playId, bool fileKind);
    CPlaybackSession* SessionOf(const PlaybackTarget& target);
    // A busy session (one holding a handle) answers null and sets `busy`.
    CPlaybackSession* IdleSession(uint32_t deviceId, uint32_t channel, bool* busy);
    CPlaybackSession* FindSession(const std::string& key);
    CPlaybackSession* AddSession(const std::string& key);
    void RemoveSession(const std::string& key);
    // Result 0 is answered now (the handler then returns 0); any other result is returned.
    int Answer(const Inner_Envelope_t& request, int32_t result);
    void Notify(uint32_t msgId, const Inner_Msg_t& content);
    static void* SweepMain(void* arg);

    CPlaybackServices m_services;
    std::map<std::string, std::unique_ptr<CPlaybackSession>> m_sessions;
    std::mutex m_sessionLock;   // a std::mutex: ThreadSanitizer sees it
    CMyThread m_sweep;
    bool m_sweepStop = false;
    std::mutex m_sweepWaitLock;
    std::condition_variable m_sweepWake;
};
