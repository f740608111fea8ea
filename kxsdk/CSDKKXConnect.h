#pragma once
// The library's single connection object: the callbacks of the client, the tables of streams,
// alarm states and P2P logins, and the worker threads. Every export goes through it.

#include "app/CMyThread.h"
#include "kxsdk/CAlarmStateTable.h"
#include "kxsdk/CNetSdkApi.h"
#include "kxsdk/CP2PInfoTable.h"
#include "kxsdk/COwnCloud.h"
#include "kxsdk/CP2PPortServer.h"
#include "kxsdk/CRemotePlayback.h"
#include "kxsdk/CStreamTable.h"
#include "kxsdk/KXSDK.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace kxsdk {

// The base worker thread runs the P2P log loop.
class CSDKKXConnect : public CMyThread {
public:
    static CSDKKXConnect* GetInstance();
    static void ReleaseInstance();

    bool InitSDK(uint32_t vendorId);
    void UnInitSDK();
    void SetMessageCallback(uint32_t kind, void* callback, uint64_t user);

    int64_t LoginDevice(const char* address, uint32_t port, const char* user, const char* password, void* loginInfo,
                        int32_t* error, int32_t loginType);
    bool Logout(int64_t loginHandle);

    int64_t StartRealPlay(int64_t loginHandle, uint32_t channel, uint32_t stream, uint32_t linkValue,
                          KXSDK_DataCallback callback, uint64_t user, int32_t* error);
    bool StopRealPlay(int64_t streamHandle);

    bool GetDevConfig(int64_t loginHandle, uint32_t command, int32_t channel, void* condition, void* record,
                      uint32_t length, uint32_t timeoutMs, uint32_t selector, bool raw);
    bool SetDevConfig(int64_t loginHandle, uint32_t command, int32_t channel, void* record, uint32_t length,
                      int32_t selector, bool raw);

    bool SendPtzCtrl(int64_t loginHandle, uint32_t channel, uint32_t command, const void* ptzParam);
    int64_t MakeKeyFrame(int64_t loginHandle, uint32_t channel, uint32_t stream);
    int64_t StartTalk(int64_t loginHandle, void* receiveCallback, uint64_t user, uint32_t a, uint32_t b);
    int64_t StopTalk(int64_t talkHandle, uint32_t a);
    bool SendTalkData(int64_t talkHandle, const void* data, uint32_t length);

    // Record search: with a callback on the search thread (0 started, -1 while one runs), without
    // one at once.
    int32_t QueryRecordFile(const void* query, KXSDK_SearchCallback callback, uint64_t user);
    CRemotePlayback Playback() const { return CRemotePlayback(m_api); }

    // LAN services: search (at most 100 answers), network settings without a login.
    bool SearchDevice(void* devices, uint32_t* count, uint32_t timeoutMs);
    int32_t SetConfigOverNet(const void* record, uint32_t length);
    bool SyncDeviceTime(int64_t loginHandle);
    int64_t AudioEnableSend(int64_t streamHandle, uint8_t enable);
    bool StartDeviceRecord(int64_t loginHandle, uint32_t channel, uint32_t recordType);
    bool StopDeviceRecord(int64_t loginHandle, uint32_t channel);

    // Firmware from a file (UTF-8 path) or from the vendor's server, and the device's mouse.
    int64_t Upgrade(int64_t loginHandle, const char* path, uint32_t upgradeType, void* progress, uint64_t user);
    bool CheckUpgradeFromServer(int64_t loginHandle, void* info, uint32_t timeoutMs);
    bool StartUpgradeFromServer(int64_t loginHandle, void* info, void* progress, uint64_t user);
    int64_t MouseClick(int64_t loginHandle, const void* mouse);

    // P2P port lookup of the port server; 0 with the port on success, a failure code otherwise.
    int64_t GetHSP2PIPPort(const char* deviceId, uint32_t* port, P2PInfoRecord* entry);
    // Kind 2 keeps the Goolink-family settings, kind 3 the port-server settings.
    void SetGoolinkServer(const char* address, uint32_t port, const char* fourthText);
    void SetPortServer(const char* address, const char* loginName, const char* loginPassword);
    int64_t SetDevStatusChangeCallback(KXSDK_DevStateCallback callback, uint64_t user);
    int64_t AddPreLink(const char* address);
    int32_t GetDevState(void* entries, uint32_t count);
    bool GetConnectMode(const char* deviceId);
    // Starts the P2P log loop unless it runs.
    void StartP2PLogThread();

    CP2PInfoTable& P2PInfo() { return m_p2pInfo; }
    COwnCloud& OwnCloud() { return m_ownCloud; }
    // The network library, for the account calls that pass straight through.
    const CNetSdkApi& Api() const { return m_api; }
    int64_t PortServerHandle() const { return int64_t(m_portServer.Handle()); }
    uint32_t VendorId() const { return m_vendorId.load(); }

    ~CSDKKXConnect() override;

private:
    CSDKKXConnect();
    CSDKKXConnect(const CSDKKXConnect&) = delete;
    CSDKKXConnect& operator=(const CSDKKXConnect&) = delete;

    static void MessageTrampoline(int64_t value1, int64_t value2, uint32_t value3, void* user);
    static int EventTrampoline(int64_t loginHandle, const NET_SDK_EVENT* event, int length, void* user);
    static int DataTrampoline(int64_t streamHandle, const NET_SDK_FRAME* frame, void* user);
    static void* P2PLogLoop(void* self);
    static void* SearchThreadMain(void* job);
    void OnDevEvent(int64_t loginHandle, const NET_SDK_EVENT* event);
    void RunP2PLogLoop();

    const CNetSdkApi& m_api;
    std::atomic<KXSDK_EventCallback> m_eventCallback{nullptr};
    std::atomic<uint64_t> m_eventUser{0};
    CStreamTable m_streams;
    CAlarmStateTable m_alarmStates;
    CP2PInfoTable m_p2pInfo;
    CMyThread m_searchThread;
    std::atomic<KXSDK_MessageCallback> m_messageCallback{nullptr};
    std::atomic<uint64_t> m_messageUser{0};
    std::atomic<KXSDK_SearchCallback> m_searchCallback{nullptr};
    std::atomic<uint64_t> m_searchUser{0};
    std::atomic<uint32_t> m_vendorId{0};
    std::mutex m_goolinkSettingsLock;
    std::string m_goolinkAddress;
    uint32_t m_goolinkPort = 0;
    std::string m_goolinkText;
    CP2PPortServer m_portServer;
    COwnCloud m_ownCloud;
    std::atomic<KXSDK_DevStateCallback> m_devStateCallback{nullptr};
    std::atomic<uint64_t> m_devStateUser{0};

    std::mutex m_logLock;
    std::condition_variable m_logWake;
    bool m_stopRequested = false;
    std::atomic<bool> m_logThreadStarted{false};
};

}  // namespace kxsdk
