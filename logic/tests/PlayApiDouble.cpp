// A play library double for the binding and decode-channel tests: every PlayApi_* export writes one
// line "name arg arg ..." into a call log and answers a result the test may set (1 by default).
// Built twice: once with every export, once without PlayApi_GetH265.

#include "playapi/KX_PlayApiSdk.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "PlayApiDoubleControl.h"

namespace {

// Guards all the state below. It isn't recursive, so no helper may call another that locks while
// holding it.
std::mutex g_lock;
std::string g_log;
// Holds just the results a test has set; an export without an entry answers its own fallback.
std::map<std::string, int64_t> g_results;
int32_t g_width = 1920;
int32_t g_height = 1080;
using PasswordCallback = PLAYAPI_DecodePasswordCallBack;
// One callback serves the whole library, whatever the port. It outlives PlayDouble_Reset.
PasswordCallback g_passwordCallback = nullptr;
void* g_passwordUser = nullptr;

// Pointers are logged as decimal numbers, so a test can build the expected line from its own
// pointer.
std::string Address(const void* pointer)
{
    return std::to_string(reinterpret_cast<uintptr_t>(pointer));
}

// Needed for function pointers, which don't convert to const void*. Pointers to non-const data
// also land here, as the closer match, and give the same number.
template <typename Fn> std::string Address(Fn* function)
{
    return std::to_string(reinterpret_cast<uintptr_t>(function));
}

// File paths are logged as their text.
std::string Text(const char* text)
{
    return text ? text : "null";
}

// The text has no spaces, so a rectangle stays one argument in a line split at spaces:
// "[0,0,960,540]".
std::string Rect(const PLAYAPI_RECT* rect)
{
    if (!rect)
        return "null";
    return "[" + std::to_string(rect->left) + "," + std::to_string(rect->top) + "," + std::to_string(rect->right) + ","
        + std::to_string(rect->bottom) + "]";
}

// Puts a space and the text of each argument after the name, in order, so port 3 and mode 1 give
// "PlayApi_SetStreamOpenMode 3 1". The line is built before the lock is taken and added in one go,
// so calls from several threads don't mix within a line.
template <typename... Args> void Record(const char* name, const Args&... args)
{
    std::string line = name;
    ((line += " " + std::string(args)), ...);
    std::lock_guard<std::mutex> guard(g_lock);
    g_log += line + "\n";
}

// Goes by whether an entry exists and not by its value, so a result set to 0 is answered as 0 and
// not replaced by the fallback.
int64_t Result(const char* name, int64_t fallback)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_results.find(name);
    return it == g_results.end() ? fallback : it->second;
}

// The port is ignored: the latest registration replaces the one before, and a null callback
// switches the raising off.
void StorePasswordCallback(uint32_t, void* callback, void* user)
{
    // Callback and user value change under one lock, so PlayDouble_RaisePassword can't pair the
    // callback of one registration with the user value of another.
    std::lock_guard<std::mutex> guard(g_lock);
    g_passwordCallback = reinterpret_cast<PasswordCallback>(callback);
    g_passwordUser = user;
}

}   // namespace

extern "C" {

// Returns the log, the results and the picture size to their starting values; the password
// callback stays registered.
PLAY_DOUBLE_API void PlayDouble_Reset()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_log.clear();
    g_results.clear();
    g_width = 1920;
    g_height = 1080;
}

// The buffer must hold at least one byte. Text that doesn't fit is cut, so a size of 4 gives three
// characters and the terminator, and the log itself is kept.
PLAY_DOUBLE_API void PlayDouble_Log(char* out, int size)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const size_t n = std::min(g_log.size(), size_t(size - 1));
    g_log.copy(out, n);
    out[n] = '\0';
}

// The name has to be spelled as the export passes it to Result, or the value is never found. It
// stays in force until PlayDouble_Reset, and a second call for the same name replaces it.
PLAY_DOUBLE_API void PlayDouble_SetResult(const char* name, int64_t value)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_results[name] = value;
}

PLAY_DOUBLE_API void PlayDouble_SetPictureSize(int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_width = width;
    g_height = height;
}

// Plays the library's part in asking for a password: passes port and value to the registered
// callback with its user value, and does nothing if there is none.
PLAY_DOUBLE_API void PlayDouble_RaisePassword(int32_t port, int32_t value)
{
    PasswordCallback callback;
    void* user;
    {
        // The lock covers just the copying. A callback may call back into an export such as
        // PlayApi_SetDecodeKey, whose Record takes the same lock, and would block forever if it
        // were still held here.
        std::lock_guard<std::mutex> guard(g_lock);
        callback = g_passwordCallback;
        user = g_passwordUser;
    }
    if (callback)
        callback(port, value, reinterpret_cast<uint64_t>(user));
}

// Sets the pattern for the exports below: the call is logged first and the result looked up after,
// so a call that is told to fail still appears in the log. Any value other than 0 counts as true.
bool PlayApi_InitDDraw(void* window)
{
    Record("PlayApi_InitDDraw", Address(window));
    return Result("PlayApi_InitDDraw", 1) != 0;
}

bool PlayApi_SetStreamOpenMode(uint32_t port, uint32_t mode)
{
    Record("PlayApi_SetStreamOpenMode", std::to_string(port), std::to_string(mode));
    return Result("PlayApi_SetStreamOpenMode", 1) != 0;
}

bool PlayApi_OpenStream(uint32_t port, const void* header, uint32_t headerLength, uint32_t bufferSize)
{
    // The header is logged by its address, so a test can check which buffer was passed but not
    // what it contained.
    Record("PlayApi_OpenStream", std::to_string(port), Address(header), std::to_string(headerLength),
           std::to_string(bufferSize));
    return Result("PlayApi_OpenStream", 1) != 0;
}

bool PlayApi_CloseStream(uint32_t port)
{
    Record("PlayApi_CloseStream", std::to_string(port));
    return Result("PlayApi_CloseStream", 1) != 0;
}

bool PlayApi_StartPlay(uint32_t port, uint64_t window)
{
    // The window arrives as a number here and as a pointer in PlayApi_InitDDraw, yet the same
    // window gives the same text in both lines.
    Record("PlayApi_StartPlay", std::to_string(port), std::to_string(window));
    return Result("PlayApi_StartPlay", 1) != 0;
}

bool PlayApi_StopPlay(uint32_t port)
{
    Record("PlayApi_StopPlay", std::to_string(port));
    return Result("PlayApi_StopPlay", 1) != 0;
}

bool PlayApi_PlayFast(uint32_t port)
{
    Record("PlayApi_PlayFast", std::to_string(port));
    return Result("PlayApi_PlayFast", 1) != 0;
}

bool PlayApi_PlaySlow(uint32_t port)
{
    Record("PlayApi_PlaySlow", std::to_string(port));
    return Result("PlayApi_PlaySlow", 1) != 0;
}

// The pause value is only logged. No playing state is kept, so pausing a port that was never
// started succeeds too.
bool PlayApi_PlayPause(uint32_t port, uint32_t pause)
{
    Record("PlayApi_PlayPause", std::to_string(port), std::to_string(pause));
    return Result("PlayApi_PlayPause", 1) != 0;
}

bool PlayApi_PlayOneByOneForhead(uint32_t port)
{
    Record("PlayApi_PlayOneByOneForhead", std::to_string(port));
    return Result("PlayApi_PlayOneByOneForhead", 1) != 0;
}

bool PlayApi_PlayOneByOneBack(uint32_t port)
{
    Record("PlayApi_PlayOneByOneBack", std::to_string(port));
    return Result("PlayApi_PlayOneByOneBack", 1) != 0;
}

// The result is halved so that a whole number can stand for a fraction: the default 1 gives 0.5,
// and a result set to 2 gives 1.0.
float PlayApi_GetPlayPos(uint32_t port)
{
    Record("PlayApi_GetPlayPos", std::to_string(port));
    return float(Result("PlayApi_GetPlayPos", 1)) / 2;
}

bool PlayApi_SetPlayPos(uint32_t port, float position)
{
    // std::to_string writes a float with six decimals, so a position of 0.25 is logged as
    // "0.250000".
    Record("PlayApi_SetPlayPos", std::to_string(port), std::to_string(position));
    return Result("PlayApi_SetPlayPos", 1) != 0;
}

bool PlayApi_PlaySound(uint32_t port)
{
    Record("PlayApi_PlaySound", std::to_string(port));
    return Result("PlayApi_PlaySound", 1) != 0;
}

bool PlayApi_StopSoundShare(uint32_t port)
{
    Record("PlayApi_StopSoundShare", std::to_string(port));
    return Result("PlayApi_StopSoundShare", 1) != 0;
}

// Takes no port, so the line is the bare name with no space after it.
bool PlayApi_StopSound()
{
    Record("PlayApi_StopSound");
    return Result("PlayApi_StopSound", 1) != 0;
}

bool PlayApi_InputData(uint32_t port, const void* data, uint32_t length, int32_t unused)
{
    // Address and length are logged without reading the data, so the buffer may hold anything.
    Record("PlayApi_InputData", std::to_string(port), Address(data), std::to_string(length), std::to_string(unused));
    return Result("PlayApi_InputData", 1) != 0;
}

// The callback is logged and then forgotten, so no audio ever reaches it from here.
bool PlayApi_OpenAudioRecord(PLAYAPI_AudioRecordCallBack callback, uint32_t bitsPerSample, uint32_t samplesPerSecond,
                             uint32_t length, int32_t reserved, uint64_t user)
{
    Record("PlayApi_OpenAudioRecord", Address(callback), std::to_string(bitsPerSample),
           std::to_string(samplesPerSecond), std::to_string(length), std::to_string(reserved), std::to_string(user));
    return Result("PlayApi_OpenAudioRecord", 1) != 0;
}

bool PlayApi_CloseAudioRecord()
{
    Record("PlayApi_CloseAudioRecord");
    return Result("PlayApi_CloseAudioRecord", 1) != 0;
}

// The display callback isn't kept either; a test that wants a picture delivered has to call its
// function itself.
bool PlayApi_SetDisplayCallBack(uint32_t port, PLAYAPI_DisplayCallBack callback, uint64_t user)
{
    Record("PlayApi_SetDisplayCallBack", std::to_string(port), Address(callback), std::to_string(user));
    return Result("PlayApi_SetDisplayCallBack", 1) != 0;
}

bool PlayApi_CatchPic(uint32_t port, const char* path, uint32_t pictureType)
{
    Record("PlayApi_CatchPic", std::to_string(port), Text(path), std::to_string(pictureType));
    return Result("PlayApi_CatchPic", 1) != 0;
}

bool PlayApi_SetColor(uint32_t port, uint32_t region, int32_t brightness, int32_t contrast, int32_t saturation,
                      int32_t hue)
{
    Record("PlayApi_SetColor", std::to_string(port), std::to_string(region), std::to_string(brightness),
           std::to_string(contrast), std::to_string(saturation), std::to_string(hue));
    return Result("PlayApi_SetColor", 1) != 0;
}

bool PlayApi_GetColor(uint32_t port, uint32_t region, int32_t* brightness, int32_t* contrast, int32_t* saturation,
                      int32_t* hue)
{
    Record("PlayApi_GetColor", std::to_string(port), std::to_string(region), Address(brightness), Address(contrast),
           Address(saturation), Address(hue));
    // Nothing is written unless all four pointers are given. The four values differ, so arguments
    // passed in the wrong order show up, and they are written even when the result is set to fail.
    if (brightness && contrast && saturation && hue) {
        *brightness = 11;
        *contrast = 12;
        *saturation = 13;
        *hue = 14;
    }
    return Result("PlayApi_GetColor", 1) != 0;
}

// Both kinds of answer are logged under the same name, with the kind as a number, but their
// results are set under different names. A value set for "PlayApi_GetBufferValue" leaves the held
// pictures at 0.
uint32_t PlayApi_GetBufferValue(uint32_t port, uint32_t bufferKind)
{
    Record("PlayApi_GetBufferValue", std::to_string(port), std::to_string(bufferKind));
    // Pictures held for a recording's next file are the exception: a test that wants some sets them.
    if (bufferKind == PLAYAPI_BUF_RECORD_HELD)
        return uint32_t(Result("PlayApi_GetBufferValue.RecordHeld", 0));
    return uint32_t(Result("PlayApi_GetBufferValue", 1));
}

uint32_t PlayApi_GetSourceBufferRemain(uint32_t port)
{
    Record("PlayApi_GetSourceBufferRemain", std::to_string(port));
    // The stored result is signed and 64 bits wide, so a test that sets -1 makes this return
    // 4294967295.
    return uint32_t(Result("PlayApi_GetSourceBufferRemain", 1));
}

bool PlayApi_ResetBuffer(uint32_t port, uint32_t bufferKind)
{
    Record("PlayApi_ResetBuffer", std::to_string(port), std::to_string(bufferKind));
    return Result("PlayApi_ResetBuffer", 1) != 0;
}

bool PlayApi_ResetSourceBuffer(uint32_t port)
{
    Record("PlayApi_ResetSourceBuffer", std::to_string(port));
    return Result("PlayApi_ResetSourceBuffer", 1) != 0;
}

bool PlayApi_RefreshPlay(uint32_t port)
{
    Record("PlayApi_RefreshPlay", std::to_string(port));
    return Result("PlayApi_RefreshPlay", 1) != 0;
}

// The record is logged by address and not filled, so after a true result it still holds what the
// caller put there.
bool PlayApi_QueryInfo(uint32_t port, int32_t kind, PLAYAPI_FRAME_TIME* record, int32_t unused)
{
    Record("PlayApi_QueryInfo", std::to_string(port), std::to_string(kind), Address(record), std::to_string(unused));
    return Result("PlayApi_QueryInfo", 1) != 0;
}

// No file is created; the path shows up in the log and nowhere else.
bool PlayApi_StartDataRecord(uint32_t port, const char* path, int32_t recordType)
{
    Record("PlayApi_StartDataRecord", std::to_string(port), Text(path), std::to_string(recordType));
    return Result("PlayApi_StartDataRecord", 1) != 0;
}

bool PlayApi_StopDataRecord(uint32_t port)
{
    Record("PlayApi_StopDataRecord", std::to_string(port));
    return Result("PlayApi_StopDataRecord", 1) != 0;
}

// The path isn't looked at, so a file that doesn't exist opens as well, unless the test sets the
// result to 0.
bool PlayApi_OpenFile(uint32_t port, const char* path)
{
    Record("PlayApi_OpenFile", std::to_string(port), Text(path));
    return Result("PlayApi_OpenFile", 1) != 0;
}

bool PlayApi_CloseFile(uint32_t port)
{
    Record("PlayApi_CloseFile", std::to_string(port));
    return Result("PlayApi_CloseFile", 1) != 0;
}

bool PlayApi_SetFileRefCallBack(uint32_t port, PLAYAPI_FileRefCallBack callback, uint64_t user)
{
    Record("PlayApi_SetFileRefCallBack", std::to_string(port), Address(callback), std::to_string(user));
    return Result("PlayApi_SetFileRefCallBack", 1) != 0;
}

// The callback isn't stored, so the end of a file is never reported by this double.
bool PlayApi_SetFileEndCallBack(uint32_t port, PLAYAPI_FileEndCallBack callback, uint64_t user)
{
    Record("PlayApi_SetFileEndCallBack", std::to_string(port), Address(callback), std::to_string(user));
    return Result("PlayApi_SetFileEndCallBack", 1) != 0;
}

bool PlayApi_SetVolume(uint32_t port, uint32_t volume)
{
    Record("PlayApi_SetVolume", std::to_string(port), std::to_string(volume));
    return Result("PlayApi_SetVolume", 1) != 0;
}

// Not tied to PlayApi_SetVolume: after a volume of 80 is set this still answers 1, until the test
// sets a result for this name.
uint32_t PlayApi_GetVolume(uint32_t port)
{
    Record("PlayApi_GetVolume", std::to_string(port));
    return uint32_t(Result("PlayApi_GetVolume", 1));
}

bool PlayApi_SetDisplayBuf(uint32_t port, uint32_t number)
{
    Record("PlayApi_SetDisplayBuf", std::to_string(port), std::to_string(number));
    return Result("PlayApi_SetDisplayBuf", 1) != 0;
}

bool PlayApi_SetParam(uint32_t port, uint32_t parameter, void* value)
{
    // The value is logged as a pointer; what it points to is not read.
    Record("PlayApi_SetParam", std::to_string(port), std::to_string(parameter), Address(value));
    return Result("PlayApi_SetParam", 1) != 0;
}

bool PlayApi_SetNeedDecodePasswordCallbackFun(uint32_t port, void* callback, void* user)
{
    Record("PlayApi_SetNeedDecodePasswordCallbackFun", std::to_string(port), Address(callback), Address(user));
    // Record has released the lock by now, so taking it again is possible. The callback is stored
    // even if the result below is set to fail.
    StorePasswordCallback(port, callback, user);
    return Result("PlayApi_SetNeedDecodePasswordCallbackFun", 1) != 0;
}

bool PlayApi_SetDecodeKey(uint32_t port, const char* password, uint32_t length)
{
    // The length decides how much of the password is logged, so "abc1" with a length of 3 gives
    // abc, and no terminator is needed.
    Record("PlayApi_SetDecodeKey", std::to_string(port), std::string(password ? password : "", length));
    return Result("PlayApi_SetDecodeKey", 1) != 0;
}

// One user value serves both callbacks and is logged once, at the end of the line.
bool PlayApi_OpenFileEx(uint32_t port, const char* path, PLAYAPI_FileRefCallBack fileRefCallback,
                        PLAYAPI_DisplayCallBack displayCallback, uint64_t user)
{
    Record("PlayApi_OpenFileEx", std::to_string(port), Text(path), Address(fileRefCallback),
           Address(displayCallback), std::to_string(user));
    return Result("PlayApi_OpenFileEx", 1) != 0;
}

bool PlayApi_OpenStreamEx(uint32_t port, uint32_t bufferSize, uint32_t streamMode,
                          PLAYAPI_DisplayCallBack displayCallback, int32_t setCallback, uint64_t user)
{
    // The arguments are logged in the order of the signature, which lets a test tell the buffer
    // size from the stream mode that follows it.
    Record("PlayApi_OpenStreamEx", std::to_string(port), std::to_string(bufferSize), std::to_string(streamMode),
           Address(displayCallback), std::to_string(setCallback), std::to_string(user));
    return Result("PlayApi_OpenStreamEx", 1) != 0;
}

bool PlayApi_SetPEARule(uint32_t port, uint8_t enable, const void* block1, uint32_t size1, const void* block2,
                        int32_t size2, const void* block3, int32_t size3)
{
    // The enable byte is widened to a number, so 1 is logged as "1" and not as a control
    // character. Each block is logged as an address followed by its size, and its contents are not
    // read.
    Record("PlayApi_SetPEARule", std::to_string(port), std::to_string(enable), Address(block1), std::to_string(size1),
           Address(block2), std::to_string(size2), Address(block3), std::to_string(size3));
    return Result("PlayApi_SetPEARule", 1) != 0;
}

bool PlayApi_SetAnalysiLine(uint32_t port, uint8_t enable, uint32_t value1, uint32_t value2, const void* block1,
                            int32_t size1, const void* block2, int32_t size2)
{
    // The two plain values come before the blocks, so a line has eight arguments in the order they
    // were passed.
    Record("PlayApi_SetAnalysiLine", std::to_string(port), std::to_string(enable), std::to_string(value1),
           std::to_string(value2), Address(block1), std::to_string(size1), Address(block2), std::to_string(size2));
    return Result("PlayApi_SetAnalysiLine", 1) != 0;
}

bool PlayApi_SetHum(uint32_t port, uint8_t flag, const void* record, uint32_t length)
{
    Record("PlayApi_SetHum", std::to_string(port), std::to_string(flag), Address(record), std::to_string(length));
    return Result("PlayApi_SetHum", 1) != 0;
}

bool PlayApi_NOPlay(uint32_t port, uint32_t value)
{
    Record("PlayApi_NOPlay", std::to_string(port), std::to_string(value));
    return Result("PlayApi_NOPlay", 1) != 0;
}

// Like the other callbacks apart from the password one, it is never called from here.
bool PlayApi_RigisterDrawFun(uint32_t port, PLAYAPI_DrawCallBack callback, uint64_t user)
{
    Record("PlayApi_RigisterDrawFun", std::to_string(port), Address(callback), std::to_string(user));
    return Result("PlayApi_RigisterDrawFun", 1) != 0;
}

bool PlayApi_ChangeWnd(uint32_t port, uint64_t window)
{
    Record("PlayApi_ChangeWnd", std::to_string(port), std::to_string(window));
    return Result("PlayApi_ChangeWnd", 1) != 0;
}

#ifndef PLAY_DOUBLE_WITHOUT_GETH265
// In the build without it, looking the name up finds nothing, which lets a test cover a library
// that lacks this export. Where it exists it answers true by default.
bool PlayApi_GetH265(uint32_t port)
{
    Record("PlayApi_GetH265", std::to_string(port));
    return Result("PlayApi_GetH265", 1) != 0;
}
#endif

bool PlayApi_GetPictureSize(uint32_t port, int32_t* width, int32_t* height)
{
    Record("PlayApi_GetPictureSize", std::to_string(port), Address(width), Address(height));
    // Both pointers are needed, or neither value is written. The size is written whatever the
    // result, so a call that is set to fail still changes the caller's variables.
    if (width && height) {
        *width = g_width;
        *height = g_height;
    }
    return Result("PlayApi_GetPictureSize", 1) != 0;
}

bool PlayApi_RectangleRegion(uint32_t port, const PLAYAPI_RECT* rect)
{
    // The coordinates are logged and not the address, so a rectangle built on the caller's stack
    // can be compared by value. A null one gives "null".
    Record("PlayApi_RectangleRegion", std::to_string(port), Rect(rect));
    return Result("PlayApi_RectangleRegion", 1) != 0;
}

bool PlayApi_SetDisplayRegion(uint32_t port, uint32_t region, const PLAYAPI_RECT* rect, uint64_t window, int32_t enable)
{
    // A null rectangle reads "null" while a window of 0 reads "0", so the two stay apart in the
    // line.
    Record("PlayApi_SetDisplayRegion", std::to_string(port), std::to_string(region), Rect(rect), std::to_string(window),
           std::to_string(enable));
    return Result("PlayApi_SetDisplayRegion", 1) != 0;
}
}   // extern "C"
