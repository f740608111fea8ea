#pragma once
// Device-access library: the exported functions over the device network library.
// Handles are opaque 64-bit values, 0 meaning failure or no handle. "user" values are handed back
// to callbacks unchanged. Texts are UTF-8.

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define KXSDK_API __attribute__((visibility("default")))

// Live frames: stream handle, frame kind, data (valid only during the call), length, user.
typedef int (*KXSDK_DataCallback)(int64_t streamHandle, uint32_t frameKind, const void* data, uint32_t length,
                                  uint64_t user);
// Kind 3: the network library's message values unchanged; the client takes it as a lost connection.
typedef int (*KXSDK_MessageCallback)(int64_t loginHandle, int64_t value2, uint32_t value3, uint64_t user);
// Kind 0: login handle, alarm type, 32 channel state bytes, their count (32), user.
typedef int (*KXSDK_EventCallback)(int64_t loginHandle, uint32_t alarmType, const void* channelStates,
                                   uint32_t length, uint64_t user);
// Record search results: array of RECORD_FILE_INFO, count or -1, user.
typedef int (*KXSDK_SearchCallback)(void* records, int32_t count, uint64_t user);
// Device-state changes: DEV_STATE_ENTRY, new state, user.
typedef int (*KXSDK_DevStateCallback)(void* entry, uint32_t state, uint64_t user);

KXSDK_API bool Kvxn_InitSDK(uint32_t vendorId);
KXSDK_API void Kvxn_UnInitSDK(void);
KXSDK_API int64_t Kvxn_LoginDevice(const char* address, uint32_t port, const char* user, const char* password,
                                   void* loginInfo, int32_t* error, int32_t loginType);
KXSDK_API bool Kvxn_Logout(int64_t loginHandle);
// Opens a live stream; its frames go to dataCallback with `user` handed back. A stream opened with a
// user value of 0 (or no callback) delivers no frames at all: the library drops every frame of a
// stream whose callback or user value is null, so pass a non-zero user value.
KXSDK_API int64_t Kvxn_StartRealPlay(int64_t loginHandle, uint32_t channel, uint32_t stream, uint32_t streamOption,
                                     uint64_t reserved, KXSDK_DataCallback dataCallback, uint64_t user,
                                     int32_t* error);
KXSDK_API int64_t Kvxn_StopRealPlay(int64_t streamHandle, uint64_t reserved, uint32_t reserved2);
KXSDK_API int64_t Kvxn_StartTalk(int64_t loginHandle, void* talkParameters, void* receiveCallback, uint64_t user,
                                 uint32_t valueA, uint32_t valueB);
KXSDK_API int64_t Kvxn_StopTalk(int64_t talkHandle, uint32_t valueA);
KXSDK_API bool Kvxn_SendTalkData(int64_t talkHandle, const void* data, uint32_t length);
// Configuration by client command number. raw non-zero asks for the device command unchanged; these
// exports carry no buffer length to bound it, so a raw read or write fails without a device call.
KXSDK_API bool Kvxn_GetDevConfig(int64_t loginHandle, uint32_t command, uint32_t channel, void* condition,
                                 void* record, uint32_t timeoutMs, uint32_t selector, uint8_t raw);
KXSDK_API bool Kvxn_SetDevConfig(int64_t loginHandle, uint32_t command, int32_t channel, void* record,
                                 int32_t selector, uint8_t raw);
KXSDK_API int64_t Kvxn_MakeKeyFrame(int64_t loginHandle, uint32_t channel, uint32_t stream);
KXSDK_API bool Kvxn_SendPtzCtrl(int64_t loginHandle, uint32_t channel, uint32_t ptzCommand, void* ptzParam,
                                uint64_t unused1, int32_t unused2, uint8_t unused3);
KXSDK_API int32_t Kvxn_QueryRecrodFile(void* queryCondition, KXSDK_SearchCallback resultCallback, uint64_t user);
KXSDK_API int64_t Kvxn_PlaybackByRecordFile(int64_t loginHandle, uint32_t channel, void* recordFile,
                                            void* progressCallback, void* dataCallback, uint64_t user);
KXSDK_API int64_t Kvxn_DownLoadByRecordFile(int64_t loginHandle, uint32_t channel, void* recordFile,
                                            const char* localPath, void* callback, uint64_t user);
KXSDK_API int64_t Kvxn_PlaybackByTime(int64_t loginHandle, uint32_t channel, uint32_t startTime, uint32_t endTime,
                                      void* progressCallback, void* dataCallback, uint64_t user, uint32_t unused,
                                      uint32_t streamWord);
KXSDK_API bool Kvxn_PlaybackControl(int64_t playbackHandle, uint32_t command, uint32_t value, uint64_t unused);
KXSDK_API bool Kvxn_PausePlayback(int64_t playbackHandle, uint64_t unused1, uint32_t unused2, uint8_t pause);
KXSDK_API bool Kvxn_StopPlayback(int64_t playbackHandle, uint64_t unused1, uint32_t unused2);
KXSDK_API bool Kvxn_StopDownLoad(int64_t downloadHandle, uint64_t unused1, uint32_t unused2);
KXSDK_API bool Kvxn_SeekPlayBack(int64_t playbackHandle, uint32_t position, uint32_t time, uint64_t unused1,
                                 uint32_t unused2);
KXSDK_API bool Kvxn_SearchDevice(void* devices, uint32_t* count, uint32_t timeoutMs);
KXSDK_API void Kvxn_SetMessageCallback(uint32_t kind, void* callback, uint64_t user);
KXSDK_API bool Kvxn_SynDeviceTime(int64_t loginHandle);
KXSDK_API bool Kvxn_IoControl(int64_t loginHandle, uint32_t code, void* buffer, uint32_t length);
KXSDK_API bool KVXN_InitP2PServerAddress(const char* serverAddress, uint32_t port, const char* loginName,
                                         const char* loginPassword, uint32_t kind);
KXSDK_API int64_t KVXN_MouseClick(int64_t loginHandle, void* mouseRecord);
KXSDK_API int64_t KVXN_Upgrade(int64_t loginHandle, const char* firmwarePath, uint32_t upgradeType,
                               void* progressCallback, uint64_t user);
KXSDK_API int64_t KVXN_SetDevStatusChangeCallback(KXSDK_DevStateCallback callback, uint64_t user);
KXSDK_API int64_t KVXN_AddPreLink(const char* address);
KXSDK_API int32_t KVXN_HS_GerDevState(void* entries, uint32_t count);
KXSDK_API bool KVXN_HS_GetConnectMode(const char* deviceId, uint32_t unused1, uint64_t unused2);
KXSDK_API int64_t KVXN_AddDevice(void* first, void* second);
KXSDK_API int64_t KVXN_AudioEnableSend(int64_t streamHandle, uint8_t enable);
KXSDK_API bool KVXN_CheckUpgradeFromServer(int64_t loginHandle, void* information, uint32_t timeoutMs);
KXSDK_API int64_t KVXN_DecDevice(void* device);
KXSDK_API int64_t KVXN_DeviceEdit(void* first, void* second);
KXSDK_API int64_t KVXN_DeviceShare(void* first, void* second, void* third, uint32_t value);
KXSDK_API int64_t KVXN_DownLoadByTime(int64_t loginHandle, uint32_t channel, uint32_t startTime, uint32_t endTime,
                                      uint32_t recordType, const char* localPath, uint8_t flag, void* callback,
                                      uint64_t user, uint32_t value);
KXSDK_API int64_t KVXN_ForgetPwd(const char* account);
KXSDK_API int64_t KVXN_ForgetPwdCheck(const char* account, const char* code, const char* newPassword);
KXSDK_API int64_t KVXN_GetAliDeviceList(void* buffer);
KXSDK_API int64_t KVXN_GetDeviceList(void* buffer, uint32_t start, uint32_t count);
KXSDK_API bool KVXN_GetKXDevList(const char* account, uint32_t pageIndex, uint32_t pageSize, void* devices,
                                 int32_t* count);
KXSDK_API bool KVXN_Importend(void);
KXSDK_API int64_t KVXN_LoginAliUser(const char* account, const char* password, void* out);
KXSDK_API bool KVXN_LoginKXUser(const char* user, const char* password);
KXSDK_API int64_t KVXN_LoginUser(const char* account, const char* password, void* out);
KXSDK_API int64_t KVXN_Registered(const char* account);
KXSDK_API int32_t KVXN_SetConfigOverNet(uint32_t kind, uint32_t value, void* netCommon, uint32_t length,
                                        uint32_t value2);
KXSDK_API bool KVXN_StartDVRRecord(int64_t loginHandle, uint32_t channel, uint32_t recordType);
KXSDK_API bool KVXN_StartUpgradeFromServer(int64_t loginHandle, void* information, void* progressCallback,
                                           uint64_t user);
KXSDK_API bool KVXN_StopDVRRecord(int64_t loginHandle, uint32_t channel);
KXSDK_API int64_t KVXN_UserRegCheck(const char* account, const char* code, const char* password);

#ifdef __cplusplus
}
#endif
