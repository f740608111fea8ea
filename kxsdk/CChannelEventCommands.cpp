/*
 * Converts per-channel event settings between device entries and the client's fixed entries,
 * driven by one descriptor per command that holds the device offsets. Reading fetches device
 * entries into a 64-slot table and converts every slot into the client block of the requested
 * variant. Writing starts from an entry read from the device, lays the client's values over it and
 * sends one slot or the whole table. When the read or the final write fails, the device call's
 * result is left in the record's trailer.
 */
#include "kxsdk/CChannelEventCommands.h"

#include "kxsdk/LinkageRoutines.h"

#include <cstring>
#include <vector>

namespace kxsdk {

namespace {

constexpr int kChannels = 64;
constexpr size_t kClientEntry = 3816;
constexpr size_t kBlockBytes = kClientEntry * kChannels;
constexpr size_t kFirstBlock = 16;
constexpr size_t kClientSegments = 1624;
constexpr size_t kClientLinkage = 2968;
constexpr size_t kClientCarried = 3732;
constexpr size_t kSegmentsAfterLinkage = 560;
constexpr size_t kNone = size_t(-1);
constexpr uint32_t kWriteTimeoutMs = 2000;

// Field offsets count from the start of a device entry, but trailer and extraTable count from the
// start of the client record. kNone marks a part the command does not have.
struct EventCommand {
    uint32_t command;
    uint32_t deviceCommands[3];
    int variants;
    size_t entryBytes;
    size_t fieldA, fieldB, fieldC;
    size_t linkage;
    size_t carriedFrom, carriedBytes;   // device bytes carried to the client
    size_t recordBytes;
    size_t trailer;
    size_t extraTable;                  // command 75's 80-byte entries, kNone elsewhere
};
// The client offsets follow from the block size, 64 * 3816 = 244224. After the 16-byte header,
// three blocks put the trailer of command 68 at 732688. Command 75 has one block and then 64 * 80
// = 5120 extra bytes from 244240, so its trailer sits at 249360.
const EventCommand kCommands[] = {
    {68, {163, 164, 165}, 3, 2128, 0, 4, 96, 132, 12, 84, 732696, 732688, kNone},
    {75, {204}, 1, 2080, 0, kNone, kNone, 4, 2000, 80, 249368, 249360, 244240},
    {76, {205}, 1, 2040, 0, 8, 4, 44, 0, 0, 244248, 244240, kNone},
};

const EventCommand* CommandOf(uint32_t command)
{
    for (const EventCommand& c : kCommands)
        if (c.command == command)
            return &c;
    return nullptr;
}

uint32_t U32(const uint8_t* bytes, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

void PutU32(uint8_t* bytes, size_t offset, uint32_t value)
{
    std::memcpy(bytes + offset, &value, 4);
}

void StoreResult(uint8_t* record, const EventCommand& c, int result)
{
    std::memcpy(record + c.trailer, &result, 4);
}

uint8_t* ClientEntry(uint8_t* record, uint32_t variant, int channel)
{
    // Variant 1, channel 2 gives 16 + 244224 + 7632 = 251872.
    return record + kFirstBlock + variant * kBlockBytes + size_t(channel) * kClientEntry;
}

void EntryToClient(const EventCommand& c, const uint8_t* device, uint8_t* client, uint8_t* extra, int index)
{
    PutU32(client, 0, uint32_t(index));
    // The device has a 32-bit word where the client has one byte, so only the low 8 bits get
    // through.
    client[4] = uint8_t(U32(device, c.fieldA));
    if (c.fieldB != kNone)
        client[5] = uint8_t(U32(device, c.fieldB));
    if (c.fieldC != kNone)
        std::memcpy(client + 16, device + c.fieldC, 4);
    ScheduleFromSdk(client + kClientSegments, device + c.linkage + kSegmentsAfterLinkage);
    LinkageFromSdk(client + kClientLinkage, device + c.linkage);
    // The 84 carried bytes of command 68 exactly fill the end of the client entry, 3732 + 84 =
    // 3816; the 80 bytes of command 75 go to the separate table instead.
    if (c.command == 68)
        std::memcpy(client + kClientCarried, device + c.carriedFrom, c.carriedBytes);
    if (extra)
        std::memcpy(extra, device + c.carriedFrom, c.carriedBytes);
}

// Overlays the client's values on a slot that must already hold a device entry, so that bytes
// without a client field keep the device's values. The client's index word is not consulted: the
// position in the block decides the channel.
void EntryToDevice(const EventCommand& c, uint8_t* device, const uint8_t* client, const uint8_t* extra)
{
    PutU32(device, c.fieldA, client[4]);
    if (c.fieldB != kNone)
        PutU32(device, c.fieldB, client[5]);
    if (c.fieldC != kNone)
        std::memcpy(device + c.fieldC, client + 16, 4);
    ScheduleToSdk(device + c.linkage + kSegmentsAfterLinkage, client + kClientSegments);
    LinkageToSdk(device + c.linkage, client + kClientLinkage);
    if (c.command == 68)
        std::memcpy(device + c.carriedFrom, client + kClientCarried, c.carriedBytes);
    if (extra)
        std::memcpy(device + c.carriedFrom, extra, c.carriedBytes);
}

}  // namespace

bool CChannelEventCommands::Handles(uint32_t command)
{
    return CommandOf(command) != nullptr;
}

bool CChannelEventCommands::Read(const CConfigIo& io, uint32_t command, int channel, uint32_t variant, void* record,
                                 uint32_t timeoutMs)
{
    const EventCommand* c = CommandOf(command);
    if (!c || !record || variant >= uint32_t(c->variants) || channel < -1 || channel >= kChannels)
        return false;
    auto* out = static_cast<uint8_t*>(record);
    std::vector<uint8_t> table(c->entryBytes * kChannels, 0);
    const int result =
        channel < 0 ? io.Read(c->deviceCommands[variant], -1, table.data(), uint32_t(table.size()), timeoutMs)
                    : io.Read(c->deviceCommands[variant], channel, table.data() + size_t(channel) * c->entryBytes,
                              uint32_t(c->entryBytes), timeoutMs);
    if (result <= 0) {
        StoreResult(out, *c, result);
        return false;
    }
    PutU32(out, 0, uint32_t(channel));
    PutU32(out, 8, variant);
    // All 64 client entries of the variant are rewritten even after a single-channel read; the
    // slots that were not read are converted from zeros.
    for (int i = 0; i < kChannels; ++i)
        EntryToClient(*c, table.data() + size_t(i) * c->entryBytes, ClientEntry(out, variant, i),
                      c->extraTable != kNone ? out + c->extraTable + size_t(i) * c->carriedBytes : nullptr, i);
    return true;
}

bool CChannelEventCommands::Write(const CConfigIo& io, uint32_t command, int channel, uint32_t variant, void* record)
{
    const EventCommand* c = CommandOf(command);
    if (!c || !record || variant >= uint32_t(c->variants) || channel < -1 || channel >= kChannels)
        return false;
    auto* out = static_cast<uint8_t*>(record);
    // When all channels are written, channel 0 supplies the template, so device bytes without a
    // client field reach every channel with channel 0's values.
    const int templateChannel = channel < 0 ? 0 : channel;
    std::vector<uint8_t> entry(c->entryBytes, 0);
    if (io.Read(c->deviceCommands[variant], templateChannel, entry.data(), uint32_t(entry.size()), kWriteTimeoutMs) <= 0)
        return false;
    std::vector<uint8_t> table(c->entryBytes * kChannels, 0);
    for (int i = 0; i < kChannels; ++i) {
        uint8_t* slot = table.data() + size_t(i) * c->entryBytes;
        std::memcpy(slot, entry.data(), entry.size());
        EntryToDevice(*c, slot, ClientEntry(out, variant, i),
                      c->extraTable != kNone ? out + c->extraTable + size_t(i) * c->carriedBytes : nullptr);
    }
    const int result =
        channel < 0 ? io.Write(c->deviceCommands[variant], -1, table.data(), uint32_t(table.size()), kWriteTimeoutMs)
                    : io.Write(c->deviceCommands[variant], channel, table.data() + size_t(channel) * c->entryBytes,
                               uint32_t(c->entryBytes), kWriteTimeoutMs);
    if (result > 0)
        return true;
    StoreResult(out, *c, result);
    return false;
}

}  // namespace kxsdk
