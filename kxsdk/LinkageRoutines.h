#pragma once
// Small conversions shared by the configuration translations: the event-linkage block both ways,
// a dotted IPv4 text and a record of four 32-bit values.

#include <cstddef>
#include <cstdint>

namespace kxsdk {

constexpr size_t kClientLinkageBytes = 764;
constexpr size_t kSdkLinkageBytes = 1916;

// Device block (bit masks) -> client block (one byte per channel); fields not named stay as they were.
void LinkageFromSdk(uint8_t* client, const uint8_t* sdk);
// Client block -> device block: a channel's bit is set when its byte is exactly 1, cleared otherwise.
void LinkageToSdk(uint8_t* sdk, const uint8_t* client);
// The week schedule of 8 rows of 6 sections (28 bytes each): a 32-bit on value on the device, one
// byte 0 or 1 in a 32-bit slot on the client; the six time values pass unchanged.
constexpr size_t kScheduleBytes = 8 * 6 * 28;
void ScheduleFromSdk(uint8_t* client, const uint8_t* sdk);
void ScheduleToSdk(uint8_t* sdk, const uint8_t* client);
// The four numbers of "a.b.c.d" as bytes 0-3 of the result; 0 with fewer than three dots.
uint32_t ParseDottedAddress(const char* text);
void CopyQuad(void* destination, const void* source);

}  // namespace kxsdk
