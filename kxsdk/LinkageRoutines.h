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
// The four numbers of "a.b.c.d" as bytes 0-3 of the result; 0 with fewer than three dots.
uint32_t ParseDottedAddress(const char* text);
void CopyQuad(void* destination, const void* source);

}  // namespace kxsdk
