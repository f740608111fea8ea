#pragma once
// libNetSdkModule.so: the device network library. Speaks TCP to the devices (rurivi-devsim).
//
// The device functions are exported by ordinal: ordinal n is the C symbol "Ordinal_<n>"
// (platform::GetProcAddress(lib, n) resolves it). A few are exported by name (NET_SDK_*).
// Bind with the exact types below, e.g. `auto login = reinterpret_cast<decltype(&Ordinal_5)>(p)`.
//
// Handles (login, stream, playback, download, talk, upgrade) are 64-bit, 0 = failure.
// Texts are in the device code page. Every callback is called on one of the library's own
// threads, never on the caller's; a callback may call back into the library except to close the
// very handle whose callback is running (stream, playback, download, talk).

#include <cstdint>

#include "NetSdkRecords.h"

#pragma GCC visibility push(default)
extern "C" {

// ---- Error codes (ordinal 3, login error output, write results) ----
enum {
    NET_SDK_ERR_NONE = 0,                     // also "network error" as a login error word
    NET_SDK_LOGIN_OK_NOTICE = 1,              // login error word on success with a notice
    NET_SDK_ERR_BUSY = 7,                     // system busy
    NET_SDK_ERR_UNAUTHORIZED = -3,
    NET_SDK_ERR_PRELINK_NONE = -10000,        // ordinal 62: no pre-link started for the address
    NET_SDK_ERR_TIMEOUT = -10005,             // no answer within the time-out
    NET_SDK_ERR_INVALID_HANDLE = -10009,
    NET_SDK_ERR_OPEN_CHANNEL = -11200,        // error while opening the channel
    NET_SDK_ERR_CONNECT_CAMERA = -11202,      // camera behind the channel unreachable
    NET_SDK_ERR_DIGITAL_NOT_CONNECTED = -11204,
    NET_SDK_ERR_WRONG_PASSWORD = -11301,
    NET_SDK_ERR_NO_SUCH_USER = -11302,
    NET_SDK_ERR_LOCKED = -11303,
    NET_SDK_ERR_BLACKLIST = -11304,
    NET_SDK_ERR_IN_USE = -11305,
    NET_SDK_ERR_LOGIN_OTHER = -11306,
    NET_SDK_ERR_HOST_NOT_FOUND = -11307,      // unreachable: nothing answers at the address
    NET_SDK_ERR_RESTART_NEEDED = -11401,      // ordinal 11: written, takes effect after a restart
    NET_SDK_ERR_NOT_SUPPORTED = -11500,       // device does not know the command
    NET_SDK_ERR_BAD_ARGUMENT = -11501,
    NET_SDK_ERR_NOT_LOGGED_IN = -11502,       // the login's connection is gone
    NET_SDK_ERR_MALFORMED = -11503,           // the device did not understand the request
};

// ---- Callbacks ----
// Message callback (ordinal 1): (login handle, second value, third value, user).
// Called once when a login's connection is lost; second value 0, third value 1.
typedef void (*NetSdkMessageCallback)(int64_t loginHandle, int64_t value2, uint32_t value3, void* user);
// Event callback (ordinal 7): (login handle, event record, record length, user) -> 1.
typedef int (*NetSdkEventCallback)(int64_t loginHandle, const NET_SDK_EVENT* event, int length, void* user);
// Stream-data callback (ordinals 19, 20): (stream handle, frame record, user) -> 1.
typedef int (*NetSdkDataCallback)(int64_t streamHandle, const NET_SDK_FRAME* frame, void* user);
// Playback and download progress (ordinals 23, 25, 28, NET_SDK_GetFileByTime_V4):
// (handle, total, current, user). File playback and downloads: total = file size, current = bytes
// done; time playback: total = the span in seconds, current = seconds played. Reported about once a
// second; at the end current = 0xFFFFFFFF (position -1). A download ends so only when all of the
// total it announced arrived: the file then stands under its name. One that the device ends early,
// or whose connection is lost, reports current = 0xFFFFFFFE once instead; like a stopped download
// that did not complete, it leaves its bytes in "<path>.part" and nothing under the name.
typedef void (*NetSdkProgressCallback)(int64_t handle, uint32_t total, uint32_t current, void* user);
static const uint32_t NET_SDK_PROGRESS_END = 0xFFFFFFFFu;
static const uint32_t NET_SDK_PROGRESS_FAILED = 0xFFFFFFFEu;
// Playback data (ordinals 23, 25): (playback handle, frame kind, data, length, user); data is one
// whole KXFR frame.
typedef void (*NetSdkPlaybackDataCallback)(int64_t handle, uint32_t frameKind, const uint8_t* data,
                                           uint32_t length, void* user);
// Talk receive (ordinal 38): (talk handle, audio block, length, flag, user); the block is what the
// device sends back (one KXFR audio frame), flag 0.
typedef void (*NetSdkTalkCallback)(int64_t talkHandle, const char* data, uint32_t length, uint8_t flag,
                                   void* user);
// Firmware upgrade progress (ordinals 32, 65): (login handle, upgrade handle, position, total, user).
typedef void (*NetSdkUpgradeCallback)(int64_t loginHandle, int64_t upgradeHandle, int position, int total,
                                      void* user);
// Device-state callback (ordinal 61): (68-byte device-state entry, new state, user).
typedef void (*NetSdkDevStateCallback)(void* entry, uint32_t state, void* user);

// ---- Library ----
int Ordinal_1(NetSdkMessageCallback callback, void* user);          // set message callback; > 0 ok
int Ordinal_2(void);                                                 // release everything; 1
int Ordinal_3(void);                                                 // last error of this thread
int Ordinal_4(uint32_t connectTimeoutMs, uint32_t tries);            // connection settings; 1 ok
int Ordinal_7(NetSdkEventCallback callback, void* user);            // set event callback; 1 ok

// ---- Login ----
// waitMs 0 uses the connect time-out of ordinal 4. Returns the login handle, 0 on failure with the
// code in *error (and in ordinal 3).
int64_t Ordinal_5(const char* address, uint16_t port, const char* user, const char* password,
                  NET_SDK_DEVICEINFO* deviceInfo, int reserved, int* error, uint32_t waitMs, int waitFlag,
                  int reserved2);
int Ordinal_6(int64_t loginHandle);                                  // log out; 1 ok
int Ordinal_8(int64_t loginHandle);                                  // open alarm channel; 1 ok
int Ordinal_9(int64_t loginHandle);                                  // close alarm channel; 1 ok
int Ordinal_62(const char* address);                                 // pre-link state
int Ordinal_63(const char* address);                                 // start pre-link; 1 ok
int Ordinal_61(NetSdkDevStateCallback callback, void* user);        // device-state callback; 1

// ---- Configuration ----
// Read: channel -1 = whole device (or the first 32 channels of a per-channel command), -2 = the
// channels 32 to 63. size 0: the device's whole record is copied (the caller must size the buffer
// for it). Returns > 0 (the bytes copied, at most size) on success, <= 0 an error code; *returned
// is the length of the device's answer, more than size when the device sent more than asked.
int Ordinal_10(int64_t loginHandle, int devCommand, int channel, void* buffer, int size, int* returned,
               int timeoutMs);
// Write: > 0 ok; NET_SDK_ERR_RESTART_NEEDED when it takes effect after a restart.
int Ordinal_11(int64_t loginHandle, int devCommand, int channel, const void* buffer, int size,
               int timeoutMs);
// Network settings of a LAN device without login (command 20, channel -1, 144-byte record).
int Ordinal_12(int devCommand, int channel, const void* record, int size, int timeoutMs, int reserved,
               int searchPort);
// Query read (query list, NET_SDK_QUERY_LIST_BYTES): 1 ok, 0 failure.
int Ordinal_13(int64_t loginHandle, const void* condition, void* buffer, int size, int timeoutMs);
int Ordinal_36(int64_t loginHandle, int code, int timeoutMs);        // device control: 0 restart; 1 ok
int Ordinal_45(int64_t loginHandle, void* bitRates);                 // 328 bytes; 1 ok
int Ordinal_57(int64_t loginHandle, void* deviceKind);               // 100 bytes; 1 ok
int Ordinal_59(int64_t loginHandle, int channel, void* status, int timeoutMs);  // 9220 bytes; 1 ok
int NET_SDK_GetDevConfigV2(int64_t loginHandle, int devCommand, int channel, const void* condition,
                           int conditionSize, void* buffer, int bufferSize, int* returned, int timeoutMs);

// ---- Live streams ----
int64_t Ordinal_14(int64_t loginHandle, const NET_SDK_STREAM_REQUEST* request, int waitMs);
int Ordinal_15(int64_t streamHandle);                                // close; 1 ok
int Ordinal_19(int64_t streamHandle, NetSdkDataCallback callback, void* user);  // 1 ok
int Ordinal_20(int64_t streamHandle, NetSdkDataCallback callback, void* user);  // 1 ok (same pair)
int Ordinal_56(int64_t loginHandle, int channel, int streamClass);  // key frame now; 1 ok
int Ordinal_67(int64_t streamHandle, uint8_t enable);               // audio in the stream; 1 ok

// ---- Records ----
// Search one page: at most 64 files from the condition's start on, in time order. *count = the
// number of files of the page (up to 64); at most size / 184 of them are written. > 0 ok.
int Ordinal_21(int64_t loginHandle, const SDK_TIME_COND* condition, SDK_RECORD_FILE* buffer, int size,
               int* count, int timeoutMs);
int64_t Ordinal_23(int64_t loginHandle, const SDK_RECORD_FILE* file, NetSdkProgressCallback progress,
                   NetSdkPlaybackDataCallback data, void* user);
int64_t Ordinal_25(int64_t loginHandle, const SDK_TIME_COND* condition, NetSdkPlaybackDataCallback data,
                   void* dataUser, NetSdkProgressCallback progress, void* progressUser);
int Ordinal_26(int64_t playbackHandle);                              // stop playback; 1 ok
// Playback control: 0 pause, 1 resume, 2 seek (value: byte position for file playback, seconds
// since 1970 for time playback), 3 faster, 4 slower (value ignored). 1 ok.
int Ordinal_27(int64_t playbackHandle, int code, int value);
int64_t Ordinal_28(int64_t loginHandle, const SDK_RECORD_FILE* file, const char* localPath,
                   NetSdkProgressCallback progress, void* user);
int Ordinal_30(int64_t downloadHandle);                              // stop download; 1 ok
int64_t NET_SDK_GetFileByTime_V4(int64_t loginHandle, const SDK_TIME_COND* condition, const char* localPath,
                                 uint8_t flag, NetSdkProgressCallback progress, void* user, uint32_t last);
int Ordinal_42(int64_t loginHandle, int channel, int recordType);   // start device recording; 1 ok
int Ordinal_43(int64_t loginHandle, int channel);                   // stop device recording; 1 ok

// ---- PTZ, talk ----
// PTZ: returns 1 ok (the caller uses the low byte).
int Ordinal_35(int64_t loginHandle, int channel, int code, int valueA, int valueB, int third,
               uint8_t switchFlag);
int64_t Ordinal_38(int64_t loginHandle, NetSdkTalkCallback callback, void* user, uint32_t a, uint32_t b);
int Ordinal_39(int64_t talkHandle, const char* data, uint32_t length);  // send one audio block; 1 ok
int Ordinal_40(int64_t talkHandle, uint32_t a);                         // stop talk; 1 ok

// ---- LAN search ----
// Fills up to size / 312 answers; *bytes = answers * 312. > 0 ok (0 when nothing answered).
int Ordinal_37(SDK_SEARCH_ANSWER* buffer, int size, int* bytes, int timeoutMs, const char* interfaceAddress,
               int searchPort);

// ---- Upgrade, mouse ----
int64_t Ordinal_32(int64_t loginHandle, const char* path, uint32_t upgradeType, NetSdkUpgradeCallback progress,
                   void* user, int reserved);
int64_t Ordinal_65(int64_t loginHandle, void* info, NetSdkUpgradeCallback progress, void* user);
int Ordinal_66(int64_t loginHandle, void* info, int timeoutMs);     // > 0: newer firmware, info filled
int NET_SDK_ClickMouse(int64_t loginHandle, const NET_SDK_MOUSE* mouse);  // 1 ok

// ---- Cloud accounts (answered by rurivi-devsim's account service, at the address in the
// environment variable RURIVI_DEVSIM_CLOUD, "127.0.0.1:18900" when unset) ----
// Login: result 1 ok, 0 failure; *code 0 ok or an error code.
int NET_SDK_DanaLoginUser(const char* account, const char* password, int* code);
// Entries from `start`, at most `count`, each a NET_SDK_DANA_DEVICE; returns the number written.
int NET_SDK_DanaGetDeviceList(void* buffer, uint32_t start, uint32_t count);
int NET_SDK_AliLoginUser(const char* account, const char* password, int* code);
// All entries (room for 1024), each a NET_SDK_ALI_DEVICE; returns the number written.
int NET_SDK_AliGetDeviceList(void* buffer);
// The rest: 0 ok, otherwise an error code.
int NET_SDK_Registered(const char* account);
int NET_SDK_UserRegCheck(const char* account, const char* code, const char* password);
int NET_SDK_ForgetPwd(const char* account);
int NET_SDK_ForgetPwdCheck(const char* account, const char* code, const char* newPassword);
int NET_SDK_AddDevice(const char* text1, const char* text2);
int NET_SDK_DecDevice(const char* text1);
int NET_SDK_DeviceEdit(const char* text1, const char* text2);
int NET_SDK_DeviceShare(const char* text1, const char* text2, const char* text3, uint32_t value);

}  // extern "C"
#pragma GCC visibility pop
