#ifndef KX_PLAYAPI_SDK_H
#define KX_PLAYAPI_SDK_H
/*
 * libKX_PlayApiSdk.so: the playback wrapper. Plain C functions over the play library that sits in the same
 * folder (libPlaySdkModule.so). Every call but InitDDraw, StopSound, OpenAudioRecord and CloseAudioRecord takes
 * a play port first. Results are the play library's: false / 0 on failure, also when the play library is
 * missing. File paths are zero-terminated UTF-8.
 */

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#include "playapi/PlayApiRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Callbacks arrive on the play library's threads and carry the user value given at registration. */
/* A decoded I420 picture of `size` bytes; `stamp` is the low 32 bits of its frame time in ms. */
typedef void (*PLAYAPI_DisplayCallBack)(int32_t port, const uint8_t* data, int32_t size, int32_t width,
                                        int32_t height, int32_t stamp, int32_t type, uint64_t user);
typedef void (*PLAYAPI_FileEndCallBack)(uint32_t port, uint64_t user);
typedef void (*PLAYAPI_FileRefCallBack)(uint32_t port, uint64_t user);
typedef void (*PLAYAPI_DrawCallBack)(int32_t port, uint64_t window, uint64_t user);
/* One captured microphone block of signed PCM. */
typedef void (*PLAYAPI_AudioRecordCallBack)(const uint8_t* data, uint32_t length, uint64_t user);
/* The enciphered stream of a port cannot be deciphered: `value` PLAYAPI_PASSWORD_NONE when no password was given,
   PLAYAPI_PASSWORD_WRONG after a wrong one; once for each, not for every frame. The callback given to
   PlayApi_SetNeedDecodePasswordCallbackFun has this form; its user value is the pointer given there. */
typedef void (*PLAYAPI_DecodePasswordCallBack)(int32_t port, int32_t value, uint64_t user);
#define PLAYAPI_PASSWORD_NONE 1
#define PLAYAPI_PASSWORD_WRONG 2

/* Picture types of PlayApi_CatchPic. */
#define PLAYAPI_PIC_JPEG 0
#define PLAYAPI_PIC_BMP 1
/* Record types of PlayApi_StartDataRecord; any other value records the raw stream. */
#define PLAYAPI_RECORD_AVI 1
#define PLAYAPI_RECORD_MP4 2
/* Kind of PlayApi_GetBufferValue: live pictures the play library left out to keep up, since the stream opened. */
#define PLAYAPI_BUF_VIDEO_DROPPED 5
/* Kind of PlayApi_GetBufferValue: pictures of another codec or picture size than the AVI or MP4 recording's file,
   held until PlayApi_StartDataRecord names the next file (the recording moves on without a gap). */
#define PLAYAPI_BUF_RECORD_HELD 6
/* Kind served by PlayApi_QueryInfo. */
#define PLAYAPI_QUERY_FRAME_TIME 1

bool PlayApi_InitDDraw(void* window);
bool PlayApi_SetStreamOpenMode(uint32_t port, uint32_t mode);
bool PlayApi_OpenStream(uint32_t port, const void* header, uint32_t headerLength, uint32_t bufferSize);
bool PlayApi_CloseStream(uint32_t port);
bool PlayApi_StartPlay(uint32_t port, uint64_t window);
bool PlayApi_StopPlay(uint32_t port);
bool PlayApi_PlayFast(uint32_t port);
bool PlayApi_PlaySlow(uint32_t port);
bool PlayApi_PlayPause(uint32_t port, uint32_t pause);
bool PlayApi_PlayOneByOneForhead(uint32_t port);
bool PlayApi_PlayOneByOneBack(uint32_t port);
float PlayApi_GetPlayPos(uint32_t port);
/* A position below 0 empties the port's buffers instead of moving. */
bool PlayApi_SetPlayPos(uint32_t port, float position);
bool PlayApi_PlaySound(uint32_t port);
bool PlayApi_StopSoundShare(uint32_t port);
bool PlayApi_StopSound(void);
bool PlayApi_InputData(uint32_t port, const void* data, uint32_t length, int32_t unused);
bool PlayApi_OpenAudioRecord(PLAYAPI_AudioRecordCallBack callback, uint32_t bitsPerSample,
                             uint32_t samplesPerSecond, uint32_t length, int32_t reserved, uint64_t user);
bool PlayApi_CloseAudioRecord(void);
bool PlayApi_SetDisplayCallBack(uint32_t port, PLAYAPI_DisplayCallBack callback, uint64_t user);
bool PlayApi_CatchPic(uint32_t port, const char* path, uint32_t pictureType);
bool PlayApi_SetColor(uint32_t port, uint32_t region, int32_t brightness, int32_t contrast, int32_t saturation,
                      int32_t hue);
bool PlayApi_GetColor(uint32_t port, uint32_t region, int32_t* brightness, int32_t* contrast, int32_t* saturation,
                      int32_t* hue);
uint32_t PlayApi_GetBufferValue(uint32_t port, uint32_t bufferKind);
uint32_t PlayApi_GetSourceBufferRemain(uint32_t port);
bool PlayApi_ResetBuffer(uint32_t port, uint32_t bufferKind);
bool PlayApi_ResetSourceBuffer(uint32_t port);
bool PlayApi_RefreshPlay(uint32_t port);
/* Kind 1 writes the frame time of the picture on show into `record`; false when there is none yet. */
bool PlayApi_QueryInfo(uint32_t port, int32_t kind, PLAYAPI_FRAME_TIME* record, int32_t unused);
bool PlayApi_StartDataRecord(uint32_t port, const char* path, int32_t recordType);
bool PlayApi_StopDataRecord(uint32_t port);
bool PlayApi_OpenFile(uint32_t port, const char* path);
bool PlayApi_CloseFile(uint32_t port);
bool PlayApi_SetFileRefCallBack(uint32_t port, PLAYAPI_FileRefCallBack callback, uint64_t user);
bool PlayApi_SetFileEndCallBack(uint32_t port, PLAYAPI_FileEndCallBack callback, uint64_t user);
bool PlayApi_SetVolume(uint32_t port, uint32_t volume);
uint32_t PlayApi_GetVolume(uint32_t port);
bool PlayApi_SetDisplayBuf(uint32_t port, uint32_t number);
bool PlayApi_SetParam(uint32_t port, uint32_t parameter, void* value);
/* `callback` is a PLAYAPI_DecodePasswordCallBack, kept by the port across its streams. */
bool PlayApi_SetNeedDecodePasswordCallbackFun(uint32_t port, void* callback, void* user);
/* The decode password of the port's open stream, `length` bytes (0 forgets it), held for that stream only;
   enciphered frames it does not decipher are dropped. False when no stream is open. */
bool PlayApi_SetDecodeKey(uint32_t port, const char* password, uint32_t length);
/* Opens a file with its callbacks; a failed step undoes the open. */
bool PlayApi_OpenFileEx(uint32_t port, const char* path, PLAYAPI_FileRefCallBack fileRefCallback,
                        PLAYAPI_DisplayCallBack displayCallback, uint64_t user);
/* Opens a stream with its mode and (when setCallback is not 0) its display callback; a failed step undoes it. */
bool PlayApi_OpenStreamEx(uint32_t port, uint32_t bufferSize, uint32_t streamMode,
                          PLAYAPI_DisplayCallBack displayCallback, int32_t setCallback, uint64_t user);
bool PlayApi_SetPEARule(uint32_t port, uint8_t enable, const void* block1, uint32_t size1, const void* block2,
                        int32_t size2, const void* block3, int32_t size3);
bool PlayApi_SetAnalysiLine(uint32_t port, uint8_t enable, uint32_t value1, uint32_t value2, const void* block1,
                            int32_t size1, const void* block2, int32_t size2);
bool PlayApi_SetHum(uint32_t port, uint8_t flag, const void* record, uint32_t length);
bool PlayApi_NOPlay(uint32_t port, uint32_t value);
bool PlayApi_RigisterDrawFun(uint32_t port, PLAYAPI_DrawCallBack callback, uint64_t user);
bool PlayApi_ChangeWnd(uint32_t port, uint64_t window);
bool PlayApi_GetH265(uint32_t port);
bool PlayApi_GetPictureSize(uint32_t port, int32_t* width, int32_t* height);
bool PlayApi_RectangleRegion(uint32_t port, const PLAYAPI_RECT* rect);
bool PlayApi_SetDisplayRegion(uint32_t port, uint32_t region, const PLAYAPI_RECT* rect, uint64_t window,
                              int32_t enable);

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* KX_PLAYAPI_SDK_H */
