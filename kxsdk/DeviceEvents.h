#pragma once
// The device network library's event codes as the client's alarm types and per-channel states.

#include <cstddef>
#include <cstdint>

namespace kxsdk {

// Where one event report lands: the alarm type, its array in the per-login state record and the
// byte the channel gets.
struct AlarmStateChange {
    uint32_t alarmType;
    size_t arrayIndex;   // 32-byte array of the type within the 544-byte record
    uint8_t value;
};

constexpr size_t kAlarmStateChannels = 32;
constexpr size_t kAlarmStateArrays = 17;

// False for codes that carry no alarm state (unknown codes and the passer-by codes 45 to 47).
bool AlarmStateOfEvent(uint32_t eventCode, uint32_t reportState, AlarmStateChange* change);
// The passer-by notices have a debug line of their own; null for other codes.
const char* PasserByLine(uint32_t eventCode);

}  // namespace kxsdk
