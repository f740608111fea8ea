/*
 * Gives typed calls for playing streams and files, sound, recording, pictures and display on one
 * loaded library. The module and the play number are handed in together when the object is built,
 * and no setter changes either later. The port argument picks the stream or file a call is meant
 * for, so one wrapper can serve many ports. Every operation is const, because what it changes lies
 * behind the library call and not in this object's own fields.
 */
#pragma once
// The client's handle on one loaded play library (a playback wrapper library): the same late binding
// as the network libraries, with the play port first in every call but a few. It does not own the
// module: the vendor library manager frees it.

#include <cstdint>

#include <QString>

#include "logic/CBoundLibrary.h"
#include "playapi/KX_PlayApiSdk.h"

class CPlaySdkWrapper {
public:
    CPlaySdkWrapper(int32_t playNumber, void* module, const QString& libraryPath);
    // With copying deleted no implicit move exists either, so code that needs the same library
    // must share this object by pointer or reference.
    CPlaySdkWrapper(const CPlaySdkWrapper&) = delete;
    CPlaySdkWrapper& operator=(const CPlaySdkWrapper&) = delete;

    void* Module() const { return m_library.Module(); }
    int32_t PlayNumber() const { return m_playNumber; }

    bool InitDDraw(void* window) const;
    bool SetStreamOpenMode(uint32_t port, uint32_t mode) const;
    bool OpenStream(uint32_t port, const void* header, uint32_t headerLength, uint32_t bufferSize) const;
    bool CloseStream(uint32_t port) const;
    bool StartPlay(uint32_t port, uint64_t window) const;
    bool StopPlay(uint32_t port) const;
    bool PlayFast(uint32_t port) const;
    bool PlaySlow(uint32_t port) const;
    bool PlayPause(uint32_t port, uint32_t pause) const;
    bool PlayOneByOneForhead(uint32_t port) const;
    bool PlayOneByOneBack(uint32_t port) const;
    float GetPlayPos(uint32_t port) const;
    bool SetPlayPos(uint32_t port, float position) const;
    bool PlaySound(uint32_t port) const;
    bool StopSoundShare(uint32_t port) const;
    // Takes no port, so a caller cannot aim it at one stream; StopSoundShare is the variant that
    // names a port.
    bool StopSound() const;
    bool InputData(uint32_t port, const void* data, uint32_t length, int32_t unused) const;
    // Audio capture is not tied to a port, here or in CloseAudioRecord. The user value is a 64-bit
    // integer, so a pointer has to be cast through uintptr_t on the way in and back again in the
    // callback.
    bool OpenAudioRecord(PLAYAPI_AudioRecordCallBack callback, uint32_t bitsPerSample, uint32_t samplesPerSecond,
                         uint32_t length, int32_t reserved, uint64_t user) const;
    bool CloseAudioRecord() const;
    bool SetDisplayCallBack(uint32_t port, PLAYAPI_DisplayCallBack callback, uint64_t user) const;
    bool CatchPic(uint32_t port, const char* path, uint32_t pictureType) const;
    bool SetColor(uint32_t port, uint32_t region, int32_t brightness, int32_t contrast, int32_t saturation,
                  int32_t hue) const;
    bool GetColor(uint32_t port, uint32_t region, int32_t* brightness, int32_t* contrast, int32_t* saturation,
                  int32_t* hue) const;
    // Returns the number itself and not a success flag, so the signature leaves no separate way to
    // report a failure; the same holds for GetSourceBufferRemain and GetVolume.
    uint32_t GetBufferValue(uint32_t port, uint32_t bufferKind) const;
    uint32_t GetSourceBufferRemain(uint32_t port) const;
    bool ResetBuffer(uint32_t port, uint32_t bufferKind) const;
    bool ResetSourceBuffer(uint32_t port) const;
    bool RefreshPlay(uint32_t port) const;
    bool QueryInfo(uint32_t port, int32_t kind, PLAYAPI_FRAME_TIME* record, int32_t unused) const;
    bool StartDataRecord(uint32_t port, const char* path, int32_t recordType) const;
    bool StopDataRecord(uint32_t port) const;
    bool OpenFile(uint32_t port, const char* path) const;
    bool CloseFile(uint32_t port) const;
    bool SetFileRefCallBack(uint32_t port, PLAYAPI_FileRefCallBack callback, uint64_t user) const;
    bool SetFileEndCallBack(uint32_t port, PLAYAPI_FileEndCallBack callback, uint64_t user) const;
    bool SetVolume(uint32_t port, uint32_t volume) const;
    uint32_t GetVolume(uint32_t port) const;
    bool SetDisplayBuf(uint32_t port, uint32_t number) const;
    bool SetParam(uint32_t port, uint32_t parameter, void* value) const;
    // Callback and user are plain void pointers here, unlike in the other callback setters, so the
    // compiler does not check the function's signature.
    bool SetNeedDecodePasswordCallbackFun(uint32_t port, void* callback, void* user) const;
    bool SetDecodeKey(uint32_t port, const char* password, uint32_t length) const;
    bool OpenFileEx(uint32_t port, const char* path, PLAYAPI_FileRefCallBack fileRefCallback,
                    PLAYAPI_DisplayCallBack displayCallback, uint64_t user) const;
    bool OpenStreamEx(uint32_t port, uint32_t bufferSize, uint32_t streamMode, PLAYAPI_DisplayCallBack displayCallback,
                      int32_t setCallback, uint64_t user) const;
    bool SetPEARule(uint32_t port, uint8_t enable, const void* block1, uint32_t size1, const void* block2,
                    int32_t size2, const void* block3, int32_t size3) const;
    bool SetAnalysiLine(uint32_t port, uint8_t enable, uint32_t value1, uint32_t value2, const void* block1,
                        int32_t size1, const void* block2, int32_t size2) const;
    bool SetHum(uint32_t port, uint8_t flag, const void* record, uint32_t length) const;
    bool NOPlay(uint32_t port, uint32_t value) const;
    bool RigisterDrawFun(uint32_t port, PLAYAPI_DrawCallBack callback, uint64_t user) const;
    bool ChangeWnd(uint32_t port, uint64_t window) const;
    bool GetH265(uint32_t port) const;
    bool GetPictureSize(uint32_t port, int32_t* width, int32_t* height) const;
    bool RectangleRegion(uint32_t port, const PLAYAPI_RECT* rect) const;
    bool SetDisplayRegion(uint32_t port, uint32_t region, const PLAYAPI_RECT* rect, uint64_t window,
                          int32_t enable) const;

private:
    // Members are initialised in declaration order, so the library binding is built before
    // m_playNumber and its initialiser must not read that field.
    CBoundLibrary m_library;
    int32_t m_playNumber;
};
