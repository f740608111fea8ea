/*
 * Fixes the byte layout of the structures exchanged with the client, so that both sides find each
 * value at the same offset. The types are plain data with their arrays stored inline and no
 * pointers; only P2PInfoRecord sets starting values. The assertions stop the build when an edit
 * changes a checked size or offset.
 */
#pragma once
// Records in the client's layout, as they cross the exported interface.

#include <cstddef>
#include <cstdint>

namespace kxsdk {

// Output of the login.
struct LoginInfoRecord {
    int32_t totalChannels;      // 0
    int32_t alarmInputs;        // 4
    int32_t alarmOutputs;       // 8
    int32_t value12;            // 12
    int32_t digitalChannels;    // 16
    int32_t value20;            // 20
    int32_t reserved24;         // 24
    int32_t clientDeviceType;   // 28
    uint8_t loginCodeFlag;      // 32
    // Fills bytes 33 to 35 so that value36 starts on a four-byte boundary.
    uint8_t pad33[3];
    int32_t value36;            // 36
    int32_t value40;            // 40
    int32_t value44;            // 44
    char buildTime[20];         // 48
};
// The caller provides at least 68 bytes; only these are written.
static_assert(sizeof(LoginInfoRecord) == 68, "login information is 68 bytes");
static_assert(offsetof(LoginInfoRecord, clientDeviceType) == 28, "");
static_assert(offsetof(LoginInfoRecord, loginCodeFlag) == 32, "");
static_assert(offsetof(LoginInfoRecord, buildTime) == 48, "");

// P2P info entry, keyed by device address or cloud id.
struct P2PInfoRecord {
    char deviceId[64];
    int64_t loginHandle = 0;
    uint32_t localPort = 0;
    // A new record starts at -24, so a state of 0 has to be set explicitly.
    int32_t state = -24;
    uint32_t loginMode = 0;
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
    int32_t reserved3 = -1;
    // The members end at byte 100; the alignment of the 64-bit handle rounds the record up to 104.
    int32_t reserved4 = -1;
    P2PInfoRecord() : deviceId{} {}
};
static_assert(sizeof(P2PInfoRecord) == 104, "P2P info record is 104 bytes");
static_assert(offsetof(P2PInfoRecord, loginHandle) == 64, "");

struct PtzParam {
    int32_t first;
    int32_t second;
    int32_t third;
    int32_t fourth;
    int32_t fifth;
    // Five 32-bit values take bytes 0 to 19, so the single bytes begin at 20.
    uint8_t switchFlag;
    uint8_t next;
    uint8_t rest[2];
};
static_assert(sizeof(PtzParam) == 24, "PTZ_PARAM is 24 bytes");
static_assert(offsetof(PtzParam, switchFlag) == 20, "");

// Command 1: 64 channel names.
struct ChannelNameEntry {
    int32_t index;
    char name[128];
};
// 64 entries of 4 + 128 = 132 bytes make 8448.
struct VG_CHANNELNAME_CFG {
    ChannelNameEntry entries[64];
};
static_assert(sizeof(VG_CHANNELNAME_CFG) == 8448, "VG_CHANNELNAME_CFG is 8448 bytes");

// Command 2: talk capabilities.
struct TalkAudioFormat {
    uint32_t encodeType;
    uint32_t bitsPerSample;
    uint32_t samplesPerSecond;
    uint32_t reserved;
};
// A four-byte count and 68 formats of 16 bytes make 1092; the array keeps its full length whatever
// the count says.
struct TalkAudioCaps {
    uint32_t count;
    TalkAudioFormat formats[68];
};
static_assert(sizeof(TalkAudioCaps) == 1092, "talk capabilities are 1092 bytes");

// Command 31: device information in client form.
struct DeviceInfoClientRecord {
    // The texts take 64 + 3 * 256 + 32 = 864 bytes, which is where the five integers begin.
    char typeText[64];          // 0
    char deviceText224[256];    // 64
    char versionText[256];      // 320
    char deviceText128[256];    // 576
    char buildTime[32];         // 832
    int32_t alarmInputs;        // 864
    int32_t alarmOutputs;       // 868
    int32_t analogChannels;     // 872
    int32_t digitalChannels;    // 876
    int32_t value404;           // 880
};
static_assert(sizeof(DeviceInfoClientRecord) == 884, "command 31 record is 884 bytes");
static_assert(offsetof(DeviceInfoClientRecord, buildTime) == 832, "");

// Command 32: query list.
struct QueryListItem {
    char text24[24];     // +0
    char text32[32];     // +24
    char text68[68];     // +56
    uint8_t raw[36];     // +124
};
// Item n begins at 4 + 160 * n, so item 2 is at byte 324.
struct QueryListRecord {
    int32_t value;
    QueryListItem items[128];
};
static_assert(sizeof(QueryListItem) == 160, "");
static_assert(sizeof(QueryListRecord) == 20484, "command 32 record is 20484 bytes");

// Command 42: one channel's record with three device-wide records.
struct ChannelRecordEntry {
    int32_t channel;          // +0
    char name[64];            // +4
    uint8_t reserved[64];     // +68
    int32_t valuesA[4];       // +132
    int32_t valuesB[4];       // +148
    uint8_t byteA;            // +164
    uint8_t byteB;            // +165
    // Rounds 166 bytes up to 168, which keeps the integers of the next entry aligned.
    uint8_t pad[2];
};
static_assert(sizeof(ChannelRecordEntry) == 168, "");
struct ChannelRecordConfig {
    int32_t channelCount;             // 0
    int32_t lastChannel;              // 4
    // All 64 entries are present whatever channelCount says: 8 + 64 * 168 = 10760, the offset of
    // record92.
    ChannelRecordEntry entries[64];   // 8
    uint8_t record92[520];            // 10760
    uint8_t record75[48];             // 11280
    uint8_t flag139;                  // 11328
    uint8_t pad[3];
};
static_assert(offsetof(ChannelRecordConfig, record92) == 10760, "");
static_assert(offsetof(ChannelRecordConfig, record75) == 11280, "");
static_assert(offsetof(ChannelRecordConfig, flag139) == 11328, "");
static_assert(sizeof(ChannelRecordConfig) == 11332, "command 42 record is 11332 bytes");

// Command 66: one entry per channel.
constexpr size_t kCommand66DeviceSize = 4664;
// Four bytes longer than the device's record, so the two strides cannot be exchanged: entry 2
// starts at 9336, not 9328.
constexpr size_t kCommand66EntrySize = 4668;

}  // namespace kxsdk
