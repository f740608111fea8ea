#pragma once
// The commands and codes the pages send through the callbacks, and the records they move. The
// commands are the device-access library's configuration commands; the records its client layouts.

#include <cstddef>
#include <cstdint>

namespace configure {

enum Command : int {
    kSummary = 0,          // 80 bytes: channel count at 0, alarm inputs at 4 (the host answers it)
    kChannelRecord = 42,   // one channel's record, its name among it
    kNetwork = 41,         // NetworkRecord
    kClock = 47,           // ClockRecord
    kEncoding = 50,        // 64 x EncodingEntry, the asked channel's entry filled
    kAlarmInput = 61,      // alarm input schedules (ScheduleTable61)
    kDetection = 63,       // detection schedules (extra 0: motion)
    kUserTable = 134,      // UserTable
    kAddUser = 135,        // UserAccount
    kDeleteUser = 137,     // UserAccount
};

enum SetCode : int {
    kRelogin = -1,         // the host logs the device out and in again
    kPreview = 151,        // value: the preview widget (QWidget*); argument not 0 opens, 0 closes
    kUpgrade = 152,        // argument: the NUL-terminated firmware path (UTF-8), 0 asks the vendor's server
};

constexpr size_t kSummaryBytes = 80;
constexpr int kMaxChannels = 64;
constexpr size_t kChannelRecordBytes = 11332;
constexpr size_t kChannelRecordEntry = 8;
constexpr size_t kChannelRecordEntryBytes = 168;
constexpr size_t kChannelRecordName = 4;
constexpr size_t kChannelRecordNameBytes = 64;

struct NetworkRecord {
    char ip[20];
    char mask[20];
    char gateway[20];
    char text[32];
    int32_t port;
    uint8_t rest[16];
};
static_assert(sizeof(NetworkRecord) == 112, "network record");

struct ClockRecord {
    int32_t year, month, day, reserved;
    int32_t hour, minute, second;
    uint8_t rest[164];
};
static_assert(sizeof(ClockRecord) == 192, "clock record");

// One stream of a channel's encoding: codec (1 H.264, 2 H.265), picture size, frames a second, kbit/s.
struct StreamEncoding {
    uint32_t codec, width, height, fps, kbps;
};
constexpr size_t kEncodingEntryBytes = 396;
struct EncodingEntry {
    uint32_t channel;
    StreamEncoding main;
    StreamEncoding sub;
    uint8_t rest[kEncodingEntryBytes - 44];
};
static_assert(sizeof(EncodingEntry) == kEncodingEntryBytes, "encoding entry");

// A week schedule: 8 rows (Sunday to Saturday, then every day) of 6 sections.
struct ScheduleSection {
    uint8_t on;
    uint8_t pad[3];
    int32_t startHour, startMinute, startSecond;
    int32_t endHour, endMinute, endSecond;
};
static_assert(sizeof(ScheduleSection) == 28, "schedule section");
constexpr int kScheduleRows = 8;
constexpr int kSectionsPerRow = 6;

// Where a channel's schedule lies in the records of commands 61 and 63 (detection source 0).
struct ScheduleLayout {
    int command;
    size_t recordBytes;
    size_t firstEntry;
    size_t entryBytes;
    size_t schedule;
};
constexpr ScheduleLayout kAlarmInputSchedule{kAlarmInput, 244244, 8, 2116, 8};
constexpr ScheduleLayout kMotionSchedule{kDetection, 732692, 16, 3816, 1624};

constexpr size_t kTextBytes = 32;
constexpr size_t kUserTableBytes = 921364;
constexpr size_t kAccountCountAt = 421200;
constexpr size_t kAccountsAt = 421204;
constexpr size_t kAccountBytes = 8336;
constexpr int kMaxAccounts = 60;
// Within an account: its name, password and group.
constexpr size_t kAccountName = 8196;
constexpr size_t kAccountPassword = 8228;
constexpr size_t kAccountGroup = 8260;

constexpr size_t kFirmwarePathBytes = 256;

}  // namespace configure
