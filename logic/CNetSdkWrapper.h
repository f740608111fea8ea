/*
 * Declares the object that owns one loaded module from construction to destruction. The path and
 * settings go in once, through the constructor, and after that callers use the export methods,
 * many of which take a handle that an earlier login or start call returned. Those methods are
 * const because they leave the wrapper's own fields alone, which does not mean that the library's
 * state stays the same. Detach is the other way out: it ends the ownership without unloading.
 */
#pragma once
// The client's handle on one loaded network library (a device-access library). Every method looks
// its export up by name when it is called and passes its arguments through unchanged; a library that
// is not loaded, or lacks the export, answers with 0, false or nothing. The function types come from
// the library's own header, so the binding and the library cannot drift apart.

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "kxsdk/KXSDK.h"
#include "logic/CBoundLibrary.h"

class CNetSdkWrapper {
public:
    // The P2P server settings handed to every network library once it is loaded.
    struct P2PServer {
        // Byte arrays give the library a char pointer directly through constData, with no
        // temporary conversion to keep alive.
        QByteArray address;   // UTF-8
        // Cast to uint32_t when handed over, so a negative value would arrive as a large positive
        // one.
        int32_t port = 0;
        QByteArray loginName;
        QByteArray loginPassword;
        int32_t kind = 0;
    };

    // Loads the library, reports a failed load once, initialises it for the vendor and hands it the
    // P2P server settings.
    CNetSdkWrapper(int32_t vendorId, const QString& libraryPath, const QString& libraryFolder, const P2PServer& p2p);
    // Uninitialises and frees a library that is still attached.
    ~CNetSdkWrapper();
    // A copy would hold the same module, and the second destructor would uninitialise and free it
    // again.
    CNetSdkWrapper(const CNetSdkWrapper&) = delete;
    CNetSdkWrapper& operator=(const CNetSdkWrapper&) = delete;

    // Forgets the library, which stays loaded and initialised until the process ends.
    void Detach();

    // True as soon as the module is loaded, even when InitSDK then returned false; Initialised
    // tells the two apart.
    bool IsLoaded() const { return m_library.Module() != nullptr; }
    int32_t VendorId() const { return m_vendorId; }
    // What InitSDK returned in the constructor, or false once Detach has run.
    bool Initialised() const { return m_initialised; }
    // A reference into this object, so it must not be kept beyond the wrapper's life.
    const QString& LibraryPath() const { return m_library.Path(); }
    // Stored for callers only: the load itself uses the full library path.
    const QString& LibraryFolder() const { return m_folder; }

    // Already called by the constructor. A call from outside does not update Initialised.
    bool InitSDK(uint32_t vendorId) const;
    void UnInitSDK() const;
    // Returns a handle for the methods that take loginHandle; 0 is the value given when the
    // library cannot be reached.
    int64_t LoginDevice(const char* address, uint32_t port, const char* user, const char* password, void* loginInfo,
                        int32_t* error, int32_t loginType) const;
    void Logout(int64_t loginHandle) const;
    // The result, not the login handle, is what StopRealPlay and AudioEnableSend take as
    // streamHandle.
    int64_t StartRealPlay(int64_t loginHandle, uint32_t channel, uint32_t stream, uint32_t streamOption,
                          uint64_t reserved, KXSDK_DataCallback dataCallback, uint64_t user, int32_t* error) const;
    int64_t StopRealPlay(int64_t streamHandle, uint64_t reserved, uint32_t reserved2) const;
    int64_t StartTalk(int64_t loginHandle, void* talkParameters, void* receiveCallback, uint64_t user, uint32_t valueA,
                      uint32_t valueB) const;
    int64_t StopTalk(int64_t talkHandle, uint32_t valueA) const;
    bool SendTalkData(int64_t talkHandle, const void* data, uint32_t length) const;
    // Takes a timeout and a condition, which SetDevConfig has no place for.
    bool GetDevConfig(int64_t loginHandle, uint32_t command, uint32_t channel, void* condition, void* record,
                      uint32_t timeoutMs, uint32_t selector, uint8_t raw) const;
    bool SetDevConfig(int64_t loginHandle, uint32_t command, int32_t channel, void* record, int32_t selector,
                      uint8_t raw) const;
    int64_t MakeKeyFrame(int64_t loginHandle, uint32_t channel, uint32_t stream) const;
    bool SendPtzCtrl(int64_t loginHandle, uint32_t channel, uint32_t ptzCommand, void* ptzParam, uint64_t unused1,
                     int32_t unused2, uint8_t unused3) const;
    int32_t QueryRecrodFile(void* queryCondition, KXSDK_SearchCallback resultCallback, uint64_t user) const;
    int64_t PlaybackByRecordFile(int64_t loginHandle, uint32_t channel, void* recordFile, void* progressCallback,
                                 void* dataCallback, uint64_t user) const;
    int64_t DownLoadByRecordFile(int64_t loginHandle, uint32_t channel, void* recordFile, const char* localPath,
                                 void* callback, uint64_t user) const;
    int64_t PlaybackByTime(int64_t loginHandle, uint32_t channel, uint32_t startTime, uint32_t endTime,
                           void* progressCallback, void* dataCallback, uint64_t user, uint32_t unused,
                           uint32_t streamWord) const;
    bool PlaybackControl(int64_t playbackHandle, uint32_t command, uint32_t value, uint64_t unused) const;
    bool PausePlayback(int64_t playbackHandle, uint64_t unused1, uint32_t unused2, uint8_t pause) const;
    // Needs a playbackHandle, whereas StopDownLoad takes a downloadHandle; both are plain int64_t,
    // so the compiler does not catch a mix-up.
    bool StopPlayback(int64_t playbackHandle, uint64_t unused1, uint32_t unused2) const;
    bool StopDownLoad(int64_t downloadHandle, uint64_t unused1, uint32_t unused2) const;
    bool SeekPlayBack(int64_t playbackHandle, uint32_t position, uint32_t time, uint64_t unused1,
                      uint32_t unused2) const;
    bool SearchDevice(void* devices, uint32_t* count, uint32_t timeoutMs) const;
    void SetMessageCallback(uint32_t kind, void* callback, uint64_t user) const;
    void SynDeviceTime(int64_t loginHandle) const;
    bool IoControl(int64_t loginHandle, uint32_t code, void* buffer, uint32_t length) const;
    bool InitP2PServerAddress(const char* serverAddress, uint32_t port, const char* loginName,
                              const char* loginPassword, uint32_t kind) const;
    int64_t MouseClick(int64_t loginHandle, void* mouseRecord) const;
    // True only when the low byte of the export's result is non-zero.
    bool Upgrade(int64_t loginHandle, const char* firmwarePath, uint32_t upgradeType, void* progressCallback,
                 uint64_t user) const;
    int64_t SetDevStatusChangeCallback(KXSDK_DevStateCallback callback, uint64_t user) const;
    // The array is not const because the library writes states back into it.
    int32_t HS_GerDevState(void* entries, uint32_t count) const;
    bool HS_GetConnectMode(const char* deviceId, uint32_t unused1, uint64_t unused2) const;
    int64_t AddDevice(void* first, void* second) const;
    int64_t AudioEnableSend(int64_t streamHandle, uint8_t enable) const;
    bool CheckUpgradeFromServer(int64_t loginHandle, void* information, uint32_t timeoutMs) const;
    int64_t DecDevice(void* device) const;
    int64_t DeviceEdit(void* first, void* second) const;
    int64_t DeviceShare(void* first, void* second, void* third, uint32_t value) const;
    int64_t DownLoadByTime(int64_t loginHandle, uint32_t channel, uint32_t startTime, uint32_t endTime,
                           uint32_t recordType, const char* localPath, uint8_t flag, void* callback, uint64_t user,
                           uint32_t value) const;
    int64_t ForgetPwd(const char* account) const;
    int64_t ForgetPwdCheck(const char* account, const char* code, const char* newPassword) const;
    int64_t GetAliDeviceList(void* buffer) const;
    int64_t GetDeviceList(void* buffer, uint32_t start, uint32_t count) const;
    // count points to a signed number here but to an unsigned one in SearchDevice, so one variable
    // cannot serve both.
    bool GetKXDevList(const char* account, uint32_t pageIndex, uint32_t pageSize, void* devices, int32_t* count) const;
    bool Importend() const;
    int64_t LoginAliUser(const char* account, const char* password, void* out) const;
    bool LoginKXUser(const char* user, const char* password) const;
    int64_t LoginUser(const char* account, const char* password, void* out) const;
    int64_t Registered(const char* account) const;
    int32_t SetConfigOverNet(uint32_t kind, uint32_t value, void* netCommon, uint32_t length, uint32_t value2) const;
    bool StartUpgradeFromServer(int64_t loginHandle, void* information, void* progressCallback, uint64_t user) const;
    int64_t UserRegCheck(const char* account, const char* code, const char* password) const;

private:
    // The destructor frees the module it gets from here, so a wrapper whose library was forgotten
    // frees nothing.
    CBoundLibrary m_library;
    int32_t m_vendorId;
    // Guards UnInitSDK in the destructor. The initial false covers the time until the
    // constructor's InitSDK call returns.
    bool m_initialised = false;
    QString m_folder;
};
