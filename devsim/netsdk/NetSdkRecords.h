#pragma once
// Fixed-layout records that cross the device network library's interface.
// All integers little-endian; sizes and offsets are part of the interface.

#include <cstddef>
#include <cstdint>

extern "C" {

// Device-information record: filled by the login (ordinal 5) and by device command 17.
struct NET_SDK_DEVICEINFO {
    char versionText[64];       // 0
    char reserved64[64];        // 64
    char deviceText128[64];     // 128
    int32_t buildYear;          // 192
    int32_t buildMonth;         // 196
    int32_t buildDay;           // 200
    int32_t reserved204;        // 204
    int32_t buildHour;          // 208
    int32_t buildMinute;        // 212
    int32_t buildSecond;        // 216
    int32_t reserved220;        // 220
    char deviceText224[16];     // 224: serial-like text
    char reserved240[48];       // 240
    int32_t analogChannels;     // 288; 255 = unknown
    int32_t reserved292;        // 292
    int32_t alarmInputs;        // 296; 255 = unknown
    int32_t alarmOutputs;       // 300; 255 = unknown
    int32_t value304;           // 304
    int32_t reserved308;        // 308
    int32_t deviceType;         // 312: 0 DVR, 1 NVR, 2 IPC, 3 HVR, 4 IVR, 5 MVR, 7, 8
    int32_t value316;           // 316
    int32_t reserved320;        // 320
    int32_t digitalChannels;    // 324
    int32_t reserved328;        // 328
    char modelText[64];         // 332
    int32_t reserved396[1];     // 396
    int32_t vendorId;           // 400: value passed on (the device's vendor id)
    int32_t value404;           // 404
};
static_assert(sizeof(NET_SDK_DEVICEINFO) == 408, "device-information record");
static_assert(offsetof(NET_SDK_DEVICEINFO, buildYear) == 192, "build year");
static_assert(offsetof(NET_SDK_DEVICEINFO, buildHour) == 208, "build hour");
static_assert(offsetof(NET_SDK_DEVICEINFO, deviceText224) == 224, "device text");
static_assert(offsetof(NET_SDK_DEVICEINFO, analogChannels) == 288, "analog channels");
static_assert(offsetof(NET_SDK_DEVICEINFO, alarmInputs) == 296, "alarm inputs");
static_assert(offsetof(NET_SDK_DEVICEINFO, alarmOutputs) == 300, "alarm outputs");
static_assert(offsetof(NET_SDK_DEVICEINFO, value304) == 304, "value 304");
static_assert(offsetof(NET_SDK_DEVICEINFO, deviceType) == 312, "device type");
static_assert(offsetof(NET_SDK_DEVICEINFO, value316) == 316, "value 316");
static_assert(offsetof(NET_SDK_DEVICEINFO, digitalChannels) == 324, "digital channels");
static_assert(offsetof(NET_SDK_DEVICEINFO, modelText) == 332, "model text");
static_assert(offsetof(NET_SDK_DEVICEINFO, vendorId) == 400, "value 400");
static_assert(offsetof(NET_SDK_DEVICEINFO, value404) == 404, "value 404");

// Live stream request (ordinal 14).
struct NET_SDK_STREAM_REQUEST {
    uint32_t channel;       // 0-based
    uint32_t streamKind;    // 0 main, 1 sub
    uint32_t linkValue;     // passed through
    uint32_t reserved;      // 0
};
static_assert(sizeof(NET_SDK_STREAM_REQUEST) == 16, "stream request");

// Frame record handed to the stream-data callback (ordinal 19). `data` points at one whole KXFR
// frame (32-byte header + payload, see devsim/PROTOCOL.md); `type` is the header's frame kind.
struct NET_SDK_FRAME {
    uint32_t type;          // 0: 1 video key frame, 2 video other frame, 3 audio
    uint32_t reserved4;
    const uint8_t* data;    // 8
    uint32_t length;        // 16: header + payload
    uint32_t reserved20;
};
static_assert(sizeof(NET_SDK_FRAME) == 24, "frame record");
static_assert(offsetof(NET_SDK_FRAME, data) == 8, "frame data");
static_assert(offsetof(NET_SDK_FRAME, length) == 16, "frame length");

// Event report handed to the event callback (ordinal 7).
struct NET_SDK_EVENT {
    uint32_t channel;       // 0-based
    uint32_t code;          // event code (1, 2 alarm input; 4 motion; 5 video lost; 6 shelter; ...)
    uint32_t state;         // 0 = active
};
static_assert(sizeof(NET_SDK_EVENT) == 12, "event record");

// Date-time records, local time.
struct SDK_TIME {
    int32_t year, month, day, hour, minute, second;
};
static_assert(sizeof(SDK_TIME) == 24, "SDK_TIME");

struct SDK_FILE_TIME {
    int32_t year, month, day, zero1, hour, minute, second, zero2;
};
static_assert(sizeof(SDK_FILE_TIME) == 32, "SDK_FILE_TIME");

// Condition of a record search (ordinal 21), a playback by time (25) and a download by time.
struct SDK_TIME_COND {
    int32_t channel;        // 0
    int32_t recordType;     // 4
    int32_t streamWord;     // 8
    SDK_TIME start;         // 12
    SDK_TIME end;           // 36
    uint8_t zero[32];       // 60
};
static_assert(sizeof(SDK_TIME_COND) == 92, "SDK_TIME_COND");
static_assert(offsetof(SDK_TIME_COND, start) == 12, "cond start");
static_assert(offsetof(SDK_TIME_COND, end) == 36, "cond end");

// One record file (search answer entry; file argument of ordinals 23 and 28).
struct SDK_RECORD_FILE {
    int32_t channel;        // 0: low byte used
    int32_t fileSize;       // 4
    int32_t zero;           // 8
    char fileName[108];     // 12
    SDK_FILE_TIME start;    // 120
    SDK_FILE_TIME end;      // 152
};
static_assert(sizeof(SDK_RECORD_FILE) == 184, "SDK_RECORD_FILE");
static_assert(offsetof(SDK_RECORD_FILE, fileName) == 12, "file name");
static_assert(offsetof(SDK_RECORD_FILE, start) == 120, "file start");
static_assert(offsetof(SDK_RECORD_FILE, end) == 152, "file end");

// Records per search page, and the answer buffer the caller gives.
enum { NET_SDK_RECORDS_PER_PAGE = 64, NET_SDK_RECORD_PAGE_BYTES = 64 * 184 };
static_assert(NET_SDK_RECORD_PAGE_BYTES == 11776, "search answer buffer");

// One device's answer to the LAN search (ordinal 37).
struct SDK_SEARCH_ANSWER {
    uint8_t netRecord0[64];     // 0: start of the 144-byte network record
    uint32_t ipv4;              // 64: network byte order
    uint8_t netRecord68[12];    // 68
    uint32_t port;              // 80
    uint8_t netRecord84[25];    // 84
    char identification[32];    // 109
    uint8_t netRecord141[3];    // 141..143: end of the network record
    uint8_t reserved144[160];   // 144
    uint32_t deviceTypeCode;    // 304: 0 DVR, 1 NVR, 2 IPC, 3 HVR, 4 IVR, 5 MVR, 7
    uint32_t reserved308;
};
static_assert(sizeof(SDK_SEARCH_ANSWER) == 312, "SDK_SEARCH_ANSWER");
static_assert(offsetof(SDK_SEARCH_ANSWER, ipv4) == 64, "search ipv4");
static_assert(offsetof(SDK_SEARCH_ANSWER, port) == 80, "search port");
static_assert(offsetof(SDK_SEARCH_ANSWER, identification) == 109, "search id");
static_assert(offsetof(SDK_SEARCH_ANSWER, deviceTypeCode) == 304, "search type");
enum { NET_SDK_SEARCH_MAX_ANSWERS = 100, NET_SDK_NET_RECORD_BYTES = 144 };

// Mouse event for NET_SDK_ClickMouse.
struct NET_SDK_MOUSE {
    uint32_t action;
    uint16_t zero1;
    uint16_t x;
    uint16_t y;
    uint16_t zero2;
};
static_assert(sizeof(NET_SDK_MOUSE) == 12, "mouse record");

// Danale device-list entry (NET_SDK_DanaGetDeviceList).
struct NET_SDK_DANA_DEVICE {
    char cloudId[64];       // 0
    char name[128];         // 64
    uint32_t deviceType;    // 192
};
static_assert(sizeof(NET_SDK_DANA_DEVICE) == 196, "Danale entry");

// Ali device-list entry (NET_SDK_AliGetDeviceList).
struct NET_SDK_ALI_DEVICE {
    char cloudId[64];       // 0
    char name[64];          // 64
    uint32_t deviceType;    // 128
};
static_assert(sizeof(NET_SDK_ALI_DEVICE) == 132, "Ali entry");
enum { NET_SDK_ALI_MAX_DEVICES = 1024 };

// Sizes of the other records the calls move.
enum {
    NET_SDK_DEVICE_KIND_BYTES = 100,     // ordinal 57; first u32 is the kind code
    NET_SDK_BIT_RATES_BYTES = 328,       // ordinal 45; 82 u32, the first 64 are channel rates
    NET_SDK_CHANNEL_STATUS_BYTES = 9220, // ordinal 59
    NET_SDK_QUERY_LIST_BYTES = 20484,    // ordinal 13 answer
    NET_SDK_UPGRADE_INFO_BYTES = 1188,   // ordinals 65, 66
};

}  // extern "C"
