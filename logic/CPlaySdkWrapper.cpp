/*
 * Forwards typed C++ calls to the functions of a player library that is attached at run time. Each
 * method hands m_library the function's name, a literal for Call itself (false, 0 or 0.0f) and
 * then its own arguments in unchanged order. The type comes from the declared prototype through
 * decltype, which does not evaluate the function and so needs no link to it. The compiler checks
 * the arguments against that type but not the name in quotes, so both must be changed together. No
 * method checks ranges, pointers or the order of calls; that is left to the caller.
 */
#include "logic/CPlaySdkWrapper.h"

// Takes a module handle the caller already has, together with its path, and attaches it before a
// method can be called. The play number is only stored; no call below passes it to the library.
CPlaySdkWrapper::CPlaySdkWrapper(int32_t playNumber, void* module, const QString& libraryPath)
    : m_playNumber(playNumber)
{
    m_library.Attach(module, libraryPath);
}

// Takes no port, so the call is not tied to one stream. The window is a pointer here, while
// StartPlay, ChangeWnd and SetDisplayRegion take it as a 64-bit integer.
bool CPlaySdkWrapper::InitDDraw(void* window) const
{
    return m_library.Call<decltype(&::PlayApi_InitDDraw)>("PlayApi_InitDDraw", false, window);
}

bool CPlaySdkWrapper::SetStreamOpenMode(uint32_t port, uint32_t mode) const
{
    return m_library.Call<decltype(&::PlayApi_SetStreamOpenMode)>("PlayApi_SetStreamOpenMode", false, port, mode);
}

// The header is passed as a bare pointer, so headerLength must not exceed the bytes really there;
// the buffer size is a separate value and does not describe the header.
bool CPlaySdkWrapper::OpenStream(uint32_t port, const void* header, uint32_t headerLength, uint32_t bufferSize) const
{
    return m_library.Call<decltype(&::PlayApi_OpenStream)>("PlayApi_OpenStream", false, port, header, headerLength,
                                                           bufferSize);
}

bool CPlaySdkWrapper::CloseStream(uint32_t port) const
{
    return m_library.Call<decltype(&::PlayApi_CloseStream)>("PlayApi_CloseStream", false, port);
}

bool CPlaySdkWrapper::StartPlay(uint32_t port, uint64_t window) const
{
    return m_library.Call<decltype(&::PlayApi_StartPlay)>("PlayApi_StartPlay", false, port, window);
}

bool CPlaySdkWrapper::StopPlay(uint32_t port) const
{
    return m_library.Call<decltype(&::PlayApi_StopPlay)>("PlayApi_StopPlay", false, port);
}

// Neither this call nor PlaySlow carries a speed, and the wrapper keeps no count of the steps; a
// caller that shows the speed has to track it.
bool CPlaySdkWrapper::PlayFast(uint32_t port) const
{
    return m_library.Call<decltype(&::PlayApi_PlayFast)>("PlayApi_PlayFast", false, port);
}

bool CPlaySdkWrapper::PlaySlow(uint32_t port) const
{
    return m_library.Call<decltype(&::PlayApi_PlaySlow)>("PlayApi_PlaySlow", false, port);
}

// The number is passed on as given and not reduced to 0 or 1.
bool CPlaySdkWrapper::PlayPause(uint32_t port, uint32_t pause) const
{
    return m_library.Call<decltype(&::PlayApi_PlayPause)>("PlayApi_PlayPause", false, port, pause);
}

// The spelling of the name is part of the lookup, so it must match the library's and not be
// corrected on one side only.
bool CPlaySdkWrapper::PlayOneByOneForhead(uint32_t port) const
{
    return m_library.Call<decltype(&::PlayApi_PlayOneByOneForhead)>("PlayApi_PlayOneByOneForhead", false, port);
}

bool CPlaySdkWrapper::PlayOneByOneBack(uint32_t port) const
{
    return m_library.Call<decltype(&::PlayApi_PlayOneByOneBack)>("PlayApi_PlayOneByOneBack", false, port);
}

// The literal is 0.0f, to match the float result. A position at the very start has the same value,
// so 0 alone does not prove that the library answered.
float CPlaySdkWrapper::GetPlayPos(uint32_t port) const
{
    return m_library.Call<decltype(&::PlayApi_GetPlayPos)>("PlayApi_GetPlayPos", 0.0f, port);
}

bool CPlaySdkWrapper::SetPlayPos(uint32_t port, float position) const
{
    return m_library.Call<decltype(&::PlayApi_SetPlayPos)>("PlayApi_SetPlayPos", false, port, position);
}

bool CPlaySdkWrapper::PlaySound(uint32_t port) const
{
    return m_library.Call<decltype(&::PlayApi_PlaySound)>("PlayApi_PlaySound", false, port);
}

bool CPlaySdkWrapper::StopSoundShare(uint32_t port) const
{
    return m_library.Call<decltype(&::PlayApi_StopSoundShare)>("PlayApi_StopSoundShare", false, port);
}

// Has no port, unlike PlaySound and StopSoundShare, so a caller cannot limit it to one stream.
bool CPlaySdkWrapper::StopSound() const
{
    return m_library.Call<decltype(&::PlayApi_StopSound)>("PlayApi_StopSound", false);
}

// Neither copies nor queues the data and does not try again; on false the caller still has the
// block and decides what to do with it. The last argument is passed on despite its name.
bool CPlaySdkWrapper::InputData(uint32_t port, const void* data, uint32_t length, int32_t unused) const
{
    return m_library.Call<decltype(&::PlayApi_InputData)>("PlayApi_InputData", false, port, data, length, unused);
}

// Tied to no port. The wrapper keeps neither the callback nor the user value, so whatever user
// refers to must stay alive for as long as the callback can still come.
bool CPlaySdkWrapper::OpenAudioRecord(PLAYAPI_AudioRecordCallBack callback, uint32_t bitsPerSample,
                                      uint32_t samplesPerSecond, uint32_t length, int32_t reserved, uint64_t user) const
{
    return m_library.Call<decltype(&::PlayApi_OpenAudioRecord)>(
        "PlayApi_OpenAudioRecord", false, callback, bitsPerSample, samplesPerSecond, length, reserved, user);
}

bool CPlaySdkWrapper::CloseAudioRecord() const
{
    return m_library.Call<decltype(&::PlayApi_CloseAudioRecord)>("PlayApi_CloseAudioRecord", false);
}

// The user value is a plain 64-bit integer; a pointer has to be cast into it and back in the
// callback, and its target must outlive the callback's use.
bool CPlaySdkWrapper::SetDisplayCallBack(uint32_t port, PLAYAPI_DisplayCallBack callback, uint64_t user) const
{
    return m_library.Call<decltype(&::PlayApi_SetDisplayCallBack)>("PlayApi_SetDisplayCallBack", false, port, callback,
                                                                   user);
}

// The path goes over as raw bytes without conversion, unlike the constructor's QString, so the
// caller must already have it in the encoding the library expects.
bool CPlaySdkWrapper::CatchPic(uint32_t port, const char* path, uint32_t pictureType) const
{
    return m_library.Call<decltype(&::PlayApi_CatchPic)>("PlayApi_CatchPic", false, port, path, pictureType);
}

bool CPlaySdkWrapper::SetColor(uint32_t port, uint32_t region, int32_t brightness, int32_t contrast, int32_t saturation,
                               int32_t hue) const
{
    return m_library.Call<decltype(&::PlayApi_SetColor)>("PlayApi_SetColor", false, port, region, brightness, contrast,
                                                         saturation, hue);
}

// The four results come back through pointers that the wrapper neither checks nor fills. Callers
// should set the variables beforehand and use them only after true.
bool CPlaySdkWrapper::GetColor(uint32_t port, uint32_t region, int32_t* brightness, int32_t* contrast,
                               int32_t* saturation, int32_t* hue) const
{
    return m_library.Call<decltype(&::PlayApi_GetColor)>("PlayApi_GetColor", false, port, region, brightness, contrast,
                                                         saturation, hue);
}

// A result of 0 can be an empty buffer as well as the literal given to Call, so it is no sign of
// success by itself.
uint32_t CPlaySdkWrapper::GetBufferValue(uint32_t port, uint32_t bufferKind) const
{
    return m_library.Call<decltype(&::PlayApi_GetBufferValue)>("PlayApi_GetBufferValue", 0, port, bufferKind);
}

uint32_t CPlaySdkWrapper::GetSourceBufferRemain(uint32_t port) const
{
    return m_library.Call<decltype(&::PlayApi_GetSourceBufferRemain)>("PlayApi_GetSourceBufferRemain", 0, port);
}

// Takes a buffer kind like GetBufferValue, while ResetSourceBuffer below needs only the port.
bool CPlaySdkWrapper::ResetBuffer(uint32_t port, uint32_t bufferKind) const
{
    return m_library.Call<decltype(&::PlayApi_ResetBuffer)>("PlayApi_ResetBuffer", false, port, bufferKind);
}

bool CPlaySdkWrapper::ResetSourceBuffer(uint32_t port) const
{
    return m_library.Call<decltype(&::PlayApi_ResetSourceBuffer)>("PlayApi_ResetSourceBuffer", false, port);
}

bool CPlaySdkWrapper::RefreshPlay(uint32_t port) const
{
    return m_library.Call<decltype(&::PlayApi_RefreshPlay)>("PlayApi_RefreshPlay", false, port);
}

// The record is an output, so it must point to a whole PLAYAPI_FRAME_TIME. The method is const
// because only the wrapper stays unchanged.
bool CPlaySdkWrapper::QueryInfo(uint32_t port, int32_t kind, PLAYAPI_FRAME_TIME* record, int32_t unused) const
{
    return m_library.Call<decltype(&::PlayApi_QueryInfo)>("PlayApi_QueryInfo", false, port, kind, record, unused);
}

// The path is a raw C string that must be zero-terminated; the wrapper adds no folder or
// extension.
bool CPlaySdkWrapper::StartDataRecord(uint32_t port, const char* path, int32_t recordType) const
{
    return m_library.Call<decltype(&::PlayApi_StartDataRecord)>("PlayApi_StartDataRecord", false, port, path,
                                                                recordType);
}

bool CPlaySdkWrapper::StopDataRecord(uint32_t port) const
{
    return m_library.Call<decltype(&::PlayApi_StopDataRecord)>("PlayApi_StopDataRecord", false, port);
}

bool CPlaySdkWrapper::OpenFile(uint32_t port, const char* path) const
{
    return m_library.Call<decltype(&::PlayApi_OpenFile)>("PlayApi_OpenFile", false, port, path);
}

bool CPlaySdkWrapper::CloseFile(uint32_t port) const
{
    return m_library.Call<decltype(&::PlayApi_CloseFile)>("PlayApi_CloseFile", false, port);
}

// Belongs to one port, so each port that needs the callback has to be given it. The same holds for
// the file end callback below.
bool CPlaySdkWrapper::SetFileRefCallBack(uint32_t port, PLAYAPI_FileRefCallBack callback, uint64_t user) const
{
    return m_library.Call<decltype(&::PlayApi_SetFileRefCallBack)>("PlayApi_SetFileRefCallBack", false, port, callback,
                                                                   user);
}

bool CPlaySdkWrapper::SetFileEndCallBack(uint32_t port, PLAYAPI_FileEndCallBack callback, uint64_t user) const
{
    return m_library.Call<decltype(&::PlayApi_SetFileEndCallBack)>("PlayApi_SetFileEndCallBack", false, port, callback,
                                                                   user);
}

bool CPlaySdkWrapper::SetVolume(uint32_t port, uint32_t volume) const
{
    return m_library.Call<decltype(&::PlayApi_SetVolume)>("PlayApi_SetVolume", false, port, volume);
}

uint32_t CPlaySdkWrapper::GetVolume(uint32_t port) const
{
    return m_library.Call<decltype(&::PlayApi_GetVolume)>("PlayApi_GetVolume", 0, port);
}

bool CPlaySdkWrapper::SetDisplayBuf(uint32_t port, uint32_t number) const
{
    return m_library.Call<decltype(&::PlayApi_SetDisplayBuf)>("PlayApi_SetDisplayBuf", false, port, number);
}

// The value is an untyped pointer, so the compiler cannot tell whether its target fits the
// parameter number; the caller must match the two.
bool CPlaySdkWrapper::SetParam(uint32_t port, uint32_t parameter, void* value) const
{
    return m_library.Call<decltype(&::PlayApi_SetParam)>("PlayApi_SetParam", false, port, parameter, value);
}

// Here both the callback and the user value are void pointers, unlike the typed callbacks and
// 64-bit user values elsewhere, so a callback with a wrong signature still compiles.
bool CPlaySdkWrapper::SetNeedDecodePasswordCallbackFun(uint32_t port, void* callback, void* user) const
{
    return m_library.Call<decltype(&::PlayApi_SetNeedDecodePasswordCallbackFun)>(
        "PlayApi_SetNeedDecodePasswordCallbackFun", false, port, callback, user);
}

// The length is passed beside the password and not worked out here, so it has to be kept in step
// with the text.
bool CPlaySdkWrapper::SetDecodeKey(uint32_t port, const char* password, uint32_t length) const
{
    return m_library.Call<decltype(&::PlayApi_SetDecodeKey)>("PlayApi_SetDecodeKey", false, port, password, length);
}

// Both callbacks share one user value, so it must refer to something that each of them can use.
bool CPlaySdkWrapper::OpenFileEx(uint32_t port, const char* path, PLAYAPI_FileRefCallBack fileRefCallback,
                                 PLAYAPI_DisplayCallBack displayCallback, uint64_t user) const
{
    return m_library.Call<decltype(&::PlayApi_OpenFileEx)>("PlayApi_OpenFileEx", false, port, path, fileRefCallback,
                                                           displayCallback, user);
}

// Differs from OpenStream in more than its extra arguments: there is no header, and the buffer
// size follows the port directly instead of coming last.
bool CPlaySdkWrapper::OpenStreamEx(uint32_t port, uint32_t bufferSize, uint32_t streamMode,
                                   PLAYAPI_DisplayCallBack displayCallback, int32_t setCallback, uint64_t user) const
{
    return m_library.Call<decltype(&::PlayApi_OpenStreamEx)>("PlayApi_OpenStreamEx", false, port, bufferSize,
                                                             streamMode, displayCallback, setCallback, user);
}

// Each block is followed by its own size. The first size is unsigned and the other two are signed,
// as the signature has it, so swapped arguments may compile without an error.
bool CPlaySdkWrapper::SetPEARule(uint32_t port, uint8_t enable, const void* block1, uint32_t size1, const void* block2,
                                 int32_t size2, const void* block3, int32_t size3) const
{
    return m_library.Call<decltype(&::PlayApi_SetPEARule)>("PlayApi_SetPEARule", false, port, enable, block1, size1,
                                                           block2, size2, block3, size3);
}

// The two plain values come before the blocks, and each block is again followed by its size.
bool CPlaySdkWrapper::SetAnalysiLine(uint32_t port, uint8_t enable, uint32_t value1, uint32_t value2,
                                     const void* block1, int32_t size1, const void* block2, int32_t size2) const
{
    return m_library.Call<decltype(&::PlayApi_SetAnalysiLine)>("PlayApi_SetAnalysiLine", false, port, enable, value1,
                                                               value2, block1, size1, block2, size2);
}

bool CPlaySdkWrapper::SetHum(uint32_t port, uint8_t flag, const void* record, uint32_t length) const
{
    return m_library.Call<decltype(&::PlayApi_SetHum)>("PlayApi_SetHum", false, port, flag, record, length);
}

bool CPlaySdkWrapper::NOPlay(uint32_t port, uint32_t value) const
{
    return m_library.Call<decltype(&::PlayApi_NOPlay)>("PlayApi_NOPlay", false, port, value);
}

// The odd spelling stands in the declared function and in the quoted name; correcting only the
// string would ask the library for another function.
bool CPlaySdkWrapper::RigisterDrawFun(uint32_t port, PLAYAPI_DrawCallBack callback, uint64_t user) const
{
    return m_library.Call<decltype(&::PlayApi_RigisterDrawFun)>("PlayApi_RigisterDrawFun", false, port, callback, user);
}

bool CPlaySdkWrapper::ChangeWnd(uint32_t port, uint64_t window) const
{
    return m_library.Call<decltype(&::PlayApi_ChangeWnd)>("PlayApi_ChangeWnd", false, port, window);
}

bool CPlaySdkWrapper::GetH265(uint32_t port) const
{
    return m_library.Call<decltype(&::PlayApi_GetH265)>("PlayApi_GetH265", false, port);
}

// Both sizes are outputs and hold something useful only after true.
bool CPlaySdkWrapper::GetPictureSize(uint32_t port, int32_t* width, int32_t* height) const
{
    return m_library.Call<decltype(&::PlayApi_GetPictureSize)>("PlayApi_GetPictureSize", false, port, width, height);
}

// The rectangle is passed by address without being read, so a null pointer reaches the library as
// it is.
bool CPlaySdkWrapper::RectangleRegion(uint32_t port, const PLAYAPI_RECT* rect) const
{
    return m_library.Call<decltype(&::PlayApi_RectangleRegion)>("PlayApi_RectangleRegion", false, port, rect);
}

// Region is a number and rect the area that goes with it; the window is an integer as in
// StartPlay, and enable is passed on unchanged.
bool CPlaySdkWrapper::SetDisplayRegion(uint32_t port, uint32_t region, const PLAYAPI_RECT* rect, uint64_t window,
                                       int32_t enable) const
{
    return m_library.Call<decltype(&::PlayApi_SetDisplayRegion)>("PlayApi_SetDisplayRegion", false, port, region, rect,
                                                                 window, enable);
}
