/*
 * Translates event-linkage blocks and week schedules between the client's byte-per-value layout
 * and the device's masks and 32-bit values, working on raw buffers at fixed offsets. The same
 * offset tables drive both directions of the linkage block, so a changed entry affects reading and
 * writing alike. Two small helpers for dotted addresses and 16-byte records complete it.
 */
#include "kxsdk/LinkageRoutines.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace kxsdk {

namespace {

// A channel set: its bytes in the client block, its masks in the device block (channels 32-63 in
// the second mask, when it has one).
struct ChannelSet {
    size_t clientOffset;
    size_t sdkOffset;
    int channels;
};
// The second entry, for example, ties client bytes 41-104 to the device masks at offsets 0 and 4.
const ChannelSet kSets[] = {{3, 28, 32}, {41, 0, 64}, {113, 20, 64}, {178, 12, 64}};

struct FieldPair {
    size_t client;
    size_t sdk;
};
const FieldPair kFlags[] = {{0, 1909}, {1, 1910}, {2, 1907}, {40, 1904}, {112, 1906}, {177, 1905}, {249, 1914},
                            {250, 1912}};
const FieldPair kWords[] = {{36, 44}, {108, 8}, {244, 40}};
// The 512 bytes at device offset 48 land at client offset 252 and end at 764, exactly
// kClientLinkageBytes.
constexpr size_t kClientBlock = 252;
constexpr size_t kSdkBlock = 48;
constexpr size_t kBlockBytes = 512;

uint32_t Mask(const uint8_t* sdk, const ChannelSet& set, int channel)
{
    // Channel 40 of a 64-channel set reads the mask 4 bytes further on, and its bit is 40 % 32 =
    // 8. memcpy avoids any alignment demand on the byte buffer.
    uint32_t mask;
    std::memcpy(&mask, sdk + set.sdkOffset + (channel / 32) * 4, 4);
    return mask;
}

}  // namespace

void LinkageFromSdk(uint8_t* client, const uint8_t* sdk)
{
    for (const FieldPair& f : kFlags)
        client[f.client] = sdk[f.sdk];
    for (const FieldPair& w : kWords)
        std::memcpy(client + w.client, sdk + w.sdk, 4);
    std::memcpy(client + kClientBlock, sdk + kSdkBlock, kBlockBytes);
    for (const ChannelSet& set : kSets)
        for (int channel = 0; channel < set.channels; ++channel)
            client[set.clientOffset + size_t(channel)] = (Mask(sdk, set, channel) >> (channel % 32)) & 1u;
}

void LinkageToSdk(uint8_t* sdk, const uint8_t* client)
{
    for (const FieldPair& f : kFlags)
        sdk[f.sdk] = client[f.client];
    for (const FieldPair& w : kWords)
        std::memcpy(sdk + w.sdk, client + w.client, 4);
    std::memcpy(sdk + kSdkBlock, client + kClientBlock, kBlockBytes);
    for (const ChannelSet& set : kSets) {
        for (int channel = 0; channel < set.channels; ++channel) {
            // Each pass rereads the mask from the device block, so the bits set by earlier
            // channels survive the write below.
            uint32_t mask = Mask(sdk, set, channel);
            const uint32_t bit = 1u << (channel % 32);
            mask = client[set.clientOffset + size_t(channel)] == 1 ? mask | bit : mask & ~bit;
            std::memcpy(sdk + set.sdkOffset + (channel / 32) * 4, &mask, 4);
        }
    }
}

void ScheduleFromSdk(uint8_t* client, const uint8_t* sdk)
{
    for (size_t at = 0; at < kScheduleBytes; at += 28) {
        uint32_t on;
        std::memcpy(&on, sdk + at, 4);
        // Only the first byte of the client's 32-bit slot is written; the other three keep what
        // the caller left there.
        client[at] = on != 0 ? 1 : 0;
        std::memcpy(client + at + 4, sdk + at + 4, 24);
    }
}

void ScheduleToSdk(uint8_t* sdk, const uint8_t* client)
{
    for (size_t at = 0; at < kScheduleBytes; at += 28) {
        // Just the first byte of the slot is read and widened, so stray values in the other three
        // cannot switch a section on.
        const uint32_t on = client[at];
        std::memcpy(sdk + at, &on, 4);
        std::memcpy(sdk + at + 4, client + at + 4, 24);
    }
}

uint32_t ParseDottedAddress(const char* text)
{
    if (!text)
        return 0;
    const std::string address(text);
    size_t start = 0;
    uint8_t bytes[4] = {};
    for (int part = 0; part < 4; ++part) {
        const size_t dot = part < 3 ? address.find('.', start) : address.size();
        if (dot == std::string::npos)
            return 0;
        // At most three characters of a part are read, and the result is cut to 8 bits: "300" is
        // stored as 44. A part without leading digits gives 0.
        bytes[part] = uint8_t(std::atoi(address.substr(start, std::min<size_t>(dot - start, 3)).c_str()));
        start = dot + 1;
    }
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

void CopyQuad(void* destination, const void* source)
{
    std::memcpy(destination, source, 16);
}

}  // namespace kxsdk
