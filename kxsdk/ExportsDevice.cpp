// Exported device functions: each one hands its arguments to one method of the connection object.

#include "kxsdk/ExportGuard.h"
#include "kxsdk/KXSDK.h"
#include "store/RecordFileInfo.h"

using kxsdk::CSDKKXConnect;
using kxsdk::OnConnection;

extern "C" {

// False can be the method's own answer or mean that there was no connection object.
bool Kvxn_InitSDK(uint32_t vendorId)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.InitSDK(vendorId); });
}

// The order matters: the shutdown needs the connection object, so the instance is released only
// afterwards.
void Kvxn_UnInitSDK(void)
{
    // OnConnection has to return a value, so the body gives a 0 that nobody reads.
    OnConnection(0, [&](CSDKKXConnect& c) {
        c.UnInitSDK();
        return 0;
    });
    // ReleaseInstance runs outside OnConnection and needs its own guard to keep exceptions from
    // crossing the C interface. It is reached even if the shutdown above threw.
    try {
        CSDKKXConnect::ReleaseInstance();
    } catch (...) {
    }
}

// Without a connection object the result is 0 and nothing is written to loginInfo or error, so a
// caller that reads error should set it beforehand.
int64_t Kvxn_LoginDevice(const char* address, uint32_t port, const char* user, const char* password, void* loginInfo,
                         int32_t* error, int32_t loginType)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) {
        return c.LoginDevice(address, port, user, password, loginInfo, error, loginType);
    });
}

bool Kvxn_Logout(int64_t loginHandle)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.Logout(loginHandle); });
}

// The unnamed 64-bit parameter before the data callback is ignored; the user value that is passed
// on is the one after it.
int64_t Kvxn_StartRealPlay(int64_t loginHandle, uint32_t channel, uint32_t stream, uint32_t streamOption,
                           uint64_t, KXSDK_DataCallback dataCallback, uint64_t user, int32_t* error)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) {
        return c.StartRealPlay(loginHandle, channel, stream, streamOption, dataCallback, user, error);
    });
}

// The method's bool becomes 1 or 0, so unlike Kvxn_StartRealPlay the 64-bit result is no handle.
int64_t Kvxn_StopRealPlay(int64_t streamHandle, uint64_t, uint32_t)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) { return c.StopRealPlay(streamHandle) ? 1 : 0; });
}

// The unnamed pointer is ignored, so the callback must be given as the third argument, not the
// second.
int64_t Kvxn_StartTalk(int64_t loginHandle, void*, void* receiveCallback, uint64_t user, uint32_t valueA,
                       uint32_t valueB)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) {
        return c.StartTalk(loginHandle, receiveCallback, user, valueA, valueB);
    });
}

int64_t Kvxn_StopTalk(int64_t talkHandle, uint32_t valueA)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) { return c.StopTalk(talkHandle, valueA); });
}

bool Kvxn_SendTalkData(int64_t talkHandle, const void* data, uint32_t length)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.SendTalkData(talkHandle, data, length); });
}

// The channel arrives unsigned and is turned into a signed value, so 0xFFFFFFFF becomes -1. Any
// non-zero raw byte counts as true.
bool Kvxn_GetDevConfig(int64_t loginHandle, uint32_t command, uint32_t channel, void* condition, void* record,
                       uint32_t timeoutMs, uint32_t selector, uint8_t raw)
{
    return OnConnection(false, [&](CSDKKXConnect& c) {
        // The literal 0 fills a parameter of the method that this interface does not offer.
        return c.GetDevConfig(loginHandle, command, int32_t(channel), condition, record, 0, timeoutMs, selector,
                              raw != 0);
    });
}

// Unlike Kvxn_GetDevConfig it takes no condition and no timeout, and its channel is already
// signed, so -1 can be given directly.
bool Kvxn_SetDevConfig(int64_t loginHandle, uint32_t command, int32_t channel, void* record, int32_t selector,
                       uint8_t raw)
{
    return OnConnection(false, [&](CSDKKXConnect& c) {
        return c.SetDevConfig(loginHandle, command, channel, record, 0, selector, raw != 0);
    });
}

int64_t Kvxn_MakeKeyFrame(int64_t loginHandle, uint32_t channel, uint32_t stream)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) { return c.MakeKeyFrame(loginHandle, channel, stream); });
}

// The last three parameters are ignored; only the command and the untyped parameter block travel
// with the login and channel.
bool Kvxn_SendPtzCtrl(int64_t loginHandle, uint32_t channel, uint32_t ptzCommand, void* ptzParam, uint64_t, int32_t,
                      uint8_t)
{
    return OnConnection(false, [&](CSDKKXConnect& c) {
        return c.SendPtzCtrl(loginHandle, channel, ptzCommand, ptzParam);
    });
}

// Fails with -1, not with the 0 of the exports that return handles.
int32_t Kvxn_QueryRecrodFile(void* query, KXSDK_SearchCallback resultCallback, uint64_t user)
{
    return OnConnection<int32_t>(-1, [&](CSDKKXConnect& c) { return c.QueryRecordFile(query, resultCallback, user); });
}

int64_t Kvxn_PlaybackByRecordFile(int64_t loginHandle, uint32_t, void* recordFile, void* progressCallback,
                                  void* dataCallback, uint64_t user)
{
    // The record is passed on by reference, so a null pointer has to be turned away before it is
    // dereferenced.
    if (!recordFile)
        return 0;
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) {
        return c.Playback().PlayFile(loginHandle, *static_cast<const RECORD_FILE_INFO*>(recordFile),
                                     progressCallback, dataCallback, user);
    });
}

// Follows the same null rule as Kvxn_PlaybackByRecordFile, with a local path in place of the data
// callback.
int64_t Kvxn_DownLoadByRecordFile(int64_t loginHandle, uint32_t, void* recordFile, const char* localPath,
                                  void* callback, uint64_t user)
{
    if (!recordFile)
        return 0;
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) {
        return c.Playback().DownloadFile(loginHandle, *static_cast<const RECORD_FILE_INFO*>(recordFile), localPath,
                                         callback, user);
    });
}

// The unnamed word between the user value and streamWord is ignored, so a stream choice must go in
// the last argument.
int64_t Kvxn_PlaybackByTime(int64_t loginHandle, uint32_t channel, uint32_t startTime, uint32_t endTime,
                            void* progressCallback, void* dataCallback, uint64_t user, uint32_t, uint32_t streamWord)
{
    return OnConnection<int64_t>(0, [&](CSDKKXConnect& c) {
        return c.Playback().PlayTime(loginHandle, channel, startTime, endTime, progressCallback, dataCallback, user,
                                     streamWord);
    });
}

// The command and value go to ChangeSpeed alone; pausing and seeking have exports of their own.
bool Kvxn_PlaybackControl(int64_t playbackHandle, uint32_t command, uint32_t value, uint64_t)
{
    return OnConnection(false, [&](CSDKKXConnect& c) {
        return c.Playback().ChangeSpeed(playbackHandle, command, value);
    });
}

// Any non-zero byte is passed as true, so 2 means the same as 1.
bool Kvxn_PausePlayback(int64_t playbackHandle, uint64_t, uint32_t, uint8_t pause)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.Playback().Pause(playbackHandle, pause != 0); });
}

bool Kvxn_StopPlayback(int64_t playbackHandle, uint64_t, uint32_t)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.Playback().StopPlayback(playbackHandle); });
}

// Downloads and playbacks have separate stop methods, so a handle must go to the export that
// matches how it was started.
bool Kvxn_StopDownLoad(int64_t downloadHandle, uint64_t, uint32_t)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.Playback().StopDownload(downloadHandle); });
}

// Position and time are both handed on; no choice between them is made here.
bool Kvxn_SeekPlayBack(int64_t playbackHandle, uint32_t position, uint32_t time, uint64_t, uint32_t)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.Playback().Seek(playbackHandle, position, time); });
}

bool Kvxn_SearchDevice(void* devices, uint32_t* count, uint32_t timeoutMs)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.SearchDevice(devices, count, timeoutMs); });
}

// Returns nothing, so a caller cannot tell whether the callback was set; without a connection
// object the call has no effect.
void Kvxn_SetMessageCallback(uint32_t kind, void* callback, uint64_t user)
{
    OnConnection(0, [&](CSDKKXConnect& c) {
        c.SetMessageCallback(kind, callback, user);
        return 0;
    });
}

bool Kvxn_SynDeviceTime(int64_t loginHandle)
{
    return OnConnection(false, [&](CSDKKXConnect& c) { return c.SyncDeviceTime(loginHandle); });
}

// Ignores its arguments and answers false in every case; the connection object is fetched, but the
// body does nothing with it.
bool Kvxn_IoControl(int64_t, uint32_t, void*, uint32_t)
{
    OnConnection(0, [](CSDKKXConnect&) { return 0; });
    return false;
}

}  // extern "C"
