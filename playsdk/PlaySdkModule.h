#pragma once
// libPlaySdkModule.so: the play library. Plays KXFR streams and local record files on numbered play ports,
// draws into X11 windows, plays and captures sound, records and captures pictures.
//
// Calls are exported by ordinal: ordinal n is the C symbol "Ordinal_<n>"; eight calls are exported by name.
// Every call returns its result only (0 / false on failure); no exception leaves the library.
// Callbacks arrive on the library's own threads and carry the 64-bit user value given at registration.

#include <stdint.h>

#if defined(__GNUC__)
#define PLAY_SDK_API __attribute__((visibility("default")))
#else
#define PLAY_SDK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Play ports 0 .. PLAY_MAX_PORT - 1.
#define PLAY_MAX_PORT 256

// Stream open modes (ordinal 33).
#define PLAY_STREAM_REALTIME 0  // live: shown as soon as decoded, late frames dropped
#define PLAY_STREAM_FILE 1      // playback: paced by frame time, input refused while the buffer is full

// Buffer kinds (ordinals 70, 71).
#define PLAY_BUF_VIDEO_SRC 1     // bytes of video waiting to be decoded
#define PLAY_BUF_AUDIO_SRC 2     // bytes of audio waiting to be decoded
#define PLAY_BUF_VIDEO_RENDER 3  // decoded pictures waiting to be shown
#define PLAY_BUF_AUDIO_RENDER 4  // decoded sound blocks waiting to be played
#define PLAY_BUF_VIDEO_DROPPED 5 // read only: live pictures left out to keep up, since the stream opened
#define PLAY_BUF_RECORD_HELD 6   // read only: pictures of another codec or size waiting for the recording's next file

// Picture types (ordinal 82).
#define PLAY_PIC_JPEG 0
#define PLAY_PIC_BMP 1  // any value other than 0

// Record types (ordinal 83).
#define PLAY_RECORD_RAW 0  // the KXFR stream as it came in
#define PLAY_RECORD_AVI 2
#define PLAY_RECORD_MP4 4  // fragmented: a file cut short plays up to its last fragment

// Display regions (ordinal 61): region 0 is the main window, 1..15 further windows.
#define PLAY_MAX_REGIONS 16

// Picture format handed to the display callback: the 4:2:0 picture where it was decoded, described by a
// PLAY_PICTURE. Nothing is copied for the callback; a callback that keeps the picture copies it.
#define PLAY_FRAME_PLANES 4

// The three planes (Y, U, V) of a picture of 8-bit 4:2:0 samples, each with its own row stride in bytes.
typedef struct PLAY_PICTURE {
    const uint8_t* planes[3];
    int32_t strides[3];
} PLAY_PICTURE;

// Four int32 in picture pixels: left, top, right, bottom. All zero means the whole picture.
typedef struct PLAY_RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} PLAY_RECT;

// A decoded picture: `data` points to a PLAY_PICTURE of `size` bytes (valid during the call only),
// `stamp` is the low 32 bits of the frame time in ms, `type` PLAY_FRAME_PLANES.
typedef void (*PLAY_DisplayCallBack)(int32_t port, const uint8_t* data, int32_t size, int32_t width,
                                     int32_t height, int32_t stamp, int32_t type, uint64_t user);
// A file port played to its end.
typedef void (*PLAY_FileEndCallBack)(uint32_t port, uint64_t user);
// A file port finished indexing its file (frame count and duration known).
typedef void (*PLAY_FileRefCallBack)(uint32_t port, uint64_t user);
// Called after each picture shown (drawn into the main window when the port has one).
typedef void (*PLAY_DrawCallBack)(int32_t port, uint64_t window, uint64_t user);
// One captured microphone block: `length` bytes of signed PCM at the asked depth and rate.
typedef void (*PLAY_AudioRecordCallBack)(const uint8_t* data, uint32_t length, uint64_t user);
// The enciphered stream of a port cannot be deciphered: `value` PLAY_PASSWORD_NONE when no password was
// given, PLAY_PASSWORD_WRONG after a wrong one. Raised once for each, not for every frame.
typedef void (*PLAY_DecodePasswordCallBack)(int32_t port, int32_t value, uint64_t user);
#define PLAY_PASSWORD_NONE 1
#define PLAY_PASSWORD_WRONG 2

// Files.
PLAY_SDK_API int32_t Ordinal_1(uint32_t port, const char* path);  // open a local record file
PLAY_SDK_API int32_t Ordinal_2(uint32_t port);                    // close it
PLAY_SDK_API int32_t Ordinal_13(uint32_t port, PLAY_FileEndCallBack callback, uint64_t user);
PLAY_SDK_API int32_t Ordinal_52(uint32_t port, PLAY_FileRefCallBack callback, uint64_t user);

// Play control.
PLAY_SDK_API int32_t Ordinal_3(uint32_t port, uint64_t window);  // start; window 0 decodes without drawing
PLAY_SDK_API int32_t Ordinal_4(uint32_t port);                   // stop
PLAY_SDK_API int32_t Ordinal_5(uint32_t port, uint8_t pause);    // 1 pause, 0 resume
PLAY_SDK_API int32_t Ordinal_6(uint32_t port);                   // faster (speed doubled, up to 16x)
PLAY_SDK_API int32_t Ordinal_7(uint32_t port);                   // slower (speed halved, down to 1/16)
PLAY_SDK_API int32_t Ordinal_8(uint32_t port);                   // one frame forward (pauses)
PLAY_SDK_API int32_t Ordinal_9(uint32_t port);                   // one frame back (pauses; file ports)
PLAY_SDK_API int32_t Ordinal_10(uint32_t port, float position);  // file position 0.0 .. 1.0
PLAY_SDK_API float Ordinal_11(uint32_t port);                    // file position 0.0 .. 1.0
PLAY_SDK_API int32_t Ordinal_36(uint32_t port);                  // draw the last picture again
PLAY_SDK_API int32_t Ordinal_100(uint32_t port, uint64_t window);  // move the main window

// Sound.
PLAY_SDK_API int32_t Ordinal_14(uint32_t port, uint16_t volume);  // 0 .. 0xFFFF
PLAY_SDK_API uint32_t Ordinal_44(uint32_t port);                  // volume in the low 16 bits
PLAY_SDK_API int32_t Ordinal_15(void);                            // stop all sound
PLAY_SDK_API int32_t Ordinal_16(uint32_t port);                   // play this port's sound, alone
PLAY_SDK_API int32_t Ordinal_41(uint32_t port);                   // stop this port's sound

// Streams: concatenated KXFR frames (or 8-byte talk frames), cut at any place.
PLAY_SDK_API int32_t Ordinal_17(uint32_t port, const void* header, uint32_t headerLength, uint32_t bufferSize);
PLAY_SDK_API int32_t Ordinal_18(uint32_t port, const void* data, uint32_t length);
PLAY_SDK_API int32_t Ordinal_19(uint32_t port);
PLAY_SDK_API int32_t Ordinal_26(uint32_t port, PLAY_DisplayCallBack callback, uint64_t user);
PLAY_SDK_API int32_t Ordinal_33(uint32_t port, uint32_t mode);
PLAY_SDK_API int32_t Ordinal_50(uint32_t port, uint32_t frames);  // decoded pictures kept ahead of display

// Buffers, pictures, colour.
PLAY_SDK_API int32_t Ordinal_38(uint32_t port, int32_t* width, int32_t* height);
PLAY_SDK_API uint32_t Ordinal_46(uint32_t port);  // bytes in the source buffer not yet decoded
PLAY_SDK_API int32_t Ordinal_47(uint32_t port);   // empty the source buffer
PLAY_SDK_API int32_t Ordinal_70(uint32_t port, uint32_t bufferKind);
PLAY_SDK_API uint32_t Ordinal_71(uint32_t port, uint32_t bufferKind);
// Brightness, contrast, saturation, hue: 0 .. 128, 64 neutral.
PLAY_SDK_API int32_t Ordinal_77(uint32_t port, uint32_t region, int32_t brightness, int32_t contrast, int32_t saturation,
                   int32_t hue);
PLAY_SDK_API int32_t Ordinal_78(uint32_t port, uint32_t region, int32_t* brightness, int32_t* contrast, int32_t* saturation,
                   int32_t* hue);
PLAY_SDK_API int32_t Ordinal_82(uint32_t port, const char* path, uint32_t pictureType);

// Recording and microphone.
PLAY_SDK_API int32_t Ordinal_83(uint32_t port, const char* path, uint32_t recordType);
PLAY_SDK_API int32_t Ordinal_84(uint32_t port);
PLAY_SDK_API int32_t Ordinal_88(PLAY_AudioRecordCallBack callback, uint32_t bitsPerSample, uint32_t samplesPerSecond,
                   uint32_t samplesPerBlock, uint64_t user);
PLAY_SDK_API int32_t Ordinal_89(void);

// Other.
PLAY_SDK_API int32_t Ordinal_56(void* unused);  // kept for callers; does nothing
PLAY_SDK_API int32_t Ordinal_61(uint32_t port, uint32_t region, const PLAY_RECT* rect, uint64_t window, int32_t enable);
PLAY_SDK_API int32_t Ordinal_67(uint32_t port, PLAY_DrawCallBack callback, uint64_t user);
PLAY_SDK_API uint64_t Ordinal_95(uint32_t port);  // time of the picture shown; low 32 bits seconds since 1970 (UTC)

// By name.
PLAY_SDK_API int32_t PLAY_SDK_SetPEARule(uint32_t port, uint8_t enable, const void* block1, uint32_t size1, const void* block2,
                            int32_t size2, const void* block3, int32_t size3);
PLAY_SDK_API int32_t PLAY_SDK_SetAnalysiLine(uint32_t port, uint8_t enable, uint32_t value1, uint32_t value2, const void* block1,
                                int32_t size1, const void* block2, int32_t size2);
PLAY_SDK_API int32_t PLAY_SDK_SetHum(uint32_t port, uint8_t flag, const void* record, uint32_t length);
PLAY_SDK_API int32_t PLAY_SDK_NOPlay(uint32_t value);
PLAY_SDK_API int32_t PLAY_SDK_GetH265(uint32_t port);
PLAY_SDK_API int32_t PLAY_SDK_RectangleRegion(uint32_t port, const PLAY_RECT* rect);
// Kept by the port across its streams.
PLAY_SDK_API int32_t PLAY_SDK_SetDecodePasswordCallBack(uint32_t port, PLAY_DecodePasswordCallBack callback,
                                                        uint64_t user);
// The password of the port's open stream, `length` bytes (0 forgets it); held as a key for that stream only.
// Enciphered frames that it does not decipher are dropped. 0 when no stream is open.
PLAY_SDK_API int32_t PLAY_SDK_SetDecodeKey(uint32_t port, const char* password, uint32_t length);

#ifdef __cplusplus
}
static_assert(sizeof(PLAY_RECT) == 16, "PLAY_RECT is four int32");
#endif
