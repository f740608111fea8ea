#pragma once
// The worker module of live video (152-199): one live session per device channel in use, opened,
// closed, swapped and switched in the windows of the grid, with local recording, snapshots and the
// picture and sound settings; window states and file reports go back to the pages.
//
// The map shares its sessions: a handler keeps the session it found alive after the lock is
// released, so a close on another path can never free it under the handler.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <QString>

#include "logic/CLiveServices.h"
#include "logic/CWorkerMdl.h"

class CRealPlaySession;

class CRealPlayMdl : public CWorkerMdl {
public:
    using SessionPtr = std::shared_ptr<CRealPlaySession>;

    explicit CRealPlayMdl(CProcessBase* owner, const CLiveServices& services = CLiveServices());
    ~CRealPlayMdl() override;

    static std::string SessionKey(uint32_t deviceId, uint32_t channel);
    // The snapshot path for the device channel and event code; empty without a device record.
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

    // Closes every open session of the device; the recordings end with `reason`. True when one was closed.
    bool CloseDeviceSessions(uint32_t deviceId, int reason);
    void CaptureAfterOpen(CRealPlaySession& session, const Inner_Msg_t& open);
    void Respond(const Inner_Envelope_t& request);
    void PostWndState(const Inner_Msg_t& open, int32_t state);
    void PostRecordDone(uint32_t deviceId, uint32_t channel, int reason, uint32_t start, uint32_t stop,
                        const QString& file, const QString& folder);
    void PostRecordDone(const CRealPlaySession& session, int reason);

    CLiveServices m_services;
    std::map<std::string, SessionPtr> m_sessions;
    std::mutex m_sessionLock;
};
