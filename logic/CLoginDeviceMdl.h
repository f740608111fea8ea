#pragma once
// The worker module of device login (202-249): logs devices in and out through their vendor's
// device-access library, keeps their login state and status in the data store, turns a lost
// connection into a login-state notification and an alarm, and logs the devices of its re-login
// list in again on a worker of its own (a wrong password or an unknown user is not retried). It also
// takes the devices' alarm events (CDeviceAlarmMonitor), serves the outside cloud accounts
// (CCloudAccounts) and queries the states of P2P devices (CP2PStatePoller).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "logic/CLiveServices.h"
#include "logic/CLoginModuleEnv.h"
#include "logic/CWorkerMdl.h"

class CCloudAccounts;
class CCloudDeviceImporter;
class CDeviceAlarmMonitor;
class CP2PStatePoller;
class CStoreCloudDeviceHost;

class CNetSdkWrapper;
struct DEVICE_INFO;

class CLoginDeviceMdl : public CWorkerMdl {
public:
    // Results of DoLoginDevice.
    enum LoginResult { kLoggedIn = 0, kAlreadyIn = 1, kNoDevice = -1, kLoginFailed = -2 };
    // Configuration reads after a login; the channel names have no limit of their own, so a silent
    // device would otherwise hold the module (and the re-login list) for good.
    static constexpr uint32_t kChannelNamesTimeoutMs = 5000;
    static constexpr uint32_t kConfigTimeoutMs = 1000;

    explicit CLoginDeviceMdl(CProcessBase* owner, const CLiveServices& services = CLiveServices(),
                             const CLoginModuleEnv& env = CLoginModuleEnv());
    ~CLoginDeviceMdl() override;

    // The status a failed login leaves for the library's error word.
    static int32_t StatusForError(int32_t error);
    bool IsInReloginList(uint32_t deviceId);
    CDeviceAlarmMonitor& Alarms() { return *m_alarms; }
    bool IsPollingP2PStates() const;

protected:
    int OnRequest(const Inner_Envelope_t& envelope) override;
    int OnNotify(const Inner_Envelope_t& envelope) override;

private:
    struct ReloginEntry {
        uint32_t deviceId;
        int failures = 0;
        int turn = 0;
        void Advance();
    };

    int LoginDevice(const Inner_Envelope_t& request);
    int DoLoginDevice(uint32_t deviceId);
    void ReadConfigAfterLogin(CNetSdkWrapper& net, int64_t handle, DEVICE_INFO& device);
    void AddToReloginList(uint32_t deviceId);
    void RemoveFromReloginList(uint32_t deviceId);
    void OnDeviceModified(uint32_t deviceId);
    void LogoutDevice(const Inner_Msg_t& msg);
    void RestartDevice(uint32_t deviceId);
    void LogoutAllDevices();
    void NotifyLoginState(uint32_t deviceId, uint64_t lostHandle);
    void NotifyStatusChanged(uint32_t deviceId);
    void NotifyAlarm(uint32_t deviceId, uint32_t type, uint32_t channel, uint32_t time, bool start);
    void NotifyResult(uint32_t notifyId, int32_t result, int32_t value1);
    void QueryP2PStates(const Inner_Envelope_t& envelope);
    void RemoveCloudDevice(uint32_t deviceId);
    void RegisterCallbacks(bool on);
    CNetSdkWrapper* NetSdk(int vendorId) const;

    static int OnDisconnect(int64_t loginHandle, int64_t value2, uint32_t value3, uint64_t user);
    void HandleDisconnect(int64_t loginHandle);
    static int OnDeviceEvent(int64_t loginHandle, uint32_t alarmType, const void* channelStates, uint32_t length,
                             uint64_t user);
    void HandleDeviceEvent(int64_t loginHandle, uint32_t alarmType, const void* channelStates, uint32_t length);

    // Re-login worker: one listed device per turn.
    void ReloginLoop();
    // True after a login attempt (the short pause follows), false after a skipped turn or an empty list.
    bool ReloginTurn();
    bool ListedLocked(uint32_t deviceId) const;

    CLiveServices m_services;
    std::function<uint32_t()> m_clock;
    std::unique_ptr<CDeviceAlarmMonitor> m_alarms;
    std::unique_ptr<CP2PStatePoller> m_p2p;
    std::unique_ptr<CStoreCloudDeviceHost> m_storeHost;
    std::unique_ptr<CCloudDeviceImporter> m_importer;
    std::unique_ptr<CCloudAccounts> m_cloud;
    std::list<ReloginEntry> m_relogin;
    std::mutex m_reloginLock;
    std::atomic<bool> m_reloginStop{false};
    std::mutex m_sleepLock;
    std::condition_variable m_wake;
    std::thread m_reloginThread;
};
