#pragma once
// Device records the library reads or writes field by field (the network library's own records
// are in devsim/netsdk/NetSdkRecords.h).

#include <cstddef>
#include <cstdint>

namespace kxsdk {

// Device clock, device commands 18 and 45.
struct DeviceTimeRecord {
    int32_t year;          // 0
    int32_t month;         // 4
    int32_t day;           // 8
    int32_t reserved12;
    int32_t hour;          // 16
    int32_t minute;        // 20
    int32_t second;        // 24
    uint8_t rest[164];
};
static_assert(sizeof(DeviceTimeRecord) == 192, "time record is 192 bytes");
static_assert(offsetof(DeviceTimeRecord, hour) == 16, "");

// Device command 30, per channel.
constexpr size_t kChannelRecordSize = 348;
constexpr size_t kChannelRecordValuesA = 232;   // four 32-bit values
constexpr size_t kChannelRecordByteA = 249;
constexpr size_t kChannelRecordValuesB = 260;   // four 32-bit values
constexpr size_t kChannelRecordByteB = 277;
constexpr size_t kChannelRecordName = 280;      // 63 characters and terminator

// Device command 31: 64 names of 64 bytes in the device code page.
constexpr size_t kNameListSize = 4096;
constexpr size_t kNameListEntry = 64;

// Device command 211: the derived password record.
constexpr size_t kDerivedPasswordRecordSize = 80;
constexpr size_t kDerivedPasswordOffset = 16;

}  // namespace kxsdk
